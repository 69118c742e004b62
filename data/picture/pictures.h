// The generated pictures of the picture library, each drawn by its own function.
#pragma once
#include "data/picture/image.h"
#include "data/picture/ink.h"
#include "data/picture/words.h"

namespace data {

// The pictures with words take them from `words`, each word made to fit its place: smaller, or
// also broken into lines where the place holds more than one.

// 164 × 444 title panel: the program's name and the menu keys with what they start.
Image draw_title(Ink& ink, const Words& words);
// 640 × 480 farewell picture.
Image draw_byebye(Ink& ink, const Words& words);
// 32 × 30 apple on white, the colour made transparent when it is drawn.
Image draw_apple(Ink& ink);
// 126 × 320 keypad: keys 1–5 and 6–9, 0 in two columns, 63 and 64 pixels apart.
Image draw_keypad(Ink& ink);
// 640 × 480 apple tree without apples, with a yellow signboard for the answer and the hints.
Image draw_tree(Ink& ink, const Words& words);
// 600 × 450 sheet of fifty pictures in 60 × 90 cells, ten a row.
Image draw_animals(Ink& ink);

// The value of a pixel outside the icon's tile, written as transparent.
constexpr uint8_t icon_clear = 255;
// size × size program icon on a rounded tile; pixels outside the tile hold icon_clear.
Image draw_icon(Ink& ink, int size);

} // namespace data
