// Checks the big font file hed44.gft: its layout parses to the byte, and its glyphs have the
// shapes and proportions of a bold condensed 36-pixel sans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads the font file into one byte vector afresh for each test and answers questions about single
// pixels in it. The fixture checks the header, walks the table of advances to work out where each
// glyph's bitmap starts, and the tests then reach the ink through those offsets. The tables are
// indexed by ch - first, so a lookup is valid only for a character that has() accepts.
struct Gft {
    int height = 0, baseline = 0, first = 0, last = 0;
    std::vector<int> advance;
    std::vector<size_t> offset; // of each glyph's bitmap in `bytes`
    std::vector<uint8_t> bytes;

    bool has(int ch) const { return ch >= first && ch <= last; }
    // Rows are padded to whole bytes, leftmost pixel in the high bit: an advance of 19 gives a
    // stride of (19 + 7) / 8 = 3, and x = 10 is tested in byte 1 with mask 0x80 >> 2 = 0x20.
    bool ink(int ch, int x, int y) const {
        const int stride = (advance[ch - first] + 7) / 8;
        return bytes[offset[ch - first] + size_t(y) * stride + x / 8] & (0x80 >> (x % 8));
    }
    int ink_count(int ch) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < advance[ch - first]; ++x)
                n += ink(ch, x, y);
        return n;
    }
};

class BigFont : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream in(std::string(TOT1_RUN_DIR) + "/hed44.gft", std::ios::binary);
        f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves the vector empty, so the test stops here before any
        // header byte is read.
        ASSERT_GE(f.bytes.size(), 8u);
        ASSERT_EQ(std::memcmp(f.bytes.data(), "GFT1", 4), 0);
        f.height = f.bytes[4];
        f.baseline = f.bytes[5];
        f.first = f.bytes[6];
        f.last = f.bytes[7];
        ASSERT_LE(f.first, f.last);
        const int count = f.last - f.first + 1;
        ASSERT_GE(f.bytes.size(), 8u + count);
        size_t at = 8 + count;
        for (int i = 0; i < count; ++i) {
            f.advance.push_back(f.bytes[8 + i]);
            f.offset.push_back(at);
            // The file stores no offsets, so each start is the sum of the sizes before it: height
            // 40 and advance 19 move it on by 40 * 3 = 120 bytes.
            at += size_t(f.height) * ((f.advance.back() + 7) / 8);
        }
        ASSERT_EQ(at, f.bytes.size()) << "bitmaps do not fill the file exactly";
    }
    Gft f;
};

TEST_F(BigFont, CellAndRangeFitABold36PixelFont) {
    EXPECT_GE(f.height, 36);
    EXPECT_LE(f.height, 46);
    EXPECT_GT(f.baseline, f.height / 2);
    EXPECT_LT(f.baseline, f.height);
    for (int ch : {' ', '0', '9', 'A', 'Z', 'a', 'z', '~'})
        EXPECT_TRUE(f.has(ch)) << ch;
}

TEST_F(BigFont, LetterAStandsOnTheBaselineAndIsBold) {
    ASSERT_TRUE(f.has('A'));
    int top = -1, bottom = -1;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.advance['A' - f.first]; ++x)
            if (f.ink('A', x, y)) {
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0) << "A has no ink";
    // The baseline counts as the first row under the letter, hence the - 1.
    EXPECT_EQ(bottom, f.baseline - 1) << "A does not stand on the baseline";
    EXPECT_GE(bottom - top + 1, 23) << "capital too small for a 36-pixel font";
    EXPECT_LE(bottom - top + 1, 30);
    // bold strokes: the legs on the bottom row are several pixels thick
    int run = 0, longest = 0;
    for (int x = 0; x < f.advance['A' - f.first]; ++x) {
        // A gap resets the run, so the longest one measures a single leg, not both together.
        run = f.ink('A', x, bottom) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 6);
}

TEST_F(BigFont, GlyphsDifferAsTheirLettersDo) {
    EXPECT_EQ(f.ink_count(' '), 0);
    EXPECT_GT(f.advance[' ' - f.first], 0);
    EXPECT_GT(f.advance['W' - f.first], f.advance['i' - f.first]);
    EXPECT_GT(f.ink_count('M'), f.ink_count('.') * 4);
    // a descender goes below the baseline, a capital does not
    auto below = [&](int ch) {
        for (int y = f.baseline; y < f.height; ++y)
            for (int x = 0; x < f.advance[ch - f.first]; ++x)
                if (f.ink(ch, x, y)) return true;
        return false;
    };
    EXPECT_TRUE(below('g'));
    EXPECT_TRUE(below('j'));
    EXPECT_FALSE(below('H'));
}

} // namespace
