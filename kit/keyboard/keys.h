// BIOS key values (scan code high byte, character low byte) for the keys a child presses.
#pragma once
#include <cstdint>

namespace kit {

// The BIOS value of a plain printable character or control key (Esc 27, Enter 13, Space).
uint16_t bios_key_for_char(char c);

// An extended key: character 0, the given scan code (Ctrl+F4 is 97).
constexpr uint16_t bios_extended(uint8_t scan) {
    return uint16_t(scan << 8);
}

constexpr uint16_t key_escape = 0x011B;
constexpr uint16_t key_enter = 0x1C0D;
constexpr uint16_t key_space = 0x3920;

} // namespace kit
