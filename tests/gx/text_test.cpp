// Fonts and text: GFT loading (and damaged files), the ROM set, alignment, background cells,
// the viewport, settings kept in each font, and word wrapping that continues across strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "kit/gx/gx.h"
#include "kit/gx/rom_font.h"
#include "kit/host/headless/headless.h"
#include "kit/lang/language.h"
#include "kit/video/screen.h"
#include "tests/gx/gx_test_util.h"

using namespace gxtest;

namespace {

constexpr int cell_w = 6, cell_h = 10, base = 7;
constexpr uint8_t paper = 9, fg = 14, bg = 1;

// 'A', 'B', 'C' are a vertical bar in column 0, 1, 2 of their cell; every other character of
// ' '..'C' is blank.
bool bar_glyph(int c, int x, int) {
    return c >= 'A' && x == c - 'A';
}

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 100, 80), gxSUCCESS);
        GXCLEARVIRTUAL(&vh, paper);
        TXSETACTIVEVIRTUAL(&vh);
        TXSETVIRTUAL(1);
        write_file("bars.gft", make_gft(cell_h, base, ' ', 'C', cell_w, bar_glyph));
        ASSERT_EQ(TXFILEFONT(0, "bars.gft", &font), gxSUCCESS);
        TXSETFONT(&font);
        TXSETCOLOR(fg, bg);
    }

    // The character whose cell has its top-left at (x, y): '.' untouched, ' ' background only,
    // 'A'.. by the column of its bar, '?' anything else.
    char cell_at(int x, int y) {
        int bar = -1, touched = 0;
        for (int dy = 0; dy < cell_h; ++dy)
            for (int dx = 0; dx < cell_w; ++dx) {
                const uint8_t p = at(vh, x + dx, y + dy);
                if (p == paper) continue;
                ++touched;
                if (p == fg) bar = dx;
            }
        if (touched == 0) return '.';
        if (touched != cell_w * cell_h) return '?';
        return bar < 0 ? ' ' : char('A' + bar);
    }

    std::string line_at(int y, int cells) {
        std::string s;
        for (int i = 0; i < cells; ++i)
            s += cell_at(i * cell_w, y);
        return s;
    }

    ScratchDir dir;
    GXHEADER vh;
    TXHEADER font;
};

TEST_F(Text, AlignmentPlacesTheCells) {
    struct Case {
        int16_t h, v;
        const char* text;
        int left, top; // expected top-left of the first cell for the string drawn at (50, 40)
    };
    const Case cases[] = {
        {1, 8, "A", 50, 40},   {2, 8, "A", 47, 40}, {4, 8, "A", 45, 40},  {1, 2, "A", 50, 33},
        {1, 4, "A", 50, 35},   {1, 1, "A", 50, 31}, {2, 2, "AB", 44, 33}, {4, 1, "CA", 39, 31},
        {1, 8, "AzB", 50, 40}, // 'z' is outside the font: no cell, no advance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.h) + "," +
                     std::to_string(c.v));
        GXCLEARVIRTUAL(&vh, paper);
        TXSETALIGN(c.h, c.v);
        EXPECT_EQ(TXPUTSTRING(c.text, 50, 40), gxSUCCESS);
        std::string want;
        for (const char* p = c.text; *p; ++p)
            if (*p != 'z') want += *p;
        std::string got;
        int touched = 0;
        for (size_t i = 0; i < want.size(); ++i)
            got += cell_at(c.left + int(i) * cell_w, c.top);
        for (int i = 0; i < 100 * 80; ++i)
            touched += vh.pixels[i] != paper;
        EXPECT_EQ(got, want);
        EXPECT_EQ(touched, int(want.size()) * cell_w * cell_h); // nothing outside the cells
    }
}

TEST_F(Text, CharacterOutsideTheFontDrawsNothing) {
    EXPECT_EQ(TXPUTCHAR(200, 10, 10), gxSUCCESS);
    EXPECT_EQ(TXPUTCHAR('B', 10, 10), gxSUCCESS);
    EXPECT_EQ(line_at(10, 3).substr(0, 1), ".");
    EXPECT_EQ(cell_at(10, 10), 'B');
}

TEST_F(Text, ViewportOffsetsAndClips) {
    TXSETVIEWPORT(10, 20, 30, 35);
    TXPUTSTRING("AAAAAA", 0, 0); // cells from x 10; the fourth is cut at x 30
    TXPUTSTRING("B", -3, 12);    // the cell starts left of the viewport: its bar is cut off
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x <= 30 && y >= 20 && y <= 35;
            if (!inside) {
                ASSERT_EQ(at(vh, x, y), paper) << x << "," << y;
            }
        }
    EXPECT_EQ(std::string() + cell_at(10, 20) + cell_at(16, 20) + cell_at(22, 20), "AAA");
    EXPECT_EQ(at(vh, 28, 25), fg);
    EXPECT_EQ(at(vh, 30, 25), bg);
    EXPECT_EQ(at(vh, 10, 33), bg);
    EXPECT_EQ(at(vh, 12, 35), bg);
}

