// The builder's pieces: making the sound block that a clip program carries (header, samples, the
// 1000-byte guard) from a Creative Voice clip's samples (kit/worx/voc_read.h), and the program
// image that carries a block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Two samples a byte: the first's high nibble, then the second's.
std::vector<uint8_t> packsamples(const std::vector<uint8_t>& samples);

// The sound block: header (speed 100, level 200), the sample bytes, and the guard, a copy of the
// block's first 1000 bytes.
std::vector<uint8_t> makesoundblock(const std::vector<uint8_t>& data, uint32_t rate, bool packed);

// The load image a clip program lays out, as a program image file: the block 10 bytes into the
// memory, `room` bytes after it and the padding to 16 bytes left to the zeros of the memory.
std::vector<uint8_t> programimage(const std::vector<uint8_t>& block, size_t room);
