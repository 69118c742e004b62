// PNG previews of generated pictures, for looking at them while they are made.
#pragma once
#include "data/picture/image.h"

#include <string>

namespace data {

// Writes the picture in the VGA colours as an RGB PNG file, scaled by a whole factor.
bool write_png_preview(const Image& img, const std::string& path, int scale);

} // namespace data
