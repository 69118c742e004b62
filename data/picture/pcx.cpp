// ZSoft PCX writer: header with the 16-colour VGA palette, then per scan line four bit planes,
// each run-length encoded on its own.
#include "data/picture/pcx.h"

#include "kit/video/palette.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace data {

namespace {

void put16(std::vector<uint8_t>& out, size_t at, int v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Appends one plane line, run-length encoded: a run is a count byte with the two high bits
// set (at most 63) and the value; a single byte below 0xC0 stands for itself.
void encode_line(std::vector<uint8_t>& out, const std::vector<uint8_t>& line) {
    size_t i = 0;
    while (i < line.size()) {
        const uint8_t v = line[i];
        size_t run = 1;
        while (i + run < line.size() && line[i + run] == v && run < 63)
            ++run;
        if (run > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

} // namespace

std::vector<uint8_t> encode_pcx(const Image& img) {
    const int bytes_per_line = (img.width + 15) / 16 * 2; // always even
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A; // ZSoft
    out[1] = 5;    // version 3.0 and later, palette in the header
    out[2] = 1;    // run-length encoding
    out[3] = 1;    // bits per pixel in a plane
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, img.width - 1);
    put16(out, 10, img.height - 1);
    put16(out, 12, 72);
    put16(out, 14, 72);
    for (int c = 0; c < 16; ++c) {
        out[16 + 3 * c] = kit::vga_palette[c].r;
        out[17 + 3 * c] = kit::vga_palette[c].g;
        out[18 + 3 * c] = kit::vga_palette[c].b;
    }
    out[65] = 4; // planes
    put16(out, 66, bytes_per_line);
    put16(out, 68, 1); // colour palette
    put16(out, 70, 640);
    put16(out, 72, 480);

    std::vector<uint8_t> line(bytes_per_line);
    for (int y = 0; y < img.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < img.width; ++x) {
                const uint8_t c = img.at(x, y);
                if (c > 15) throw std::runtime_error("pixel value outside the 16 colours");
                if (c & (1 << plane)) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            encode_line(out, line);
        }
    }
    return out;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace data
