// A key of the PC keyboard as its controller reports it: the set-1 make code.
#pragma once
#include <cstdint>

namespace kit {

// A key's set-1 make code; `grey` keys are sent after 0xE0. Code 0: the PC has no such key.
struct Set1Key {
    uint8_t code;
    bool grey;
};

// The make codes of the letters a to z (US layout positions).
constexpr uint8_t set1_letter_codes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, // a–m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, // n–z
};

} // namespace kit
