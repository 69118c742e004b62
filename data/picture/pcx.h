// ZSoft PCX writer for 16-colour pictures: version 5, run-length encoded, 4 bit planes.
#pragma once
#include "data/picture/image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace data {

// Encodes the picture as a 16-colour PCX file (1 bit a pixel, 4 planes, the VGA palette in
// the header). Pixel values must be 0–15.
std::vector<uint8_t> encode_pcx(const Image& img);

// Writes bytes to a file; false on any error.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace data
