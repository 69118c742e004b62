// Helpers of the graphics kit tests: a scratch directory to run in, and writers of the small
// PCX pictures, picture libraries and GFT fonts the tests read back through the kit.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/gx/gx.h"

namespace gxtest {

using Bytes = std::vector<uint8_t>;

// Runs the test in a fresh empty directory (the kit opens files in the current directory).
class ScratchDir {
  public:
    ScratchDir() : old_(std::filesystem::current_path()) {
        char tmpl[] = "/tmp/gx_test_XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::current_path(dir_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

  private:
    std::filesystem::path old_, dir_;
};

inline void write_file(const std::string& name, const Bytes& data) {
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

inline void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v), b[at + 1] = uint8_t(v >> 8);
}
inline void push32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// RLE of one run of bytes: runs of up to 63, single bytes with both high bits set escaped.
inline void rle(Bytes& out, const Bytes& raw) {
    for (size_t i = 0; i < raw.size();) {
        size_t n = 1;
        while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63)
            ++n;
        if (n > 1 || (raw[i] & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | n));
        out.push_back(raw[i]);
        i += n;
    }
}

// A version 5 PCX of w × h pixels, 4 planes of 1 bit, or 1 plane of 8 bits when `eight_bit`.
inline Bytes make_pcx(int w, int h, const std::function<uint8_t(int, int)>& px,
                      bool eight_bit = false) {
    Bytes b(128, 0);
    const int planes = eight_bit ? 1 : 4;
    const int bpl = eight_bit ? (w + 1) & ~1 : ((w + 15) / 16) * 2;
    b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = eight_bit ? 8 : 1;
    put16(b, 8, uint16_t(w - 1));
    put16(b, 10, uint16_t(h - 1));
    b[65] = uint8_t(planes);
    put16(b, 66, uint16_t(bpl));
    for (int y = 0; y < h; ++y) {
        for (int p = 0; p < planes; ++p) {
            Bytes raw(bpl, 0);
            for (int x = 0; x < w; ++x) {
                if (eight_bit)
                    raw[x] = px(x, y);
                else if ((px(x, y) >> p) & 1)
                    raw[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
            rle(b, raw);
        }
    }
    return b;
}

// A picture library file holding the named files.
inline Bytes make_lib(const std::vector<std::pair<std::string, Bytes>>& files) {
    Bytes b = {'G', 'X', 'L', 'I', 'B', '1', 0, 0, 0, 0};
    put16(b, 8, uint16_t(files.size()));
    uint32_t offset = uint32_t(b.size() + files.size() * 21);
    for (const auto& [name, data] : files) {
        for (size_t i = 0; i < 13; ++i)
            b.push_back(i < name.size() ? uint8_t(name[i]) : 0);
        push32(b, offset);
        push32(b, uint32_t(data.size()));
        offset += uint32_t(data.size());
    }
    for (const auto& f : files)
        b.insert(b.end(), f.second.begin(), f.second.end());
    return b;
}

// A GFT font of characters first..last, all `width` wide; glyph(c, x, y) says which pixels are set.
inline Bytes make_gft(int height, int baseline, int first, int last, int width,
                      const std::function<bool(int, int, int)>& glyph) {
    Bytes b = {'G',          'F', 'T', '1', uint8_t(height), uint8_t(baseline), uint8_t(first),
               uint8_t(last)};
    for (int c = first; c <= last; ++c)
        b.push_back(uint8_t(width));
    const int stride = (width + 7) / 8;
    for (int c = first; c <= last; ++c) {
        for (int y = 0; y < height; ++y) {
            Bytes row(stride, 0);
            for (int x = 0; x < width; ++x)
                if (glyph(c, x, y)) row[x / 8] |= uint8_t(0x80 >> (x % 8));
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

// Pixel (x, y) of a work buffer.
inline uint8_t at(const GXHEADER& vh, int x, int y) {
    return vh.pixels[y * vh.width + x];
}

} // namespace gxtest
