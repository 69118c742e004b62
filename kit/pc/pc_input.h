// The clip program's keyboard from its standard input: the parent's forwarded scan codes on a
// pipe, or a terminal's keys when the program is started by hand.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

// Starts reading the standard input; a terminal is put in raw mode until pc_input_close or any
// way out of the process.
void pc_input_open();

// Appends the scan-code bytes that have arrived; never waits.
void pc_input_read(std::vector<uint8_t>& scans);

// Stops reading and puts the terminal back as it was.
void pc_input_close();

} // namespace kit
