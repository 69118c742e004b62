// The pointer: a click of the primary button or a tap on a choice the screen shows types that
// choice's key, as if it had been pressed; the window's scaling and letterbox are undone first.
#pragma once
#include "kit/host/viewport.h"

#include <cstdint>
#include <span>

namespace kit {

// A choice the screen shows: a screen rectangle, corners inclusive, and the character of its key.
struct Choice {
    int16_t x1, y1, x2, y2;
    char key;
};

// The choices the screen shows from now on; with none, the pointer does nothing.
void pointer_choices(std::span<const Choice> choices);

// A click or tap at a screen point: presses and releases the key of the first choice there.
// Returns the BIOS value of the key typed, 0 when the point lies on no choice.
uint16_t pointer_click(int x, int y);

} // namespace kit
