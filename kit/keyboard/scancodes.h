// PC keyboard scan codes (set 1 make codes), US layout.
#pragma once
#include <cstdint>

namespace kit {

// The make code of the key that types `c` (letters either case, digits, punctuation, Space,
// Enter, Esc, Tab, Backspace); 0 when no key does.
uint8_t scan_for_char(char c);

// Make codes of the keys without a character.
constexpr uint8_t scan_esc = 0x01, scan_enter = 0x1C, scan_ctrl = 0x1D, scan_lshift = 0x2A,
                  scan_rshift = 0x36, scan_alt = 0x38, scan_caps = 0x3A, scan_f1 = 0x3B,
                  scan_f11 = 0x57, scan_f12 = 0x58;

} // namespace kit
