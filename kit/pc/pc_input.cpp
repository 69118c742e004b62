// The keyboard of a clip program, from the host's keyboard of a child program: the set-1 bytes
// the parent writes, or a terminal's characters made into a key's make and break codes.
#include "kit/pc/pc_input.h"

#include "kit/host/host.h"
#include "kit/keyboard/bios_table.h"

namespace kit {

namespace {

const HostKeyboard* keyboard = nullptr; // while open
bool terminal = false;

// Set-1 make code of a character typed on a terminal; other characters count as the space bar.
uint8_t make_code(unsigned char c) {
    if (c == '\n') return scan_for_char('\r');
    if (c == 127) return scan_for_char('\b'); // the terminal's erase key is Backspace
    const uint8_t code = scan_for_char(char(c));
    return code ? code : scan_for_char(' ');
}

} // namespace

void pc_input_open() {
    if (keyboard) return;
    keyboard = host().standard_input;
    if (keyboard) terminal = keyboard->open();
}

void pc_input_read(std::vector<uint8_t>& scans) {
    if (!keyboard) return;
    uint8_t bytes[64];
    while (const int n = keyboard->read(bytes, int(sizeof bytes))) {
        for (int i = 0; i < n; ++i) {
            if (!terminal) {
                scans.push_back(bytes[i]);
            } else {
                const uint8_t make = make_code(bytes[i]);
                scans.push_back(make);
                scans.push_back(uint8_t(make | 0x80));
            }
        }
    }
}

void pc_input_close() {
    if (keyboard) keyboard->close();
    keyboard = nullptr;
}

} // namespace kit
