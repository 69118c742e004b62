// Build tool: renders a TrueType font at a pixel size through FreeType and writes it as a GFT1
// bitmap font (see FORMATS.md): monochrome glyphs, one advance-wide cell a character, the cell
// as tall as the ink of the characters it holds.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

struct Glyph {
    int advance = 0;
    std::vector<uint8_t> rows; // height rows of ceil(advance / 8) bytes, MSB leftmost
};

// Renders one character into a cell `advance` wide and `height` tall, its baseline `baseline`
// rows from the top; antialiased pixels count as ink from 50 % coverage on. Ink that overhangs
// the advance (a j's hook, a K's leg) is moved into the cell, which widens only if the ink is
// wider than the advance. Returns the number of ink pixels above or below the cell.
int render(FT_Face face, uint32_t code, int height, int baseline, Glyph& g) {
    g = Glyph{};
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return 0;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    auto inked = [&](unsigned r, unsigned c) { return bm.buffer[r * bm.pitch + c] >= 128; };
    int lo = 1 << 20, hi = -(1 << 20); // ink columns [lo, hi) relative to the pen
    for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c)
            if (inked(r, c)) {
                lo = std::min(lo, slot->bitmap_left + static_cast<int>(c));
                hi = std::max(hi, slot->bitmap_left + static_cast<int>(c) + 1);
            }
    g.advance = std::min(255, static_cast<int>((slot->advance.x + 32) >> 6));
    int shift = 0;
    if (lo < hi) {
        if (hi - lo > g.advance) g.advance = std::min(255, hi - lo);
        if (lo < 0)
            shift = -lo;
        else if (hi > g.advance)
            shift = g.advance - hi;
    }
    const int stride = (g.advance + 7) / 8;
    g.rows.assign(size_t(stride) * height, 0);
    int lost = 0;
    for (unsigned r = 0; r < bm.rows; ++r)
        for (unsigned c = 0; c < bm.width; ++c) {
            if (!inked(r, c)) continue;
            const int x = slot->bitmap_left + static_cast<int>(c) + shift;
            const int y = baseline - slot->bitmap_top + static_cast<int>(r);
            if (x < 0 || y < 0 || x >= g.advance || y >= height) {
                ++lost;
                continue;
            }
            g.rows[size_t(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    return lost;
}

// The rows of ink above and below the baseline over the characters first..last: the cell is
// as tall as the characters it holds need, so a text's background band hugs its letters.
void ink_extent(FT_Face face, int first, int last, int& ascent, int& descent) {
    ascent = descent = 0;
    for (int ch = first; ch <= last; ++ch) {
        if (FT_Load_Char(face, static_cast<uint32_t>(ch), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        for (unsigned r = 0; r < bm.rows; ++r)
            for (unsigned c = 0; c < bm.width; ++c)
                if (bm.buffer[r * bm.pitch + c] >= 128) {
                    ascent = std::max(ascent, slot->bitmap_top - static_cast<int>(r));
                    descent = std::max(descent, static_cast<int>(r) + 1 - slot->bitmap_top);
                }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: make_gft FONT.ttf PIXELS FIRST LAST OUT.gft\n");
        return 2;
    }
    const int pixels = std::atoi(argv[2]);
    const int first = std::atoi(argv[3]);
    const int last = std::atoi(argv[4]);
    if (pixels < 4 || first < 0 || last > 255 || first > last) {
        std::fprintf(stderr, "make_gft: bad size or character range\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
        std::fprintf(stderr, "make_gft: cannot open %s\n", argv[1]);
        return 1;
    }
    int ascender = 0, descender = 0;
    ink_extent(face, first, last, ascender, descender);
    const int height = ascender + descender;
    if (height > 255) {
        std::fprintf(stderr, "make_gft: cell height %d does not fit a byte\n", height);
        return 1;
    }

    std::vector<Glyph> glyphs(last - first + 1);
    int lost = 0;
    for (int ch = first; ch <= last; ++ch)
        lost += render(face, static_cast<uint32_t>(ch), height, ascender, glyphs[ch - first]);
    if (lost > 0) std::fprintf(stderr, "make_gft: %d ink pixels fall outside their cells\n", lost);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::vector<uint8_t> out = {'G', 'F', 'T', '1'};
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(static_cast<uint8_t>(ascender));
    out.push_back(static_cast<uint8_t>(first));
    out.push_back(static_cast<uint8_t>(last));
    for (const Glyph& g : glyphs)
        out.push_back(static_cast<uint8_t>(g.advance));
    for (const Glyph& g : glyphs)
        out.insert(out.end(), g.rows.begin(), g.rows.end());

    std::ofstream file(argv[5], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "make_gft: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
