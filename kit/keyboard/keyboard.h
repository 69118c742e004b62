// The keyboard as a DOS program sees it: the bytes of the keyboard controller turned into BIOS
// key values by one table, a 15-key type-ahead buffer read with kbhit and getch.
#pragma once
#include <cstdint>
#include <vector>

// Non-zero when a character is waiting. Takes host events first.
int kbhit();

// Reads one character, waiting for it; an extended key gives 0, then its scan code.
int getch();

namespace kit {

// A byte from the keyboard controller: a set-1 make code, the same with bit 7 set when the key
// is released, 0xE0 before the code of a grey key. Shift, Ctrl, Alt and the locks change the
// shift state; a press stores its BIOS value in the buffer. Every byte goes on to a running
// child program too.
void keyboard_byte(uint8_t byte);

// Takes what the host has to report: keyboard bytes, and the window's close (ends the program).
void take_host_events();

// Empties the type-ahead buffer, the scan code still due from a half-read extended key included.
void flush_keys();

// Where every keyboard byte also goes while a child program runs (null: nowhere).
using KeyForward = void (*)(uint8_t byte);
void set_key_forward(KeyForward forward);

constexpr int type_ahead_size = 15;

// Keys in the buffer (an extended key half read counts as one).
int keys_waiting();

// The keyboard bytes of one keystroke that stores `bios_key` with the lock states as they are:
// the shift key that it needs pressed, the key pressed and released, the shift key released.
// Empty when no keystroke stores that value.
std::vector<uint8_t> key_strokes(uint16_t bios_key);

// Called when a poll finds the buffer empty; a test host uses it to answer the program.
using EmptyPollHook = void (*)();
void set_empty_poll_hook(EmptyPollHook hook);

} // namespace kit
