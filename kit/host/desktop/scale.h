// The screen as a desktop window shows it: 640×480 palette indices scaled by nearest neighbour
// into the viewport of a window of any size, black bars on the other sides, one row at a time.
#pragma once
#include <cstdint>

namespace kit {

// Takes one finished window row (`row` holds the window's width in pixels) to where it goes.
using PutRow = void (*)(void* target, int y, const uint32_t* row);

// Builds each row of a w × h window showing `pixels`: each window pixel shows the screen pixel
// under its middle (as window_to_screen finds it) in `colours[index]`, the bars are `black`.
// A row that repeats the row above is built once and given again.
void scale_screen(const uint8_t* pixels, int w, int h, const uint32_t colours[16], uint32_t black,
                  PutRow put, void* target);

} // namespace kit
