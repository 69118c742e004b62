// The BIOS keyboard table: set-1 make codes and shift states to the values a key press stores.
#pragma once
#include <cstdint>

namespace kit {

// The shift keys held and the lock states, as the BIOS keeps them.
struct KeyShifts {
    bool shift = false, ctrl = false, alt = false;
    bool caps_lock = false, num_lock = true; // the BIOS turns Num Lock on at start
};

// What a press of the key with make code `scan` (after 0xE0 when `grey`) stores: scan code
// high, character low (0 for an extended key); 0 when it stores nothing (Shift, Ctrl, …).
uint16_t bios_key(uint8_t scan, bool grey, const KeyShifts& shifts);

// The make code of the main-block key that types `c` plain or with Shift; 0 when none does.
uint8_t scan_for_char(char c);

} // namespace kit