TEST_F(Text, EachFontKeepsItsOwnSettings) {
    TXHEADER rom;
    ASSERT_EQ(TXROMFONT(0, 2, &rom), gxSUCCESS);
    TXSETALIGN(2, 2);
    TXSETCOLOR(4, 15);
    TXSETFONT(&rom);
    TXSETALIGN(1, 8);
    TXSETCOLOR(2, 3);
    TXSETFONT(&font);
    TXPUTSTRING("A", 50, 40);
    EXPECT_EQ(at(vh, 47, 33), 4);
    EXPECT_EQ(at(vh, 48, 33), 15);

    TXSETFONT(&rom); // the ROM set: 8×14 cells straight from the adapter's table
    TXPUTCHAR('A', 0, 0);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool set = (kit::rom_font_8x14['A' * 14 + y] >> (7 - x)) & 1;
            ASSERT_EQ(at(vh, x, y), set ? 2 : 3) << x << "," << y;
        }
    EXPECT_EQ(at(vh, 8, 0), paper);
    EXPECT_EQ(TXFREEFONT(&rom), gxSUCCESS);
    EXPECT_EQ(TXFREEFONT(&rom), gxERR_NOTOPEN);
    EXPECT_EQ(TXPUTCHAR('A', 20, 20), gxERR_NOTOPEN); // the current font is gone
}

TEST_F(Text, NoFontDrawsNothing) {
    headless::start();
    EXPECT_EQ(TXPUTSTRING("hello", 10, 10), gxERR_NOTOPEN);
    int16_t mx = 0, my = 0;
    EXPECT_EQ(TXWRAPSTRING("hello", &mx, &my), gxERR_NOTOPEN);
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(headless::pixels()[i], 0);
}

TEST_F(Text, WrapContinuesAcrossStrings) {
    TXSETALIGN(2, 2);            // wrapping is left/top aligned whatever the font says
    TXSETVIEWPORT(0, 0, 29, 79); // five cells a line
    int16_t mx = 0, my = 0;
    TXWRAPSTRING("AB ", &mx, &my);
    EXPECT_EQ(mx, 18);
    EXPECT_EQ(my, 0);
    TXWRAPSTRING("ABC A", &mx, &my); // "ABC" does not fit after "AB ": next line
    EXPECT_EQ(mx, 30);
    EXPECT_EQ(my, 10);
    TXWRAPSTRING("CCCCCCC", &mx, &my); // wider than a line: broken where the line ends
    EXPECT_EQ(mx, 12);
    EXPECT_EQ(my, 30);
    EXPECT_EQ(line_at(0, 5), "AB ..");
    EXPECT_EQ(line_at(10, 5), "ABC A");
    EXPECT_EQ(line_at(20, 5), "CCCCC");
    EXPECT_EQ(line_at(30, 5), "CC...");
    EXPECT_EQ(at(vh, 30, 10), paper);
}

TEST_F(Text, TheActivitiesTextsFitTheirPanelsInPieces) {
    // The explanation of the doors board (two strings continuing one text) and the counting
    // game's instructions, in the 8×14 set: wrapped in pieces they draw exactly what the whole
    // text draws, every line inside the viewport.
    struct Case {
        int x1, y1, x2, y2;
        std::string first, second;
    };
    const Case cases[] = {
        {354, 22, 574, 104, "I have ten different objects behind these doors. When I ",
         "show you a picture, see if you can find the matching door."},
        {468, 125, 620, 212, "How many objects do you see? ",
         " Count them if you can -- or take a guess and I'll help!"},
    };
    TXHEADER small;
    ASSERT_EQ(TXROMFONT(0, 2, &small), gxSUCCESS);
    TXSETFONT(&small);
    TXSETCOLOR(1, 15);
    TXSETVIRTUAL(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TXSETVIEWPORT(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2));
        std::vector<uint8_t> whole;
        for (int pieces : {1, 2}) {
            std::fill(kit::screen_pixels(), kit::screen_pixels() + 640 * 480, uint8_t(7));
            int16_t mx = 0, my = 0;
            if (pieces == 1) {
                TXWRAPSTRING((c.first + c.second).c_str(), &mx, &my);
            } else {
                TXWRAPSTRING(c.first.c_str(), &mx, &my);
                TXWRAPSTRING(c.second.c_str(), &mx, &my);
            }
            EXPECT_LE(c.y1 + my + 14 - 1, c.y2); // the last line fits
            EXPECT_GT(my, 14 * 3);
            const uint8_t* px = kit::screen_pixels();
            if (pieces == 1) {
                whole.assign(px, px + 640 * 480);
            } else {
                ASSERT_TRUE(std::equal(whole.begin(), whole.end(), px));
            }
        }
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
                if (!inside) {
                    ASSERT_EQ(whole[y * 640 + x], 7) << x << "," << y;
                }
            }
    }
}

