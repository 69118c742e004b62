// The desktop hosts' key latency log: with TOT1_LATENCY_LOG naming a file, each key press
// appends the milliseconds from its key event to the end of the next presentation.
#pragma once
#include <cstdint>

namespace kit::latency_log {

void open();                      // when the window opens: the file named, if any, opened to append
void close();                     // when the window closes
void key_pressed(uint64_t at_ms); // a new press (not a repeat), at a time on the host's clock
void presented(uint64_t now_ms);  // a presentation ended: a line for each press waiting

} // namespace kit::latency_log
