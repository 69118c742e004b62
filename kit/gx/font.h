// Bitmap fonts of the text kit: the GFT font file format and the display adapter's 8×14 ROM
// set, each a run of characters with their advance widths and 1-bit glyphs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kit/gx/gx.h"

namespace kit::gx {

// A loaded font: characters first..last of code page 437, and further characters named by their
// Unicode values, each `advance` pixels wide and `height` tall. Each glyph has a slot: the
// characters first..last the slots 0..last-first, the further ones the slots after them.
struct Font {
    int height = 0;
    int baseline = 0; // rows from the cell's top to the baseline
    int first = 0, last = -1;
    std::vector<uint8_t> widths; // advance of each slot
    std::vector<size_t> offsets; // start of each slot's glyph in `bits`
    std::vector<uint8_t> bits;   // rows of ceil(advance / 8) bytes, leftmost pixel in the high bit
    std::unordered_map<uint32_t, int> further; // Unicode value → slot, past first..last
    // Rows of each further slot's glyph above and below the cell (an accent over a capital),
    // drawn as ink only; the cell's rows come between them. Empty for a font without such rows.
    std::vector<uint8_t> above, below;

    bool has(int c) const { return c >= first && c <= last; }
    // The code page 437 character's advance; 0 for a character outside the font.
    int advance(int c) const { return has(c) ? widths[c - first] : 0; }
    // True where the glyph of a code page 437 character in the font has a pixel set.
    bool pixel(int c, int col, int row) const { return slot_pixel(c - first, col, row); }

    // The slot of a character given by its Unicode value (a control character by its code page
    // 437 byte): its code page 437 glyph if the font has one, else a further glyph; -1 if none.
    int slot_of(uint32_t code) const;
    int rows_above(int slot) const { return size_t(slot) < above.size() ? above[slot] : 0; }
    int rows_below(int slot) const { return size_t(slot) < below.size() ? below[slot] : 0; }
    // True where the slot's glyph has a pixel set; `row` counts from its top row, rows_above(slot)
    // rows above the cell.
    bool slot_pixel(int slot, int col, int row) const {
        const size_t stride = (widths[slot] + 7) / 8;
        return (bits[offsets[slot] + row * stride + col / 8] >> (7 - col % 8)) & 1;
    }
};

// Parses a GFT file held in memory: "GFT1", cell height, baseline, first, last, the advances,
// then each glyph's rows; then any blocks, of which "GFTX" holds further characters by their
// Unicode values. False for a short or inconsistent file; a damaged block is left out.
bool parse_gft(const uint8_t* data, size_t size, Font& out);

// The font of a header loaded by TXFILEFONT or TXROMFONT and not yet freed; null otherwise.
const Font* font_of(const TXHEADER* font);

} // namespace kit::gx
