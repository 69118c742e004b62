// The program's icon: a rounded light cyan tile with the smiling sun, the teddy bear and the
// rabbit of the title panel, drawn anew at each size so that small icons stay crisp.
#include "data/picture/pictures.h"
#include "data/picture/scenery.h"

#include <algorithm>

namespace data {

namespace {

constexpr uint8_t blue = 1, light_cyan = 11;

// Pixels outside the tile: a value no VGA colour has, written as transparent.
void clear_outside(Image& img, int radius) {
    Image tile(img.width, img.height, 0);
    fill_round_rect(tile, 0, 0, img.width - 1, img.height - 1, radius, 1);
    for (size_t k = 0; k < img.px.size(); ++k)
        if (!tile.px[k]) img.px[k] = icon_clear;
}

} // namespace

Image draw_icon(Ink& ink, int size) {
    Image img(size, size, light_cyan);
    const int radius = std::max(2, size / 6);
    const int rim = std::max(1, size / 32);
    fill_round_rect(img, 0, 0, size - 1, size - 1, radius, blue);
    fill_round_rect(img, rim, rim, size - 1 - rim, size - 1 - rim, radius - rim, light_cyan);
    const int inner = size - 2 * rim;
    if (size < 32) {
        // too small for three things: the sun alone, drawn crisp, as large as the tile allows
        draw_sun(img, size / 2.0, size / 2.0, inner / 2.0);
    } else {
        draw_sun(img, size * 0.5, size * 0.27, size * 0.22);
        const int top = size * 48 / 100, box = size * 41 / 100;
        ink.emoji_fitted(img, 0x1F9F8, size / 2 - box - size / 32, top, box, box); // teddy bear
        ink.emoji_fitted(img, 0x1F430, size / 2 + size / 32, top, box, box);       // rabbit
    }
    clear_outside(img, radius);
    return img;
}

} // namespace data
