// Scan codes of the US keyboard's character keys.
#include "kit/keyboard/scancodes.h"

#include "kit/keyboard/keys.h"

#include <cctype>
#include <cstring>

namespace kit {

// Keys in scan code order from 0x0C (after the digits), unshifted and shifted; '\0' marks a key
// without a character. The digit keys 1–9, 0 are 0x02–0x0B.
static const char unshifted[] = "-=\b\tqwertyuiop[]\r\0asdfghjkl;'`\0\\zxcvbnm,./";
static const char shifted[] = "_+\b\tQWERTYUIOP{}\r\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";
static const char shifted_digits[] = "!@#$%^&*()";

uint8_t scan_for_char(char c) {
    if (c == 27) return scan_esc;
    if (c == ' ') return 0x39;
    if (c == 0) return 0;
    if (c >= '1' && c <= '9') return uint8_t(c - '1' + 0x02);
    if (c == '0') return 0x0B;
    for (size_t k = 0; k < sizeof shifted_digits - 1; ++k)
        if (shifted_digits[k] == c) return uint8_t(k + 0x02);
    for (size_t k = 0; k < sizeof unshifted - 1; ++k)
        if (unshifted[k] == c || shifted[k] == c) return uint8_t(k + 0x0C);
    return 0;
}

uint16_t bios_key_for_char(char c) { return uint16_t(scan_for_char(c) << 8 | uint8_t(c)); }

} // namespace kit
