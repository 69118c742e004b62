// The builder's pieces: reading a Creative Voice clip, and making the sound block that a clip
// program carries (header, samples, the 1000-byte guard).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The unsigned 8-bit mono samples of a Creative Voice file and their rate; false when the file
// holds none of that kind.
bool readvoc(const std::vector<uint8_t>& file, std::vector<uint8_t>& samples, uint32_t& rate);

// Two samples a byte: the first's high nibble, then the second's.
std::vector<uint8_t> packsamples(const std::vector<uint8_t>& samples);

// The sound block: header (speed 100, level 200), the sample bytes, and the guard, a copy of the
// block's first 1000 bytes.
std::vector<uint8_t> makesoundblock(const std::vector<uint8_t>& data, uint32_t rate, bool packed);