TEST_F(Text, DamagedFontFilesAreRefused) {
    const Bytes good = make_gft(cell_h, base, ' ', 'C', cell_w, bar_glyph);
    const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
        {"cut in the header", [](Bytes& b) { b.resize(6); }},
        {"wrong magic", [](Bytes& b) { b[3] = '2'; }},
        {"first after last", [](Bytes& b) { b[6] = 'D'; }},
        {"zero height", [](Bytes& b) { b[4] = 0; }},
        {"baseline below the cell", [](Bytes& b) { b[5] = cell_h + 1; }},
        {"cut in the widths", [](Bytes& b) { b.resize(8 + 10); }},
        {"cut in the glyphs", [](Bytes& b) { b.pop_back(); }},
        {"wider glyphs than stored", [](Bytes& b) { b[8 + 5] = 200; }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const auto& [what, harm] : cases) {
        SCOPED_TRACE(what);
        Bytes b = good;
        harm(b);
        write_file("bad.gft", b);
        TXHEADER f;
        EXPECT_EQ(TXFILEFONT(0, "bad.gft", &f), gxERR_BADFILE);
        EXPECT_EQ(f.glyphs, nullptr);
        EXPECT_EQ(TXSETFONT(&f), gxERR_NOTOPEN);
    }
    TXHEADER f;
    EXPECT_EQ(TXFILEFONT(0, "missing.gft", &f), gxERR_NOFILE);
    EXPECT_EQ(TXFREEFONT(&f), gxERR_NOTOPEN);
}

// A catalog of one message, as msgfmt lays it out: the header, the tables, the strings.
Bytes one_message_catalog(const std::string& id, const std::string& text) {
    Bytes b(28 + 16, 0);
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = uint8_t(v >> (8 * k));
    };
    put32(0, 0x950412de);
    put32(8, 1);
    put32(12, 28);
    put32(16, 36);
    put32(28, uint32_t(id.size()));
    put32(32, 44);
    put32(36, uint32_t(text.size()));
    put32(40, uint32_t(44 + id.size() + 1));
    b.insert(b.end(), id.begin(), id.end());
    b.push_back(0);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return b;
}

// A font with a further character, U+00C9, as make_gft writes a language's: a bar in column 3
// from two rows above the cell to its bottom. "A" translated as that character draws it, the
// two rows above the cell in ink only; a damaged further block leaves the font as its range
// alone, and the text then shows in English.
TEST_F(Text, FurtherCharactersDrawAboveTheirCell) {
    Bytes gft = make_gft(cell_h, base, ' ', 'C', cell_w, bar_glyph);
    const Bytes block = {1, 0, 0xC9, 0x00, 0x00, uint8_t(cell_w), 2, 0};
    const Bytes head = {'G', 'F', 'T', 'X', uint8_t(block.size() + cell_h + 2), 0, 0, 0};
    gft.insert(gft.end(), head.begin(), head.end());
    gft.insert(gft.end(), block.begin(), block.end());
    gft.insert(gft.end(), cell_h + 2, 0x80 >> 3);
    std::filesystem::create_directory("xx");
    write_file("xx/tot1.mo", one_message_catalog("A", "\xC3\x89"));
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "whole");
        Bytes file = gft;
        if (damaged) file[file.size() - cell_h - 2 - block.size() - 4] = 0xFF; // its length
        write_file("xx/bars.gft", file);
        kit::set_language("xx");
        TXHEADER f;
        ASSERT_EQ(TXFILEFONT(0, "bars.gft", &f), gxSUCCESS);
        TXSETFONT(&f);
        TXSETCOLOR(fg, bg);
        GXCLEARVIRTUAL(&vh, paper);
        TXPUTSTRING("A", 20, 20);
        EXPECT_EQ(cell_at(20, 20), damaged ? 'A' : 'D');
        EXPECT_EQ(at(vh, 23, 18), damaged ? paper : fg);
        EXPECT_EQ(at(vh, 23, 19), damaged ? paper : fg);
        EXPECT_EQ(at(vh, 22, 19), paper); // no background above the cell
        TXFREEFONT(&f);
    }
}

} // namespace
