// Turning an 8×14 bitmap font into the adapter's character set.
#include "data/romfont/romfont.h"

#include "kit/dos/cp437.h"

#include <cstdio>
#include <utility>

namespace {

// Renders one character into an 8×14 cell placed on the font's baseline; false if the
// font has no glyph for it.
bool render_cell(FT_Face face, uint32_t code, int ascender, RomGlyph& out) {
    out.fill(0);
    // Code 0 counts as rendered and leaves the cell blank.
    if (code == 0) return true;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    for (unsigned r = 0; r < bm.rows; ++r) {
        // bitmap_top counts upwards from the baseline while y counts down from the cell's top:
        // ascender 11 and top 9 put row 0 at y 2. Pixels outside the cell are dropped.
        const int y = ascender - slot->bitmap_top + static_cast<int>(r);
        if (y < 0 || y >= rom_cell_h) continue;
        const uint8_t* src = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            const int x = slot->bitmap_left + static_cast<int>(c);
            if (x < 0 || x >= rom_cell_w) continue;
            // The top bit is the leftmost pixel on both sides: with bitmap_left -2, column 9 tests
            // 0x40 of src[1] and sets 0x01.
            if (src[c / 8] & (0x80 >> (c % 8))) out[y] |= static_cast<uint8_t>(0x80 >> x);
        }
    }
    return true;
}

} // namespace

bool render_rom_font(FT_Face face, RomFont& out, std::string& why) {
    // The count is checked first because the later tests use size 0. Selecting it also sets the
    // metrics read below.
    if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0 ||
        face->available_sizes[0].height != rom_cell_h) {
        why = "not an 8x14 bitmap font";
        return false;
    }
    // FreeType gives metrics in 64ths of a pixel: 704 >> 6 is 11.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    why.clear();
    for (int ch = 0; ch < 256; ++ch) {
        // A missing glyph does not end the loop, so `why` lists every one, and its being empty
        // means success.
        if (!render_cell(face, kit::cp437_unicode[ch], ascender, out[ch])) {
            char line[64];
            std::snprintf(line, sizeof line, "no glyph for code %02X (U+%04X)\n", ch,
                          kit::cp437_unicode[ch]);
            why += line;
        }
    }
    return why.empty();
}

// The face must already have its size selected, as render_rom_font does; nothing here selects one.
std::vector<RomFurther> render_further(FT_Face face) {
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    std::vector<RomFurther> out;
    for (const auto& [from, to] : {std::pair{0x00A0u, 0x024Fu}, std::pair{0x0370u, 0x04FFu}}) {
        for (uint32_t code = from; code <= to; ++code) {
            RomFurther f{code, {}};
            if (kit::cp437_byte(code) < 0 && render_cell(face, code, ascender, f.glyph))
                out.push_back(f);
        }
    }
    return out;
}
