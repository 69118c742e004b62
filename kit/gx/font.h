// Bitmap fonts of the text kit: the GFT font file format and the display adapter's 8×14 ROM
// set, each a run of characters with their advance widths and 1-bit glyphs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/gx/gx.h"

namespace kit::gx {

// A loaded font: characters first..last, each `advance` pixels wide and `height` tall.
struct Font {
    int height = 0;
    int baseline = 0; // rows from the cell's top to the baseline
    int first = 0, last = -1;
    std::vector<uint8_t> widths; // advance of each character first..last
    std::vector<size_t> offsets; // start of each character's glyph in `bits`
    std::vector<uint8_t> bits;   // rows of ceil(advance / 8) bytes, leftmost pixel in the high bit

    bool has(int c) const { return c >= first && c <= last; }
    // The character's advance; 0 for a character outside the font.
    int advance(int c) const { return has(c) ? widths[c - first] : 0; }
    // True where the glyph of a character in the font has a pixel set.
    bool pixel(int c, int col, int row) const {
        const size_t stride = (widths[c - first] + 7) / 8;
        return (bits[offsets[c - first] + row * stride + col / 8] >> (7 - col % 8)) & 1;
    }
};

// Parses a GFT file held in memory: "GFT1", cell height, baseline, first, last, the advances,
// then each glyph's rows. False for a short or inconsistent file.
bool parse_gft(const uint8_t* data, size_t size, Font& out);

// The font of a header loaded by TXFILEFONT or TXROMFONT and not yet freed; null otherwise.
const Font* font_of(const TXHEADER* font);

} // namespace kit::gx
