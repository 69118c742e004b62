// Display modes, work buffers and the memory budget, rectangles, plain copies, and the pacing of
// screen writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "kit/mem/budget.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"
#include "tests/gx/gx_test_util.h"

using gxtest::at;

namespace {

// Tests compare the clock and the used budget with plain zero, so each one needs the host started
// afresh before it.
class Gx : public ::testing::Test {
  protected:
    void SetUp() override { headless::start(); }
};

TEST_F(Gx, DisplayModes) {
    // An unsupported display type must be refused without opening a window as a side effect.
    EXPECT_EQ(GXSETDISPLAY(5), gxERR_DISPLAY);
    EXPECT_FALSE(headless::display_open());
    EXPECT_EQ(GXSETDISPLAY(gxVGA_12), gxSUCCESS);
    EXPECT_TRUE(headless::display_open());
    // Writes a non-zero colour straight into screen memory, so that the zeros read afterwards
    // prove that GXSETMODE(1) clears the screen.
    std::memset(kit::screen_pixels(), 9, 640 * 480);
    EXPECT_EQ(GXSETMODE(1), gxSUCCESS);
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(headless::pixels()[i], 0) << i;
    EXPECT_EQ(GXSETMODE(0), gxSUCCESS);
    EXPECT_FALSE(headless::display_open());
    EXPECT_EQ(GXSETMODE(1), gxSUCCESS); // graphics again reopens the window
    EXPECT_TRUE(headless::display_open());
    EXPECT_EQ(GXGETPAGE(), 0);
}

TEST_F(Gx, NoDisplayIsReported) {
    // Starts the host again, this time without a display, in place of the one from SetUp.
    headless::start({.display = false});
    EXPECT_EQ(GXSETDISPLAY(gxVGA_12), gxERR_DISPLAY);
    EXPECT_EQ(GXSETMODE(1), gxERR_DISPLAY);
}

TEST_F(Gx, BuffersChargeTheBudgetAndGiveItBack) {
    const uint32_t before = kit::budget_used();
    GXHEADER vh;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 640, 480), gxSUCCESS);
    // The charge is whatever planar_bytes gives for the size, although the pixels themselves are
    // addressed one byte each.
    EXPECT_EQ(kit::budget_used() - before, kit::planar_bytes(640, 480));
    EXPECT_EQ(at(vh, 639, 479), 0);
    EXPECT_EQ(GXDESTROYVIRTUAL(&vh), gxSUCCESS);
    EXPECT_EQ(kit::budget_used(), before);
    EXPECT_EQ(vh.pixels, nullptr);
    EXPECT_NE(GXDESTROYVIRTUAL(&vh), gxSUCCESS); // already freed: an error, not a crash

    // One byte too little for the full buffer. The refused call must also reset the header and
    // charge nothing, while a buffer one row shorter still fits.
    kit::budget_set_limit(before + kit::planar_bytes(640, 480) - 1);
    EXPECT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 640, 480), gxERR_NOMEM);
    EXPECT_EQ(vh.pixels, nullptr);
    EXPECT_EQ(vh.width, 0);
    EXPECT_EQ(kit::budget_used(), before);
    EXPECT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 640, 479), gxSUCCESS);
}

TEST_F(Gx, BadBufferArguments) {
    struct Case {
        int16_t memory, type, w, h;
    };
    // The rows vary the memory kind, the type, the width and the height in turn. A new header in
    // each pass keeps one case from affecting the next.
    for (Case c : {Case{1, 7, 10, 10}, Case{0, 5, 10, 10}, Case{0, 7, 0, 10}, Case{0, 7, 10, -4}}) {
        GXHEADER vh;
        EXPECT_EQ(GXCREATEVIRTUAL(c.memory, &vh, c.type, c.w, c.h), gxERR_BADARG);
        EXPECT_EQ(vh.pixels, nullptr);
    }
    EXPECT_EQ(kit::budget_used(), 0u);
}

