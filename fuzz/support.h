// Shared pieces of the fuzzers: a private scratch directory as the current directory, each input
// written there under the name the program looks for, and the kit started fresh.
#pragma once
#include "kit/host/headless/headless.h"
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Makes a scratch directory of this process the current directory (once) and writes `size`
// bytes as the file `name` there, alone.
void write_file(const char* name, const uint8_t* data, size_t size);

// Writes the file as write_file does and starts the headless host with `options`, so the kit is
// as a fresh process has it.
void fresh_start_with_file(const char* name, const uint8_t* data, size_t size,
                           const headless::Options& options = {});

} // namespace fuzz
