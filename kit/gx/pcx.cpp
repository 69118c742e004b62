// PCX decoding: the 128-byte header, the run-length encoded scan lines, and the two pixel
// layouts the kit reads (1 bit × 4 planes, 8 bits × 1 plane).
#include "kit/gx/pcx.h"

#include <algorithm>
#include <vector>

namespace kit::gx {

namespace {

constexpr size_t header_size = 128;
constexpr uint8_t pcx_manufacturer = 0x0A; // ZSoft
constexpr uint8_t pcx_rle = 1;

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// The header fields the decoder needs.
struct PcxHeader {
    int bits, planes, bytes_per_line, width, height;
};

bool read_header(const uint8_t* d, size_t size, PcxHeader& h) {
    if (size < header_size || d[0] != pcx_manufacturer || d[2] != pcx_rle) return false;
    const int xmin = le16(d + 4), ymin = le16(d + 6), xmax = le16(d + 8), ymax = le16(d + 10);
    h.bits = d[3];
    h.planes = d[65];
    h.bytes_per_line = le16(d + 66);
    h.width = xmax - xmin + 1;
    h.height = ymax - ymin + 1;
    const bool planar16 = h.bits == 1 && h.planes == 4;
    const bool indexed = h.bits == 8 && h.planes == 1;
    if (!planar16 && !indexed) return false;
    if (h.width <= 0 || h.height <= 0) return false;
    // Every pixel of a row must lie inside the row's bytes of each plane.
    return long(h.bytes_per_line) * 8 >= long(h.width) * h.bits;
}

// Run-length decoding that keeps a run going across scan lines, as some writers emit them.
class RleReader {
  public:
    RleReader(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}

    // Fills `out` with `n` decoded bytes; false when the data ends first.
    bool fill(uint8_t* out, size_t n) {
        size_t i = 0;
        while (i < n) {
            if (run_ == 0) {
                if (p_ == end_) return false;
                const uint8_t b = *p_++;
                if ((b & 0xC0) == 0xC0) { // run: two high bits set, count in the low six
                    if (p_ == end_) return false;
                    run_ = b & 0x3F;
                    value_ = *p_++;
                    continue;
                }
                out[i++] = b;
                continue;
            }
            const size_t take = std::min(size_t(run_), n - i);
            std::fill(out + i, out + i + take, value_);
            i += take;
            run_ -= static_cast<int>(take);
        }
        return true;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
    int run_ = 0;
    uint8_t value_ = 0;
};

// One decoded scan line's palette index at column `c`.
uint8_t pixel_at(const PcxHeader& h, const uint8_t* line, int c) {
    if (h.bits == 8) return line[c] & 15;
    uint8_t v = 0;
    const int byte = c >> 3, bit = 7 - (c & 7);
    for (int p = 0; p < 4; ++p)
        v |= ((line[p * h.bytes_per_line + byte] >> bit) & 1) << p;
    return v;
}

} // namespace

int16_t pcx_decode(const uint8_t* data, size_t size, const Surface& dst, int x, int y) {
    PcxHeader h{};
    if (!data || !read_header(data, size, h)) return gxERR_BADFILE;
    std::vector<uint8_t> line(size_t(h.bytes_per_line) * h.planes);
    RleReader rle(data + header_size, data + size);
    const int c1 = std::max(0, -x), c2 = std::min(h.width, dst.w - x); // visible columns
    for (int r = 0; r < h.height; ++r) {
        if (!rle.fill(line.data(), line.size())) return gxERR_BADFILE;
        const int ty = y + r;
        if (!dst.valid() || ty < 0 || ty >= dst.h) continue;
        uint8_t* out = dst.row(ty);
        for (int c = c1; c < c2; ++c)
            out[x + c] = pixel_at(h, line.data(), c);
    }
    return gxSUCCESS;
}

} // namespace kit::gx