// The colour a rectangle leaves at (x, y): outline bands `w` wide inside the edges in the line
// colour, the rest of the inside in the fill colour.
int expected_rect_pixel(int x, int y, int x1, int y1, int x2, int y2, int mode, int w) {
    // Corners may come in either order, so they are sorted first.
    const int lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2),
              hy = std::max(y1, y2);
    if (x < lx || x > hx || y < ly || y > hy) return 9;
    // Bands are measured from the true edges, not from the clipped ones. When the rectangle is too
    // small they meet: (8,8)-(13,12) with width 4 has columns 8..11 and 10..13 as outline, leaving
    // no inside.
    const bool band = x < lx + w || x > hx - w || y < ly + w || y > hy - w;
    // Bit 1 of the mode draws the outline and bit 2 the fill. In mode 2 the band falls through and
    // takes the fill colour, so the fill reaches the edges.
    if (band && (mode & 1)) return 4;
    return (mode & 2) ? 14 : 9;
}

TEST_F(Gx, RectangleModesWidthsAndClipping) {
    struct Case {
        int x1, y1, x2, y2, mode, width;
    };
    // Besides the three modes, these cover swapped corners, wide outlines, clipping at each side,
    // a rectangle with no room for an inside, and one wholly outside the 40 by 30 buffer, which
    // still returns success.
    const Case cases[] = {
        {5, 6, 30, 20, 1, 1},     {5, 6, 30, 20, 2, 1},   {5, 6, 30, 20, 3, 1},
        {30, 20, 5, 6, 3, 1},     {30, 6, 5, 20, 3, 4},   {5, 6, 30, 20, 1, 4},
        {-10, -3, 12, 8, 3, 4},   {20, 15, 60, 50, 3, 4}, {8, 8, 13, 12, 3, 4},
        {-5, -5, 100, 100, 2, 1}, {50, 50, 70, 70, 3, 1},
    };
    GXHEADER vh;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 40, 30), gxSUCCESS);
    GRSETACTIVEVIRTUAL(&vh);
    // Sends drawing to the active buffer; 0 sends it back to the screen.
    GRSETVIRTUAL(1);
    GRSETCOLOR(4);
    GRSETFILLSTYLE(0, 14, 0);
    for (const Case& c : cases) {
        // Colour 9 is neither the line nor the fill colour, so untouched pixels can be told apart.
        GXCLEARVIRTUAL(&vh, 9);
        GRSETLINESTYLE(0xFFFF, int16_t(c.width));
        EXPECT_EQ(GRDRAWRECT(c.x1, c.y1, c.x2, c.y2, c.mode), gxSUCCESS);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(at(vh, x, y),
                          expected_rect_pixel(x, y, c.x1, c.y1, c.x2, c.y2, c.mode, c.width))
                    << "rect " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " mode "
                    << c.mode << " width " << c.width << " at " << x << "," << y;
    }
    // A 4-wide outline on (5,6)-(30,20): columns 5..8 outline, 9 fill.
    GXCLEARVIRTUAL(&vh, 9);
    // Fixed positions and colours, so the result is also checked without the formula in
    // expected_rect_pixel. On the right the outline is columns 27..30.
    GRSETLINESTYLE(0xFFFF, 4);
    GRDRAWRECT(5, 6, 30, 20, 3);
    EXPECT_EQ(at(vh, 8, 12), 4);
    EXPECT_EQ(at(vh, 9, 12), 14);
    EXPECT_EQ(at(vh, 27, 12), 4);
    EXPECT_EQ(at(vh, 26, 12), 14);
    EXPECT_EQ(at(vh, 4, 12), 9);
}

