// The builder's pieces: Creative Voice clips read, samples packed, sound blocks made.
#include "speaker/block.h"

#include <cstring>

#include "speaker/speaker.h"

static uint32_t little(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + size_t(k)];
    return v;
}

bool readvoc(const std::vector<uint8_t>& f, std::vector<uint8_t>& samples, uint32_t& rate) {
    static const char magic[] = "Creative Voice File\x1A";
    if (f.size() < 26 || std::memcmp(f.data(), magic, 20) != 0) return false;
    size_t at = little(f, 20, 2);
    rate = 0;
    while (at + 4 <= f.size() && f[at] != 0) {
        const uint8_t type = f[at];
        const size_t size = little(f, at + 1, 3), body = at + 4;
        if (body + size > f.size()) return false;
        if (type == 1 && size >= 2 && f[body + 1] == 0) { // 8-bit sound data
            if (rate == 0) rate = 1000000 / (256 - f[body]);
            samples.insert(samples.end(), f.begin() + long(body + 2),
                           f.begin() + long(body + size));
        } else if (type == 2) { // continuation
            samples.insert(samples.end(), f.begin() + long(body), f.begin() + long(body + size));
        } else if (type == 9 && size >= 12 && f[body + 4] == 8 && f[body + 5] == 1 &&
                   little(f, body + 6, 2) == 0) { // new-style 8-bit mono
            if (rate == 0) rate = little(f, body, 4);
            samples.insert(samples.end(), f.begin() + long(body + 12),
                           f.begin() + long(body + size));
        }
        at = body + size;
    }
    return rate != 0 && !samples.empty();
}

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
    std::vector<uint8_t> b(sizeof(soundheader), 0);
    std::memcpy(b.data(), "SOUND\x1A", 6);
    put(b, 8, uint32_t(data.size()), 4);
    put(b, 16, uint32_t(data.size()), 4);
    put(b, 20, rate, 4);
    put(b, 24, 20, 2);
    put(b, 26, 4, 2);
    b[119] = packed ? 1 : 0;
    put(b, 120, 100, 2); // speed: as recorded
    put(b, 122, 200, 2); // level: loudest
    b.insert(b.end(), data.begin(), data.end());
    for (size_t i = 0; i < guardsize; ++i)
        b.push_back(b[i]); // short blocks copy the guard's start
    return b;
}
