// The builder's pieces: making the sound block that a clip program carries (header, samples, the
// 1000-byte guard) from a Creative Voice clip's samples (kit/worx/voc_read.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Two samples a byte: the first's high nibble, then the second's.
std::vector<uint8_t> packsamples(const std::vector<uint8_t>& samples);

// The sound block: header (speed 100, level 200), the sample bytes, and the guard, a copy of the
// block's first 1000 bytes.
std::vector<uint8_t> makesoundblock(const std::vector<uint8_t>& data, uint32_t rate, bool packed);
