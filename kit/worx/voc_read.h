// Creative Voice files read: the one reader the clip builder and the browser's sound card share.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

// The unsigned 8-bit mono samples of a Creative Voice file and their rate; false when the file
// holds none of that kind.
bool read_voc(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples, uint32_t& rate);

} // namespace kit
