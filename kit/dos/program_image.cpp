// Program images run inside this process: the file read and checked, the memory laid out, the PC
// model powered on with the parent's keys, and the status taken from DOS's end of the program.
#include "kit/dos/program_image.h"

#include "kit/keyboard/keyboard.h"
#include "kit/pc/pc.h"
#include "kit/reset.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace kit {

namespace {

// Checks an image file, lays out its memory and calls the registered main on it, in this process
// and on the caller's stack. The exit status doesn't come back from that main: the PC model
// reports it through program_ended, which leaves it in exit_status for run_program_image to
// return. The running flag refuses a second image while one runs and tells stop_program_image
// whether there is anything to end.
ImageMain image_main = nullptr;
bool running = false;
int exit_status = 0;

// The memory comes from aligned_alloc, so it must go back through free, not delete[].
struct FreeMemory {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Memory = std::unique_ptr<uint8_t[], FreeMemory>;

// The caller makes sure four bytes exist at `at`. Bytes 10 02 00 00 (hex) give 0x210, which is
// 528.
uint32_t little32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

bool starts_with_signature(const std::vector<uint8_t>& file) {
    return file.size() >= sizeof image_signature &&
           std::memcmp(file.data(), image_signature, sizeof image_signature) == 0;
}

// The memory the image describes, or null when the file is damaged.
Memory load(const std::vector<uint8_t>& file, uint32_t& size, uint32_t& entry) {
    // The length check must come before the little32 calls, which read up to byte 27 without
    // checks of their own.
    if (!starts_with_signature(file) || file.size() < image_header_size) return nullptr;
    entry = little32(file, sizeof image_signature);
    size = little32(file, sizeof image_signature + 4);
    const uint32_t stored = little32(file, sizeof image_signature + 8);
    // These limits keep the copy below inside both buffers: a 128-byte file must state 100 stored
    // bytes after its 28-byte header, and a memory size of at least 100.
    if (size == 0 || size > image_memory_limit || stored > size || entry >= size ||
        file.size() - image_header_size != stored)
        return nullptr;
    // Rounded up because aligned_alloc takes a multiple of the alignment: 100 becomes 112.
    const size_t rounded = (size_t(size) + 15) & ~size_t(15);
    Memory memory(static_cast<uint8_t*>(std::aligned_alloc(16, rounded)));
    if (!memory) return nullptr;
    std::memset(memory.get(), 0, rounded);
    std::memcpy(memory.get(), file.data() + image_header_size, stored);
    return memory;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void program_ended(uint8_t code) {
    exit_status = code;
}

void image_reset() {
    stop_program_image();
    exit_status = 0;
}

} // namespace

void set_image_main(ImageMain main) {
    image_main = main;
}

bool is_program_image(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[sizeof image_signature] = {};
    // A file shorter than the signature fails the read and so is no image.
    return in.read(start, sizeof start) &&
           std::memcmp(start, image_signature, sizeof image_signature) == 0;
}

int run_program_image(const std::string& path) {
    if (!image_main || running) return -1;
    uint32_t size = 0, entry = 0;
    const Memory memory = load(read_file(path), size, entry);
    if (!memory) return -1;
    PcOptions options;
    options.keys = PcKeys::parent;
    options.exit = program_ended;
    exit_status = 0; // a main that returns ends with status 0
    running = true;
    pc_start(pc_machine(), options);
    set_key_forward(pc_forward_key);
    image_main(memory.get(), size, entry);
    pc_stop();
    set_key_forward(nullptr);
    running = false;
    return exit_status;
}

void stop_program_image() {
    // Makes the call harmless when no image runs, as stop_child and the reset call it regardless.
    if (!running) return;
    pc_halt();
    set_key_forward(nullptr);
    running = false;
}

static const OnReset image_reset_hook(image_reset);

} // namespace kit