TEST_F(Gx, SquaresAndCircles) {
    GXHEADER vh;
    // An odd size puts (20,20) exactly in the middle, so x and 40 - x are mirror images.
    ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 41, 41), gxSUCCESS);
    GRSETACTIVEVIRTUAL(&vh);
    GRSETVIRTUAL(1);
    GRSETCOLOR(4);
    GRSETFILLSTYLE(0, 14, 0);

    // Size 5 is the distance between the corners, so each side covers 6 pixels.
    EXPECT_EQ(GRDRAWSQUARE(2, 3, 5, 2), gxSUCCESS); // (2,3)-(7,8)
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_EQ(at(vh, x, y), x >= 2 && x <= 7 && y >= 3 && y <= 8 ? 14 : 0);

    struct Case {
        int mode, width;
    };
    for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.mode);
        GXCLEARVIRTUAL(&vh, 0);
        GRSETLINESTYLE(0xFFFF, int16_t(c.width));
        EXPECT_EQ(GRDRAWCIRCLE(20, 20, 10, c.mode), gxSUCCESS);
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                const double d = std::hypot(x - 20, y - 20);
                const uint8_t p = at(vh, x, y);
                ASSERT_EQ(p, at(vh, 40 - x, y)); // symmetric about both axes and the diagonal
                ASSERT_EQ(p, at(vh, x, 40 - y));
                ASSERT_EQ(p, at(vh, y, x));
                const int inside = c.mode == 1 ? 0 : 14;
                // Width 3 on radius 10 leaves a hole of radius 7. In mode 2 the value makes no
                // difference, since both sides of it have the fill colour.
                const int band = 10 - c.width; // radius of the hole inside the outline
                // Pixels within half a pixel of a boundary may round either way, so they are
                // checked for symmetry only. With width 3, distances under 6.5 must be fill and
                // those between 7.5 and 9.5 outline.
                if (d > 10.5) {
                    ASSERT_EQ(p, 0) << x << "," << y;
                } else if (d < band - 0.5) {
                    ASSERT_EQ(p, inside) << x << "," << y;
                } else if (d > band + 0.5 && d < 9.5) {
                    ASSERT_EQ(p, c.mode == 2 ? 14 : 4) << x << "," << y;
                }
            }
        // At width 1 no distance passes the ring test above, as it would have to be both over and
        // under 9.5. These two points check that the outline is there.
        EXPECT_EQ(at(vh, 30, 20), c.mode == 2 ? 14 : 4);
        EXPECT_EQ(at(vh, 20, 10), c.mode == 2 ? 14 : 4);
    }

    // Three one-pixel circles of consecutive radii make the same solid ring as one three wide.
    std::vector<uint8_t> wide(vh.pixels, vh.pixels + 41 * 41);
    // The copy just taken holds the last case of the loop, mode 3 with width 3, so that case has
    // to stay last.
    GXCLEARVIRTUAL(&vh, 0);
    GRSETLINESTYLE(0xFFFF, 1);
    for (int16_t r : {10, 9, 8})
        GRDRAWCIRCLE(20, 20, r, 1);
    GRSETFILLSTYLE(0, 14, 0);
    // Fills the hole of radius 10 - 3 = 7, to match the inside of the wide circle.
    GRDRAWCIRCLE(20, 20, 7, 2);
    EXPECT_TRUE(std::equal(wide.begin(), wide.end(), vh.pixels));

    GXCLEARVIRTUAL(&vh, 0);
    EXPECT_EQ(GRDRAWCIRCLE(2, 38, 10, 3), gxSUCCESS); // mostly outside: clipped
    // (0,40) is about 2.8 from the centre (2,38), so it is inside; (12,38) is the rightmost point
    // of the outline.
    EXPECT_EQ(at(vh, 0, 40), 14);
    EXPECT_EQ(at(vh, 12, 38), 4);
    EXPECT_EQ(GRDRAWCIRCLE(20, 20, -1, 1), gxERR_BADARG);
}

TEST_F(Gx, DrawingIntoAFreedBufferIsRefused) {
    GXHEADER vh;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 10, 10), gxSUCCESS);
    GRSETACTIVEVIRTUAL(&vh);
    GRSETVIRTUAL(1);
    // The buffer is freed while it is still the drawing target; the next draw must notice this and
    // return an error.
    GXDESTROYVIRTUAL(&vh);
    EXPECT_EQ(GRDRAWRECT(0, 0, 9, 9, 2), gxERR_NOTOPEN);
    GRSETVIRTUAL(0);
    GRSETFILLSTYLE(0, 5, 0);
    // No display was set in this test, and drawing to the screen still succeeds. The far corner
    // (9,9) belongs to the rectangle.
    EXPECT_EQ(GRDRAWRECT(0, 0, 9, 9, 2), gxSUCCESS); // the screen
    EXPECT_EQ(headless::pixel(9, 9), 5);
}

// Values run from 1 to 15, so a copied pixel differs from a cleared one. Neighbours differ too,
// (0,0) being 1, (1,0) 8 and (0,1) 4, which shows a copy that is off by one.
uint8_t pattern(int x, int y) {
    return uint8_t((x * 7 + y * 3) % 15 + 1);
}

