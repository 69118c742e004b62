// The builder: turns a Creative Voice clip into a sound block (header, samples, guard), the
// source that places it in a clip program's load image, and the same load image as a program
// image file, for a parent that runs the player inside itself.
//   make_sound [--packed] [--capacity BYTES] CLIP.voc BLOCK.snd BLOCK.cpp IMAGE
// --capacity leaves room after the block for any block of up to BYTES, which a recorded clip's
// program joined anew puts in its place (speaker/join.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/worx/voc_read.h"
#include "speaker/block.h"

static std::vector<uint8_t> readfile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A source file whose object holds the block (through the assembler's .incbin) in a section of
// its own: the program's memory starts on a 16-byte boundary and the block lies 10 bytes in, so
// its header ends 6 bytes past one; packed clips get room to double in (no room line for the
// others: the assembler warns of a zero skip).
static std::string placement(const std::string& block, size_t room) {
    return "// The sound block " + block +
           " in the clip program's load image (made by make_sound).\n"
           "asm(R\"(\n"
           "    .pushsection .tot1sound,\"aw\"\n"
           "    .balign 16\n"
           "    .globl tot1_soundimage\n"
           "tot1_soundimage:\n"
           "    .skip 10\n"
           "    .globl tot1_soundblock\n"
           "tot1_soundblock:\n"
           "    .incbin \"" +
           block + "\"\n" + (room ? "    .skip " + std::to_string(room) + "\n" : std::string()) +
           "    .balign 16\n"
           "    .globl tot1_soundimage_end\n"
           "tot1_soundimage_end:\n"
           "    .popsection\n"
           ")\");\n";
}

int main(int argc, char** argv) {
    int a = 1;
    const bool packs = argc > 1 && std::strcmp(argv[1], "--packed") == 0;
    if (packs) ++a;
    size_t capacity = 0;
    if (argc - a > 1 && std::strcmp(argv[a], "--capacity") == 0) {
        capacity = std::strtoul(argv[a + 1], nullptr, 10);
        a += 2;
    }
    if (argc - a != 4) {
        std::fprintf(stderr, "usage: make_sound [--packed] [--capacity BYTES] CLIP.voc BLOCK.snd "
                             "BLOCK.cpp IMAGE\n");
        return 2;
    }
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    if (!kit::read_voc(readfile(argv[a]), samples, rate)) {
        std::fprintf(stderr, "make_sound: %s holds no 8-bit mono sound\n", argv[a]);
        return 1;
    }
    for (uint8_t& s : samples)
        s &= 0xFE; // bit 0 carries no weight in playback
    const std::vector<uint8_t> data = packs ? packsamples(samples) : samples;
    const std::vector<uint8_t> block = makesoundblock(data, rate, packs);
    std::ofstream(argv[a + 1], std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), long(block.size()));
    size_t room = packs ? data.size() + 16 : 0; // unpacking doubles the samples in place
    if (capacity > block.size() + room) room = capacity - block.size();
    std::ofstream(argv[a + 2]) << placement(argv[a + 1], room);
    const std::vector<uint8_t> image = programimage(block, room);
    std::ofstream(argv[a + 3], std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), long(image.size()));
    return 0;
}
