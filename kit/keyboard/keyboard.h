// The keyboard as a DOS program sees it: a 15-key type-ahead buffer read with kbhit and getch.
#pragma once
#include <cstdint>

// Non-zero when a character is waiting. Takes host events first.
int kbhit();

// Reads one character, waiting for it; an extended key gives 0, then its scan code.
int getch();

namespace kit {

// A key event from the host. `hw_scan` is the set-1 make code (with `e0` for the grey keys);
// `bios_key` is what the BIOS would store for a press (scan code high, character low), 0 when the
// press stores nothing (Shift, Ctrl, …). Presses are buffered; presses and releases are forwarded
// to a running child program.
void key_event(uint8_t hw_scan, bool e0, bool pressed, uint16_t bios_key);

// Empties the type-ahead buffer, the scan code still due from a half-read extended key included.
void flush_keys();

// Where key presses and releases are forwarded while a child program runs (-1: nowhere).
void set_key_forward(int fd);

constexpr int type_ahead_size = 15;

// Keys in the buffer (an extended key half read counts as one).
int keys_waiting();

// Called when a poll finds the buffer empty; a test host uses it to answer the program.
using EmptyPollHook = void (*)();
void set_empty_poll_hook(EmptyPollHook hook);

} // namespace kit
