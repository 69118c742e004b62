// The keypad beside the counting board, 126 × 320: a grey case with two columns of five round-
// cornered keys, "1"–"5" on the left and "6"–"9", "0" on the right. Shown at (330, 15), each
// key is centred where the game draws its red ring (radius 28–30) around the pressed key, so
// the ring falls on the case, clear of the key and of the neighbours' digits.
#include "data/picture/layout.h"
#include "data/picture/pictures.h"

namespace data {

namespace {

using namespace keypad_layout;
constexpr int key_corner = 11; // radius of its rounded corners: it fits inside a circle of 26
constexpr int bevel = 3;       // the key's raised edge, lit from the top left

constexpr uint8_t black = 0, blue = 1, light_grey = 7, dark_grey = 8, light_cyan = 11, yellow = 14,
                  white = 15;

// One key: a black rim, a raised edge light above and left and shaded below and right, a
// white face with the digit in its middle.
void draw_key(Image& img, Ink& ink, int cx, int cy, char digit) {
    const int x1 = cx - key_half, y1 = cy - key_half;
    const int x2 = cx + key_half, y2 = cy + key_half;
    fill_round_rect(img, x1, y1, x2, y2, key_corner, black);
    fill_round_rect(img, x1 + 1, y1 + 1, x2 - 1, y2 - 1, key_corner - 1, dark_grey);
    fill_round_rect(img, x1 + 1, y1 + 1, x2 - bevel, y2 - bevel, key_corner - 1, light_cyan);
    fill_round_rect(img, x1 + bevel, y1 + bevel, x2 - bevel, y2 - bevel, key_corner - bevel, white);
    TextStyle style;
    style.px = 38;
    style.colours = {blue};
    ink.text_ink_centred(img, cx, cy, std::string(1, digit), style);
}

} // namespace

Image draw_keypad(Ink& ink) {
    // the corners outside the rounded case show the yellow of the game's frame
    Image img(width, height, yellow);
    fill_round_rect(img, 0, 0, width - 1, height - 1, 12, dark_grey);
    fill_round_rect(img, 2, 2, width - 3, height - 3, 10, light_grey);
    const char left[] = "12345", right[] = "67890";
    for (int row = 0; row < 5; ++row) {
        const int cy = first_y + row * row_step;
        draw_key(img, ink, first_x, cy, left[row]);
        draw_key(img, ink, first_x + column_step, cy, right[row]);
    }
    return img;
}

} // namespace data
