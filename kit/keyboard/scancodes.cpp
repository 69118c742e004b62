// Scan codes of the US keyboard's character keys.
#include "kit/keyboard/scancodes.h"

#include "kit/keyboard/keys.h"

#include <cctype>
#include <cstring>

namespace kit {

// Keys in scan code order from 0x02, unshifted and shifted; '\0' marks a key without a character.
static const char unshifted[] = "1234567890-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
static const char shifted[] = "!@#$%^&*()_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";

uint8_t scan_for_char(char c) {
    if (c == 27) return scan_esc;
    if (c == ' ') return 0x39;
    if (c == 0) return 0;
    for (size_t k = 0; k < sizeof unshifted - 1; ++k)
        if (unshifted[k] == c || shifted[k] == c) return uint8_t(k + 2);
    return 0;
}

uint16_t bios_key_for_char(char c) { return uint16_t(scan_for_char(c) << 8 | uint8_t(c)); }

} // namespace kit
