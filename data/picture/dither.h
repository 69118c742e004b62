// Reducing true-colour artwork to the 16 VGA colours: scaling, blending over the picture, and
// dithering.
#pragma once
#include "data/picture/image.h"

#include <vector>

namespace data {

// A premultiplied RGBA picture with channels 0..1.
struct Rgba {
    int w = 0, h = 0;
    std::vector<float> v;
    Rgba(int width, int height) : w(width), h(height), v(size_t(width) * height * 4, 0.0f) {}
    float* at(int x, int y) { return &v[(size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &v[(size_t(y) * w + x) * 4]; }
};

// Artwork pixels at least this opaque are drawn; fainter ones keep the picture's colour.
inline constexpr float covered_alpha = 1.0f / 3.0f;

// Scales to dw × dh by averaging the source area under each target pixel (a box filter).
Rgba resample_box(const Rgba& src, int dw, int dh);

// Blends the artwork over the picture at (x, y) and reduces it to the 16 colours with
// Floyd–Steinberg error diffusion; pixels under a third covered keep the picture's colour, so
// outlines stay crisp.
void blend_dithered(Image& img, const Rgba& art, int x, int y);

// The palette index nearest to an RGB colour (channels 0..1).
uint8_t nearest_colour(float r, float g, float b);

} // namespace data
