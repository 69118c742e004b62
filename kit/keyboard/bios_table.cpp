// The BIOS keyboard table (US layout): what a key press stores in the type-ahead buffer, scan
// code high and character low, for each set-1 make code, plain and with Shift, Ctrl or Alt.
#include "kit/keyboard/bios_table.h"

#include "kit/keyboard/keys.h"

#include <initializer_list>

namespace kit {

namespace {

// One make code's values: plain, Shift, Ctrl, Alt; 0 stores nothing.
struct Row {
    uint16_t plain, shift, ctrl, alt;
};

constexpr uint16_t k(uint8_t scan, char c) {
    return uint16_t(scan << 8 | uint8_t(c));
}
constexpr uint16_t x(uint8_t code) {
    return uint16_t(code << 8);
} // extended: character 0

// A letter key: lower case, upper case, its control character, Alt gives the scan code alone.
constexpr Row letter(uint8_t scan, char c) {
    return {k(scan, c), k(scan, char(c - 32)), k(scan, char(c - 96)), x(scan)};
}

// A function key n (0 for F1): plain, Shift, Ctrl and Alt each have their own code range.
constexpr Row function(int n) {
    return {x(uint8_t(0x3B + n)), x(uint8_t(0x54 + n)), x(uint8_t(0x5E + n)), x(uint8_t(0x68 + n))};
}

constexpr Row none{0, 0, 0, 0};

// Make codes 0x00 to 0x58. The keypad's digit keys (0x47–0x53 without the 0xE0 prefix) are
// listed with their digits: they type digits whatever Num Lock says (see keypad_key).
constexpr Row rows[] = {
    none,                                                 // 00
    {0x011B, 0x011B, 0x011B, x(0x01)},                    // 01 Esc
    {k(0x02, '1'), k(0x02, '!'), 0, x(0x78)},             // 02
    {k(0x03, '2'), k(0x03, '@'), x(0x03), x(0x79)},       // 03 Ctrl+2: NUL
    {k(0x04, '3'), k(0x04, '#'), 0, x(0x7A)},             // 04
    {k(0x05, '4'), k(0x05, '$'), 0, x(0x7B)},             // 05
    {k(0x06, '5'), k(0x06, '%'), 0, x(0x7C)},             // 06
    {k(0x07, '6'), k(0x07, '^'), k(0x07, 0x1E), x(0x7D)}, // 07
    {k(0x08, '7'), k(0x08, '&'), 0, x(0x7E)},             // 08
    {k(0x09, '8'), k(0x09, '*'), 0, x(0x7F)},             // 09
    {k(0x0A, '9'), k(0x0A, '('), 0, x(0x80)},             // 0A
    {k(0x0B, '0'), k(0x0B, ')'), 0, x(0x81)},             // 0B
    {k(0x0C, '-'), k(0x0C, '_'), k(0x0C, 0x1F), x(0x82)}, // 0C
    {k(0x0D, '='), k(0x0D, '+'), 0, x(0x83)},             // 0D
    {k(0x0E, 8), k(0x0E, 8), k(0x0E, 0x7F), x(0x0E)},     // 0E Backspace
    {k(0x0F, 9), x(0x0F), x(0x94), x(0xA5)},              // 0F Tab
    letter(0x10, 'q'),
    letter(0x11, 'w'),
    letter(0x12, 'e'),
    letter(0x13, 'r'),
    letter(0x14, 't'),
    letter(0x15, 'y'),
    letter(0x16, 'u'),
    letter(0x17, 'i'),
    letter(0x18, 'o'),
    letter(0x19, 'p'),
    {k(0x1A, '['), k(0x1A, '{'), k(0x1A, 0x1B), x(0x1A)}, // 1A
    {k(0x1B, ']'), k(0x1B, '}'), k(0x1B, 0x1D), x(0x1B)}, // 1B
    {k(0x1C, 13), k(0x1C, 13), k(0x1C, 10), x(0x1C)},     // 1C Enter
    none,                                                 // 1D Ctrl
    letter(0x1E, 'a'),
    letter(0x1F, 's'),
    letter(0x20, 'd'),
    letter(0x21, 'f'),
    letter(0x22, 'g'),
    letter(0x23, 'h'),
    letter(0x24, 'j'),
    letter(0x25, 'k'),
    letter(0x26, 'l'),
    {k(0x27, ';'), k(0x27, ':'), 0, x(0x27)},              // 27
    {k(0x28, '\''), k(0x28, '"'), 0, x(0x28)},             // 28
    {k(0x29, '`'), k(0x29, '~'), 0, x(0x29)},              // 29
    none,                                                  // 2A left Shift
    {k(0x2B, '\\'), k(0x2B, '|'), k(0x2B, 0x1C), x(0x2B)}, // 2B
    letter(0x2C, 'z'),
    letter(0x2D, 'x'),
    letter(0x2E, 'c'),
    letter(0x2F, 'v'),
    letter(0x30, 'b'),
    letter(0x31, 'n'),
    letter(0x32, 'm'),
    {k(0x33, ','), k(0x33, '<'), 0, x(0x33)},                 // 33
    {k(0x34, '.'), k(0x34, '>'), 0, x(0x34)},                 // 34
    {k(0x35, '/'), k(0x35, '?'), 0, x(0x35)},                 // 35
    none,                                                     // 36 right Shift
    {k(0x37, '*'), k(0x37, '*'), x(0x96), x(0x37)},           // 37 keypad *
    none,                                                     // 38 Alt
    {k(0x39, ' '), k(0x39, ' '), k(0x39, ' '), k(0x39, ' ')}, // 39 Space
    none,                                                     // 3A Caps Lock
    function(0),
    function(1),
    function(2),
    function(3),
    function(4), // 3B–3F F1–F5
    function(5),
    function(6),
    function(7),
    function(8),
    function(9),                                    // 40–44 F6–F10
    none,                                           // 45 Num Lock
    none,                                           // 46 Scroll Lock
    {k(0x47, '7'), k(0x47, '7'), x(0x77), 0},       // 47 keypad 7 / Home
    {k(0x48, '8'), k(0x48, '8'), x(0x8D), 0},       // 48 keypad 8 / Up
    {k(0x49, '9'), k(0x49, '9'), x(0x84), 0},       // 49 keypad 9 / PgUp
    {k(0x4A, '-'), k(0x4A, '-'), x(0x8E), x(0x4A)}, // 4A keypad -
    {k(0x4B, '4'), k(0x4B, '4'), x(0x73), 0},       // 4B keypad 4 / Left
    {k(0x4C, '5'), k(0x4C, '5'), x(0x8F), 0},       // 4C keypad 5
    {k(0x4D, '6'), k(0x4D, '6'), x(0x74), 0},       // 4D keypad 6 / Right
    {k(0x4E, '+'), k(0x4E, '+'), x(0x90), x(0x4E)}, // 4E keypad +
    {k(0x4F, '1'), k(0x4F, '1'), x(0x75), 0},       // 4F keypad 1 / End
    {k(0x50, '2'), k(0x50, '2'), x(0x91), 0},       // 50 keypad 2 / Down
    {k(0x51, '3'), k(0x51, '3'), x(0x76), 0},       // 51 keypad 3 / PgDn
    {k(0x52, '0'), k(0x52, '0'), x(0x92), 0},       // 52 keypad 0 / Ins
    {k(0x53, '.'), k(0x53, '.'), x(0x93), 0},       // 53 keypad . / Del
    none,
    none,
    none,                                 // 54–56
    {x(0x85), x(0x87), x(0x89), x(0x8B)}, // 57 F11
    {x(0x86), x(0x88), x(0x8A), x(0x8C)}, // 58 F12
};
static_assert(sizeof rows / sizeof rows[0] == 0x59, "one row per make code 00–58");

bool is_letter(uint8_t scan) {
    const char c = char(rows[scan].plain & 0xFF);
    return c >= 'a' && c <= 'z';
}

// The grey keys (sent after 0xE0) that differ from the key sharing their make code: the
// cursor block gives its movement codes whatever Num Lock and Shift say, grey Enter and / their
// characters. Alt with them gives nothing here.
uint16_t grey_key(uint8_t scan, const KeyShifts& s) {
    if (scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4C && scan != 0x4E)
        return s.ctrl ? rows[scan].ctrl : s.alt ? 0 : x(scan);
    if (scan == 0x1C) return s.alt ? 0 : rows[scan].plain; // grey Enter: 13, or 10 with Ctrl
    if (scan == 0x35) return s.ctrl ? x(0x95) : s.alt ? 0 : k(0x35, '/');
    return 0;
}

// The keypad's own keys without the prefix: the digits always type digits, so a child can
// answer with them whatever Num Lock says; the point follows Num Lock, reversed by Shift. Alt
// with a keypad digit stores nothing here: the keyboard enters a character by its number.
uint16_t keypad_key(uint8_t scan, const KeyShifts& s) {
    const Row& r = rows[scan];
    if (s.ctrl) return r.ctrl;
    if (s.alt) return r.alt;
    if (scan == 0x53 && s.num_lock == s.shift) return x(0x53); // Del
    return r.plain;
}

} // namespace

uint16_t bios_key(uint8_t scan, bool grey, const KeyShifts& s) {
    if (scan >= sizeof rows / sizeof rows[0]) return 0;
    if (grey) return grey_key(scan, s);
    if (scan >= 0x47 && scan <= 0x53) return keypad_key(scan, s);
    const Row& r = rows[scan];
    if (s.alt) return r.alt;
    if (s.ctrl) return r.ctrl;
    bool shifted = s.shift;
    if (is_letter(scan) && s.caps_lock) shifted = !shifted;
    return shifted ? r.shift : r.plain;
}

uint8_t scan_for_char(char c) {
    if (c == 0) return 0;
    for (uint8_t scan = 1; scan < 0x47; ++scan) // the main block: the keypad repeats characters
        for (uint16_t v : {rows[scan].plain, rows[scan].shift})
            if (char(v & 0xFF) == c && v >> 8 == scan) return scan;
    return 0;
}

uint16_t bios_key_for_char(char c) {
    return uint16_t(scan_for_char(c) << 8 | uint8_t(c));
}

} // namespace kit
