// The keyboard controller's bytes, the BIOS's shift state and type-ahead buffer, kbhit and getch.
#include "kit/keyboard/keyboard.h"

#include "kit/dos/dos.h"
#include "kit/host/host.h"
#include "kit/keyboard/bios_table.h"
#include "kit/pointer/pointer.h"
#include "kit/reset.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

#include <algorithm>
#include <string>

namespace kit {

namespace {

constexpr uint8_t prefix_grey = 0xE0;
constexpr uint8_t released = 0x80; // break code: the make code with bit 7 set
constexpr uint8_t scan_ctrl = 0x1D, scan_lshift = 0x2A, scan_rshift = 0x36, scan_alt = 0x38,
                  scan_caps = 0x3A, scan_num = 0x45;

// The shift keys held, each side on its own, and the locks with their keys held (a lock
// toggles once a press, however long the key repeats).
struct Held {
    bool lshift, rshift, lctrl, rctrl, lalt, ralt, caps_key, num_key;
};

uint16_t ring[type_ahead_size];
int head = 0;
int count = 0;
int pending_scan = -1; // second byte of an extended key, returned by the next getch
bool grey_next = false;
Held held{};
KeyShifts locks{};
int alt_number = -1; // the number typed on the keypad while Alt is held; -1: none
KeyForward forward = nullptr;
EmptyPollHook empty_poll_hook = nullptr;

KeyShifts shifts() {
    KeyShifts s = locks;
    s.shift = held.lshift || held.rshift;
    s.ctrl = held.lctrl || held.rctrl;
    s.alt = held.lalt || held.ralt;
    return s;
}

// The digit of a keypad digit key (without the 0xE0 prefix); -1 for any other key.
int keypad_digit(uint8_t scan, bool grey) {
    if (grey || scan < 0x47 || scan > 0x53) return -1;
    const char c = char(bios_key(scan, false, KeyShifts{}) & 0xFF);
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

void store(uint16_t key) {
    if (count == type_ahead_size) return; // buffer full: the BIOS drops the key
    ring[(head + count) % type_ahead_size] = key;
    ++count;
}

// Alt released after a number typed on the keypad: the character of that code (modulo 256),
// with no scan code, as the BIOS enters a character by its number.
void alt_released() {
    if (alt_number > 0) store(uint16_t(alt_number));
    alt_number = -1;
}

// Shift, Ctrl, Alt and the locks; true when the byte was one of them.
bool shift_key(uint8_t scan, bool grey, bool down) {
    switch (scan) {
    case scan_lshift:
    case scan_rshift:
        if (grey) return true; // the grey keys' own shift codes change nothing
        (scan == scan_lshift ? held.lshift : held.rshift) = down;
        return true;
    case scan_ctrl:
        (grey ? held.rctrl : held.lctrl) = down;
        return true;
    case scan_alt:
        (grey ? held.ralt : held.lalt) = down;
        if (!held.lalt && !held.ralt) alt_released();
        return true;
    case scan_caps:
        if (down && !held.caps_key) locks.caps_lock = !locks.caps_lock;
        held.caps_key = down;
        return true;
    case scan_num:
        if (grey) return false;
        if (down && !held.num_key) locks.num_lock = !locks.num_lock;
        held.num_key = down;
        return true;
    default:
        return false;
    }
}

void window_closed() {
    exit_program(0);
}

void keyboard_reset() {
    head = count = 0;
    pending_scan = -1;
    grey_next = false;
    alt_number = -1;
    held = Held{};
    locks = KeyShifts{};
    forward = nullptr;
    empty_poll_hook = nullptr;
}

bool key_ready() {
    take_host_events();
    return keys_waiting() > 0;
}

} // namespace

void keyboard_byte(uint8_t byte) {
    if (forward) forward(byte);
    if (byte == prefix_grey) {
        grey_next = true;
        return;
    }
    const bool grey = grey_next;
    grey_next = false;
    const bool down = !(byte & released);
    const uint8_t scan = byte & uint8_t(~released);
    if (shift_key(scan, grey, down) || !down) return;
    const KeyShifts now = shifts();
    if (const int digit = keypad_digit(scan, grey); now.alt && !now.ctrl && digit >= 0) {
        alt_number = (std::max(alt_number, 0) * 10 + digit) % 256;
        return;
    }
    if (const uint16_t key = bios_key(scan, grey, now)) store(key);
}

static void pointed(int x, int y) {
    pointer_click(x, y);
}

void take_host_events() {
    static const HostInput input{keyboard_byte, pointed, window_closed};
    host().poll_events(input);
}

void flush_keys() {
    head = count = 0;
    pending_scan = -1; // the scan code of an extended key whose 0 has been read goes too
}

void set_key_forward(KeyForward f) {
    forward = f;
}

void set_empty_poll_hook(EmptyPollHook hook) {
    empty_poll_hook = hook;
}

int keys_waiting() {
    return count + (pending_scan >= 0 ? 1 : 0);
}

std::vector<uint8_t> key_strokes(uint16_t bios_key_value) {
    struct Way {
        uint8_t shift_key; // 0: none
        KeyShifts shifts;
    };
    KeyShifts plain = locks, shifted = locks, ctrl = locks, alt = locks;
    shifted.shift = true;
    ctrl.ctrl = true;
    alt.alt = true;
    const Way ways[] = {{0, plain}, {scan_lshift, shifted}, {scan_ctrl, ctrl}, {scan_alt, alt}};
    for (const Way& way : ways) {
        for (bool grey : {false, true}) {
            for (int scan = 1; scan < 0x80; ++scan) {
                if (bios_key(uint8_t(scan), grey, way.shifts) != bios_key_value) continue;
                std::vector<uint8_t> bytes;
                if (way.shift_key) bytes.push_back(way.shift_key);
                for (uint8_t code : {uint8_t(scan), uint8_t(scan | released)}) {
                    if (grey) bytes.push_back(prefix_grey);
                    bytes.push_back(code);
                }
                if (way.shift_key) bytes.push_back(way.shift_key | released);
                return bytes;
            }
        }
    }
    if (bios_key_value > 0 && bios_key_value <= 0xFF) { // Alt and the character's number
        static const uint8_t keypad_codes[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                 0x4C, 0x4D, 0x47, 0x48, 0x49};
        std::vector<uint8_t> bytes{scan_alt};
        for (char d : std::to_string(bios_key_value)) {
            bytes.push_back(keypad_codes[d - '0']);
            bytes.push_back(keypad_codes[d - '0'] | released);
        }
        bytes.push_back(scan_alt | released);
        return bytes;
    }
    return {};
}

static const OnReset reset_keyboard(keyboard_reset);

} // namespace kit

int kbhit() {
    kit::screen_settle();
    if (kit::key_ready()) return 1;
    if (kit::empty_poll_hook) {
        kit::empty_poll_hook();
        if (kit::key_ready()) return 1;
    }
    kit::idle_poll();
    return kit::key_ready() ? 1 : 0;
}

int getch() {
    using namespace kit;
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    while (!kbhit()) {
    }
    uint16_t key = ring[head];
    head = (head + 1) % type_ahead_size;
    --count;
    int ch = key & 0xFF;
    if (ch == 0) pending_scan = key >> 8;
    return ch;
}
