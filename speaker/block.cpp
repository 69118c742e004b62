// The builder's pieces: samples packed, sound blocks made.
#include "speaker/block.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "kit/dos/program_image.h"
#include "speaker/speaker.h"

// Lays out the bytes a clip program carries. Samples, halved by packsamples if wanted, go into
// makesoundblock, which adds a header in front and a guard behind; programimage then sets that
// block into a described memory image. Multi-byte values go through put, low byte first and
// without a bounds check, so each buffer gets its size before put writes to it.
std::vector<uint8_t> packsamples(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> out((samples.size() + 1) / 2);
    for (size_t k = 0; k < out.size(); ++k) {
        const uint8_t second = 2 * k + 1 < samples.size() ? samples[2 * k + 1] : 128;
        out[k] = uint8_t((samples[2 * k] & 0xF0) | second >> 4);
    }
    return out;
}

static void put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        b[at + size_t(k)] = uint8_t(v >> (8 * k));
}

std::vector<uint8_t> makesoundblock(const std::vector<uint8_t>& data, uint32_t rate, bool packed) {
    const size_t body = sizeof(soundheader) + data.size();
    std::vector<uint8_t> b(body + guardsize, 0);
    std::memcpy(b.data(), "SOUND\x1A", 6);
    put(b, 8, uint32_t(data.size()), 4);
    put(b, 16, uint32_t(data.size()), 4);
    put(b, 20, rate, 4);
    put(b, 24, 20, 2);
    put(b, 26, 4, 2);
    b[119] = packed ? 1 : 0;
    put(b, 120, 100, 2); // speed: as recorded
    put(b, 122, 200, 2); // level: loudest
    std::copy(data.begin(), data.end(), b.begin() + sizeof(soundheader));
    // Must run upward: with 10 data bytes the body is 134 bytes, so byte 268 copies byte 134,
    // itself a copy of byte 0 made earlier in this loop.
    for (size_t i = 0; i < guardsize; ++i)
        b[body + i] = b[i]; // short blocks copy the guard's start
    return b;
}

std::vector<uint8_t> programimage(const std::vector<uint8_t>& block, size_t room) {
    const uint32_t entry = 10;
    const uint32_t stored = uint32_t(entry + block.size());
    // Rounds up to 16: 1144 stored bytes and no room give 1152.
    const uint32_t size = uint32_t((stored + room + 15) & ~size_t(15));
    std::vector<uint8_t> image(std::begin(kit::image_signature), std::end(kit::image_signature));
    image.resize(kit::image_header_size + entry, 0);
    put(image, sizeof kit::image_signature, entry, 4);
    put(image, sizeof kit::image_signature + 4, size, 4);
    put(image, sizeof kit::image_signature + 8, stored, 4);
    image.insert(image.end(), block.begin(), block.end());
    return image;
}