void fill_pattern(GXHEADER& vh) {
    for (int y = 0; y < vh.height; ++y)
        for (int x = 0; x < vh.width; ++x)
            vh.pixels[y * vh.width + x] = pattern(x, y);
}

TEST_F(Gx, CopyToScreenIsLimitedByTheBuffer) {
    GXHEADER title;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &title, gxVGA_12, 164, 444), gxSUCCESS);
    fill_pattern(title);
    // The target is 162 columns by 445 rows, but the buffer has only 444 rows. The copy therefore
    // stops at row 455, and row 456 stays 0.
    EXPECT_EQ(GXVIRTUALDISPLAY(&title, 0, 0, 241, 12, 402, 456, 0), gxSUCCESS);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 241 && x <= 402 && y >= 12 && y <= 455;
            ASSERT_EQ(headless::pixel(x, y), inside ? pattern(x - 241, y - 12) : 0)
                << x << "," << y;
        }
    }
}

TEST_F(Gx, CopiesIntoAndBetweenBuffers) {
    GXHEADER small, big;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &small, gxVGA_12, 10, 8), gxSUCCESS);
    ASSERT_EQ(GXCREATEVIRTUAL(0, &big, gxVGA_12, 30, 20), gxSUCCESS);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            kit::screen_pixels()[y * 640 + x] = pattern(x, y);

    // Screen (100,50)-(139,79) into small at (4,3): only the 6×5 that fits lands.
    EXPECT_EQ(GXDISPLAYVIRTUAL(100, 50, 139, 79, 0, &small, 4, 3), gxSUCCESS);
    // Small (4,3) receives screen (100,50), hence the offsets 96 and 47.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(at(small, x, y), x >= 4 && y >= 3 ? pattern(x + 96, y + 47) : 0);

    // Buffer to buffer, source rectangle given with swapped corners and larger than the source.
    fill_pattern(small);
    // Sorted and cut to the source, the rectangle is (2,1)-(9,7). From (25,17) the target has room
    // for 5 columns and 3 rows, and (25,17) receives source pixel (2,1).
    EXPECT_EQ(GXVIRTUALVIRTUAL(&small, 50, 40, 2, 1, &big, 25, 17, 0), gxSUCCESS);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(at(big, x, y), x >= 25 && y >= 17 ? pattern(x - 23, y - 16) : 0);

    // To a point left of and above the target: the block is cut on that side.
    GXCLEARVIRTUAL(&big, 0);
    // Source pixel (4,2) lands on (0,0), which leaves 10 - 4 = 6 columns and 8 - 2 = 6 rows.
    EXPECT_EQ(GXVIRTUALVIRTUAL(&small, 0, 0, 9, 7, &big, -4, -2, 0), gxSUCCESS);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(at(big, x, y), x < 6 && y < 6 ? pattern(x + 4, y + 2) : 0);
}

TEST_F(Gx, OnlyScreenWritesArePaced) {
    GXHEADER vh;
    ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, 640, 480), gxSUCCESS);
    GRSETFILLSTYLE(0, 2, 0);
    GRSETACTIVEVIRTUAL(&vh);
    GRSETVIRTUAL(1);
    GRDRAWRECT(0, 0, 639, 479, 2);
    GXVIRTUALVIRTUAL(&vh, 0, 0, 639, 479, &vh, 0, 0, 0);
    // Settling before each reading of the clock brings in time still owed for screen writes, so a
    // charge for the buffer work would show here.
    kit::screen_settle();
    EXPECT_EQ(kit::now_us(), 0u);

    GRSETVIRTUAL(0);
    GRDRAWRECT(0, 0, 639, 479, 2);
    kit::screen_settle();
    const uint64_t fill_us = kit::now_us();
    EXPECT_EQ(fill_us, uint64_t(640 * 480 * kit::pace_fill_us_per_pixel));

    GXVIRTUALDISPLAY(&vh, 0, 0, 0, 0, 639, 479, 0);
    kit::screen_settle();
    // Only the time since the fill is counted, because copies have a rate of their own.
    EXPECT_EQ(kit::now_us() - fill_us, uint64_t(640 * 480 * kit::pace_copy_us_per_pixel));
}

} // namespace
