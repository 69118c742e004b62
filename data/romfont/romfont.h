// Turning an 8×14 bitmap font (a Terminus PCF) into the adapter's character set in code page
// 437 order, through FreeType.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int rom_cell_w = 8;
constexpr int rom_cell_h = 14;

using RomGlyph = std::array<uint8_t, rom_cell_h>;
using RomFont = std::array<RomGlyph, 256>;

// Renders the 256 characters of code page 437 from `face` into 8×14 cells on the font's
// baseline; false with the reason in `why` when the face is not an 8×14 bitmap font or lacks a
// character.
bool render_rom_font(FT_Face face, RomFont& out, std::string& why);

// The characters past code page 437 that the languages' texts need, by Unicode value: the rest
// of Latin-1, Latin Extended-A and B, Greek and Cyrillic, each that the face has.
struct RomFurther {
    uint32_t code;
    RomGlyph glyph;
};
std::vector<RomFurther> render_further(FT_Face face);
