// The BIOS type-ahead buffer, kbhit and getch, and the forwarding of key events to a child.
#include "kit/keyboard/keyboard.h"

#include "kit/host/host.h"
#include "kit/kit_reset.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

#include <unistd.h>

namespace kit {

static uint16_t ring[type_ahead_size];
static int head = 0;
static int count = 0;
static int pending_scan = -1; // second byte of an extended key, returned by the next getch
static int forward_fd = -1;
static EmptyPollHook empty_poll_hook = nullptr;

void keyboard_reset() {
    head = count = 0;
    pending_scan = -1;
    forward_fd = -1;
    empty_poll_hook = nullptr;
}

void key_event(uint8_t hw_scan, bool e0, bool pressed, uint16_t bios_key) {
    if (forward_fd >= 0) {
        uint8_t bytes[2];
        int n = 0;
        if (e0) bytes[n++] = 0xE0;
        bytes[n++] = uint8_t(pressed ? hw_scan : hw_scan | 0x80); // break code: bit 7 set
        [[maybe_unused]] ssize_t written = write(forward_fd, bytes, size_t(n));
    }
    if (!pressed || bios_key == 0) return;
    if (count == type_ahead_size) return; // buffer full: the BIOS drops the key
    ring[(head + count) % type_ahead_size] = bios_key;
    ++count;
}

void flush_keys() {
    head = count = 0;
    pending_scan = -1; // the scan code of an extended key whose 0 has been read goes too
}

void set_key_forward(int fd) { forward_fd = fd; }

void set_empty_poll_hook(EmptyPollHook hook) { empty_poll_hook = hook; }

int keys_waiting() { return count + (pending_scan >= 0 ? 1 : 0); }

static bool key_ready() {
    host().poll_events();
    return keys_waiting() > 0;
}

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
