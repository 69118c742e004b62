// Checks the generated 8×14 code page 437 font against shapes every PC user knows.
#include "kit/gx/rom_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

const uint8_t* glyph(int code) {
    return kit::rom_font_8x14 + code * 14;
}

int lit(int code) {
    int n = 0;
    for (int r = 0; r < 14; ++r)
        n += static_cast<int>(std::bitset<8>(glyph(code)[r]).count());
    return n;
}

TEST(RomFont, LetterALooksLikeAnA) {
    const uint8_t* a = glyph('A');
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[13], 0);
    int rows = 0;
    for (int r = 0; r < 14; ++r) {
        if (a[r] == 0) continue;
        ++rows;
        // an A is mirror-symmetric about the middle of the cell
        uint8_t mirrored = 0;
        for (int b = 0; b < 8; ++b)
            if (a[r] & (1 << b)) mirrored |= static_cast<uint8_t>(0x80 >> b);
        EXPECT_EQ(a[r], mirrored) << "row " << r;
    }
    EXPECT_GE(rows, 8);
    // the crossbar: some row below the top has more pixels than the legs
    int widest = 0;
    for (int r = 0; r < 14; ++r)
        widest = std::max(widest, static_cast<int>(std::bitset<8>(a[r]).count()));
    EXPECT_GE(widest, 5);
}

TEST(RomFont, BoxDrawingCharactersReachTheCellEdges) {
    // 0xC4 horizontal line: exactly one full row
    int full_rows = 0;
    for (int r = 0; r < 14; ++r) {
        if (glyph(0xC4)[r] == 0xFF)
            ++full_rows;
        else
            EXPECT_EQ(glyph(0xC4)[r], 0) << "row " << r;
    }
    EXPECT_EQ(full_rows, 1);
    // 0xB3 vertical line: the same single column in every row
    const uint8_t col = glyph(0xB3)[0];
    EXPECT_EQ(std::bitset<8>(col).count(), 1u);
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(glyph(0xB3)[r], col) << "row " << r;
    // 0xDB full block
    for (int r = 0; r < 14; ++r)
        EXPECT_EQ(glyph(0xDB)[r], 0xFF);
}

TEST(RomFont, BlanksAndDistinctCharacters) {
    EXPECT_EQ(lit(0), 0);
    EXPECT_EQ(lit(' '), 0);
    EXPECT_EQ(lit(0xFF), 0); // no-break space
    for (int code : {1, 3, int('0'), int('a'), 0x81, 0xDA, 0xE1, 0xFE})
        EXPECT_GT(lit(code), 0) << code;
    EXPECT_NE(std::memcmp(glyph('a'), glyph(0x81), 14), 0); // ü is not a
    EXPECT_NE(std::memcmp(glyph('O'), glyph('0'), 14), 0);
}

} // namespace
