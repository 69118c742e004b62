// X keycodes to PC keyboard set-1 make codes. The kernel's input codes 1 to 88 are the set-1
// make codes of the same keys; the grey keys have codes of their own above them.
#include "kit/host/x11/x11_keys.h"

#include <X11/keysym.h>

namespace kit {

namespace {

constexpr unsigned input_code_offset = 8; // X keycode of the kernel's input code 0

struct Grey {
    unsigned input_code;
    uint8_t code;
};

// Kernel input codes of the grey keys, and the make codes they share with a keypad key.
constexpr Grey grey_keys[] = {
    {96, 0x1C},  // keypad Enter
    {97, 0x1D},  // right Ctrl
    {98, 0x35},  // keypad /
    {100, 0x38}, // right Alt
    {102, 0x47}, // Home
    {103, 0x48}, // Up
    {104, 0x49}, // Page Up
    {105, 0x4B}, // Left
    {106, 0x4D}, // Right
    {107, 0x4F}, // End
    {108, 0x50}, // Down
    {109, 0x51}, // Page Down
    {110, 0x52}, // Insert
    {111, 0x53}, // Delete
};

} // namespace

Set1Key x11_set1_key(unsigned keycode, unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return {set1_letter_codes[keysym - XK_a], false};
    if (keycode < input_code_offset) return {0, false};
    const unsigned input = keycode - input_code_offset;
    // 84 and 85 have no key on the PC keyboard
    if (input >= 1 && input <= 88 && input != 84 && input != 85) return {uint8_t(input), false};
    for (const Grey& g : grey_keys)
        if (g.input_code == input) return {g.code, true};
    return {0, false};
}

} // namespace kit
