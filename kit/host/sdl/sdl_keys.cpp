// SDL key events turned into what a PC keyboard and its BIOS make of them.
#include "kit/host/sdl/sdl_keys.h"

#include "kit/keyboard/scancodes.h"

#include <cctype>

namespace kit {

// Keypad digits give digits whatever the Num Lock state: a child presses them to answer.
static int keypad_digit(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_KP_0: return 0;
    case SDL_SCANCODE_KP_1: return 1;
    case SDL_SCANCODE_KP_2: return 2;
    case SDL_SCANCODE_KP_3: return 3;
    case SDL_SCANCODE_KP_4: return 4;
    case SDL_SCANCODE_KP_5: return 5;
    case SDL_SCANCODE_KP_6: return 6;
    case SDL_SCANCODE_KP_7: return 7;
    case SDL_SCANCODE_KP_8: return 8;
    case SDL_SCANCODE_KP_9: return 9;
    default: return -1;
    }
}

// Set-1 make codes of the keypad digits 0–9.
static const uint8_t keypad_scan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Extended BIOS codes of F1–F10: plain, Shift, Ctrl, Alt.
static uint8_t function_code(int n, SDL_Keymod mod) {
    if (n >= 10) { // F11, F12
        uint8_t base = mod & KMOD_CTRL ? 0x89 : mod & KMOD_ALT ? 0x8B : mod & KMOD_SHIFT ? 0x87 : 0x85;
        return uint8_t(base + (n - 10));
    }
    uint8_t base = mod & KMOD_CTRL ? 0x5E : mod & KMOD_ALT ? 0x68 : mod & KMOD_SHIFT ? 0x54 : 0x3B;
    return uint8_t(base + n);
}

// The character Shift makes of a digit or punctuation key (US layout).
static char shifted_char(char c) {
    static const char digits_shifted[] = ")!@#$%^&*(";
    static const char plain[] = "-=[];'`\\,./";
    static const char shifted[] = "_+{}:\"~|<>?";
    if (c >= '0' && c <= '9') return digits_shifted[c - '0'];
    for (int k = 0; plain[k]; ++k)
        if (plain[k] == c) return shifted[k];
    return c;
}

static PcKey grey_key(uint8_t scan) { return {scan, true, uint16_t(scan << 8)}; }

PcKey translate_key(const SDL_Keysym& key) {
    SDL_Scancode sc = key.scancode;
    SDL_Keymod mod = SDL_Keymod(key.mod);
    if (int d = keypad_digit(sc); d >= 0) {
        uint8_t scan = keypad_scan[d];
        return {scan, false, uint16_t(scan << 8 | ('0' + d))};
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
        int n = sc - SDL_SCANCODE_F1;
        return {uint8_t(scan_f1 + n), false, uint16_t(function_code(n, mod) << 8)};
    }
    switch (sc) {
    case SDL_SCANCODE_F11: return {scan_f11, false, uint16_t(function_code(10, mod) << 8)};
    case SDL_SCANCODE_F12: return {scan_f12, false, uint16_t(function_code(11, mod) << 8)};
    case SDL_SCANCODE_ESCAPE: return {scan_esc, false, 0x011B};
    case SDL_SCANCODE_KP_ENTER: return {scan_enter, true, 0xE00D};
    case SDL_SCANCODE_UP: return grey_key(0x48);
    case SDL_SCANCODE_DOWN: return grey_key(0x50);
    case SDL_SCANCODE_LEFT: return grey_key(0x4B);
    case SDL_SCANCODE_RIGHT: return grey_key(0x4D);
    case SDL_SCANCODE_HOME: return grey_key(0x47);
    case SDL_SCANCODE_END: return grey_key(0x4F);
    case SDL_SCANCODE_PAGEUP: return grey_key(0x49);
    case SDL_SCANCODE_PAGEDOWN: return grey_key(0x51);
    case SDL_SCANCODE_INSERT: return grey_key(0x52);
    case SDL_SCANCODE_DELETE: return grey_key(0x53);
    case SDL_SCANCODE_LSHIFT: return {scan_lshift, false, 0};
    case SDL_SCANCODE_RSHIFT: return {scan_rshift, false, 0};
    case SDL_SCANCODE_LCTRL: return {scan_ctrl, false, 0};
    case SDL_SCANCODE_RCTRL: return {scan_ctrl, true, 0};
    case SDL_SCANCODE_LALT: return {scan_alt, false, 0};
    case SDL_SCANCODE_RALT: return {scan_alt, true, 0};
    case SDL_SCANCODE_CAPSLOCK: return {scan_caps, false, 0};
    default: break;
    }
    SDL_Keycode kc = key.sym;
    if (kc < 32 || kc > 126) {
        if (kc == SDLK_RETURN || kc == SDLK_BACKSPACE || kc == SDLK_TAB) {
            char c = char(kc);
            return {scan_for_char(c), false, uint16_t(scan_for_char(c) << 8 | uint8_t(c))};
        }
        return {0, false, 0};
    }
    char c = char(kc);
    uint8_t scan = scan_for_char(c);
    if (std::isalpha(uint8_t(c))) {
        if (mod & KMOD_ALT) return {scan, false, uint16_t(scan << 8)};
        if (mod & KMOD_CTRL) return {scan, false, uint16_t(scan << 8 | (std::tolower(c) - 'a' + 1))};
        bool upper = bool(mod & KMOD_SHIFT) != bool(mod & KMOD_CAPS);
        c = char(upper ? std::toupper(c) : std::tolower(c));
    } else if (mod & KMOD_SHIFT) {
        c = shifted_char(c);
    }
    return {scan, false, uint16_t(scan << 8 | uint8_t(c))};
}

} // namespace kit
