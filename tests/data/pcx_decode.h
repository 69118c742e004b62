// A small independent 16-colour PCX decoder for checking the generated pictures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct Pcx {
    int width = 0, height = 0, planes = 0, bits = 0, bytes_per_line = 0, version = 0;
    uint8_t palette[48] = {};
    std::vector<uint8_t> px; // width × height colour indices
    int at(int x, int y) const { return px[size_t(y) * width + x]; }
};

// Decodes a 1-bit, 4-plane RLE PCX held in bytes [p, p + n); fills `error` on failure and also
// when the encoded data does not end exactly at the end of the given bytes.
inline bool decode_pcx(const uint8_t* p, size_t n, Pcx& out, std::string& error) {
    if (n < 128 || p[0] != 0x0A || p[2] != 1) {
        error = "no RLE PCX header";
        return false;
    }
    auto u16 = [&](size_t at) { return p[at] | (p[at + 1] << 8); };
    out.version = p[1];
    out.bits = p[3];
    out.width = u16(8) - u16(4) + 1;
    out.height = u16(10) - u16(6) + 1;
    out.planes = p[65];
    out.bytes_per_line = u16(66);
    std::copy(p + 16, p + 64, out.palette);
    if (out.bits != 1 || out.planes != 4 || out.bytes_per_line * 8 < out.width) {
        error = "not a 16-colour planar PCX";
        return false;
    }
    const size_t line = size_t(out.bytes_per_line) * out.planes;
    std::vector<uint8_t> raw;
    raw.reserve(line * out.height);
    size_t i = 128;
    while (raw.size() < line * out.height) {
        if (i >= n) {
            error = "picture data ends early";
            return false;
        }
        const uint8_t b = p[i++];
        if ((b & 0xC0) == 0xC0) {
            if (i >= n) {
                error = "run without a value";
                return false;
            }
            raw.insert(raw.end(), b & 0x3F, p[i++]);
        } else {
            raw.push_back(b);
        }
    }
    if (i != n || raw.size() != line * out.height) {
        error = "encoded data does not end with the picture";
        return false;
    }
    out.px.assign(size_t(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            const uint8_t* row = &raw[y * line + plane * out.bytes_per_line];
            for (int x = 0; x < out.width; ++x)
                if (row[x / 8] & (0x80 >> (x % 8))) out.px[size_t(y) * out.width + x] |= 1 << plane;
        }
    return true;
}

} // namespace test
