// The apple of the apple tree, 32 × 30: a round red apple with a shine, a brown stem and a green
// leaf, outlined in black, on white (15), the colour the activity makes transparent. White is
// kept out of the apple itself, so the shine is light red.
#include "data/picture/pictures.h"

namespace data {

namespace {

constexpr uint8_t black = 0, green = 2, red = 4, brown = 6, light_green = 10, light_red = 12,
                  white = 15;

} // namespace

Image draw_apple(Ink&) {
    Image img(32, 30, white);
    // the body: two shoulders over a round bottom, a dip between them for the stem
    fill_ellipse(img, 16, 18, 13.5, 10, red);
    fill_ellipse(img, 10.5, 13.5, 7.5, 7.5, red);
    fill_ellipse(img, 21.5, 13.5, 7.5, 7.5, red);
    fill_ellipse(img, 16, 5.5, 3.5, 3, white);
    // the shine on the left shoulder
    fill_ellipse(img, 8, 14.5, 1.6, 3.6, light_red);
    fill_rect(img, 8, 20, 8, 20, light_red);
    // stem and a pointed leaf with its midrib
    fill_triangle(img, 15, 10, 17, 10, 18, 2, brown);
    fill_triangle(img, 16.5, 10, 18, 10, 18, 2, brown);
    fill_triangle(img, 19, 6, 22.5, 2.5, 28, 2.5, light_green);
    fill_triangle(img, 19, 6, 28, 2.5, 24, 6.5, light_green);
    fill_triangle(img, 19.5, 5.5, 27, 3, 20, 6, green);
    outline_shapes(img, white, black);
    return img;
}

} // namespace data
