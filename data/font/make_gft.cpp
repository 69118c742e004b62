// Build tool: renders a TrueType font at a pixel size through FreeType and writes it as a GFT1
// bitmap font (see FORMATS.md): monochrome glyphs, one advance-wide cell a character, the cell
// as tall as the ink of the characters it holds. Characters past the range, taken from a UTF-8
// text (a language's words), go into a further block by their Unicode values.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kit/lang/catalog.h"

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

// The rows of ink above and below the baseline over the characters given: the cell is as tall
// as the characters it holds need, so a text's background band hugs its letters.
void ink_extent(FT_Face face, const std::vector<uint32_t>& codes, int& ascent, int& descent) {
    ascent = descent = 0;
    for (uint32_t code : codes) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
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

// Every character of a UTF-8 file past `last`, in increasing order; false for a file that cannot
// be read or is not UTF-8.
bool further_characters(const char* path, int last, std::vector<uint32_t>& out) {
    std::ifstream file(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) return false;
    if (!kit::valid_utf8(text)) return false;
    std::set<uint32_t> codes;
    for (size_t at = 0; at < text.size();) {
        const uint32_t code = kit::next_code_point(text, at);
        if (code > uint32_t(last) && code >= 0x20) codes.insert(code);
    }
    out.assign(codes.begin(), codes.end());
    return true;
}

void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: make_gft FONT.ttf PIXELS FIRST LAST OUT.gft [WORDS.txt]\n");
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
    std::vector<uint32_t> further;
    if (argc == 7 && !further_characters(argv[6], last, further)) {
        std::fprintf(stderr, "make_gft: cannot read %s as UTF-8 text\n", argv[6]);
        return 1;
    }
    std::vector<uint32_t> codes;
    for (int ch = first; ch <= last; ++ch)
        codes.push_back(static_cast<uint32_t>(ch));
    int ascender = 0, descender = 0;
    ink_extent(face, codes, ascender, descender);
    codes.insert(codes.end(), further.begin(), further.end());
    const int height = ascender + descender;
    if (height > 255) {
        std::fprintf(stderr, "make_gft: cell height %d does not fit a byte\n", height);
        return 1;
    }

    // A further character's ink may reach above or below the cell (an accent over a capital):
    // its glyph gets those rows too, so that the cell stays as the range's characters need.
    std::vector<Glyph> glyphs(codes.size());
    std::vector<int> above(codes.size()), below(codes.size());
    int lost = 0;
    for (size_t k = 0; k < codes.size(); ++k) {
        if (k > size_t(last - first)) {
            if (FT_Get_Char_Index(face, codes[k]) == 0) {
                std::fprintf(stderr, "make_gft: the font has no U+%04X\n", codes[k]);
                return 1;
            }
            int up = 0, down = 0;
            ink_extent(face, {codes[k]}, up, down);
            above[k] = std::max(0, up - ascender);
            below[k] = std::max(0, down - descender);
        }
        lost +=
            render(face, codes[k], height + above[k] + below[k], ascender + above[k], glyphs[k]);
    }
    if (lost > 0) std::fprintf(stderr, "make_gft: %d ink pixels fall outside their cells\n", lost);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::vector<uint8_t> out = {'G', 'F', 'T', '1'};
    out.push_back(static_cast<uint8_t>(height));
    out.push_back(static_cast<uint8_t>(ascender));
    out.push_back(static_cast<uint8_t>(first));
    out.push_back(static_cast<uint8_t>(last));
    const auto range_end = glyphs.begin() + (last - first + 1);
    for (auto g = glyphs.begin(); g != range_end; ++g)
        out.push_back(static_cast<uint8_t>(g->advance));
    for (auto g = glyphs.begin(); g != range_end; ++g)
        out.insert(out.end(), g->rows.begin(), g->rows.end());
    if (!further.empty()) {
        std::vector<uint8_t> block;
        put_le(block, static_cast<uint32_t>(further.size()), 2);
        for (size_t k = 0; k < further.size(); ++k) {
            const size_t g = size_t(last - first + 1) + k;
            put_le(block, further[k], 3);
            block.push_back(static_cast<uint8_t>(glyphs[g].advance));
            block.push_back(static_cast<uint8_t>(above[g]));
            block.push_back(static_cast<uint8_t>(below[g]));
        }
        for (auto g = range_end; g != glyphs.end(); ++g)
            block.insert(block.end(), g->rows.begin(), g->rows.end());
        out.insert(out.end(), {'G', 'F', 'T', 'X'});
        put_le(out, static_cast<uint32_t>(block.size()), 4);
        out.insert(out.end(), block.begin(), block.end());
    }

    std::ofstream file(argv[5], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "make_gft: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
