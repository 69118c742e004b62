// Where the menu cards of the title picture and the keys of the keypad picture lie, in the
// pictures' own pixels: the drawings follow these numbers, and the program points at the same.
#pragma once

namespace data {

namespace title_layout {

constexpr int width = 164;
constexpr int height = 444;
constexpr int shown = 162; // columns that appear in the panel
constexpr int rows_top = 110;
constexpr int row_height = 82;
constexpr int row_gap = 6;
constexpr int esc_height = 63;
constexpr int cards = 4; // A, B, C, then Esc

struct Card {
    int x1, y1, x2, y2; // corners inclusive
};

// Card `row` (0 to 3, top to bottom: A, B, C, Esc): its coloured rim and everything inside it.
constexpr Card card(int row) {
    const int top = rows_top + row * (row_height + row_gap);
    return {2, top, shown - 3, top + (row < cards - 1 ? row_height : esc_height) - 1};
}

} // namespace title_layout

namespace keypad_layout {

constexpr int width = 126;
constexpr int height = 320;
// centre of key "1" on the picture, and the distance between key centres
constexpr int first_x = 31, first_y = 32;
constexpr int column_step = 63, row_step = 64;
constexpr int key_half = 21; // a key covers its centre ± 21 pixels

} // namespace keypad_layout

} // namespace data
