// Creative Voice files read: 8-bit sound data blocks (with their continuations and the new-style
// 8-bit mono blocks) up to the terminator block.
#include "kit/worx/voc_read.h"

#include <cstring>

namespace kit {

static uint32_t little(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + size_t(k)];
    return v;
}

bool read_voc(const std::vector<uint8_t>& f, std::vector<uint8_t>& samples, uint32_t& rate) {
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

} // namespace kit
