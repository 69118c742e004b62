// Programs that run inside this one: a program image file holds a load image made by the build,
// which the registered main runs on the PC model, on the kit's clock and through its mixer, while
// the parent's window stays alive and its keys go on to the program as they do to a process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// A program image file: this signature, then three little-endian 32-bit numbers (where the
// program's data lies in its memory, the memory's size, the bytes of the memory's start that
// follow in the file; the rest of the memory is zero), then those bytes.
constexpr char image_signature[16] = {'T', 'O', 'T', '1', ' ', 'l', 'o', 'a',
                                      'd', ' ', 'i', 'm', 'a', 'g', 'e', '\x1A'};
constexpr size_t image_header_size = sizeof image_signature + 12;
constexpr uint32_t image_memory_limit = 1u << 24; // a larger memory marks a damaged file

// The main of the programs that run as images: their memory (on a 16-byte boundary, `size`
// bytes) and where their data lies in it. It runs on a powered-on PC model and ends through
// dosexit or by returning.
using ImageMain = void (*)(uint8_t* memory, uint32_t size, uint32_t entry);

// Sets the main that runs program images; without one (null) they cannot run.
void set_image_main(ImageMain main);

// True when the file at `path` starts with the image signature.
bool is_program_image(const std::string& path);

// Runs the image at `path` and returns its exit status once it ends; -1 when it cannot run (a
// damaged file, or no main).
int run_program_image(const std::string& path);

// Ends a program image that is still running, at once (when the parent itself is ending).
void stop_program_image();

} // namespace kit
