// Lines: Bresenham's points with both ends, one pixel for each step along the longer axis and
// none off the ideal line by more than half a pixel, the same points when clipped, widths, and
// the pacing of lines drawn on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"
#include "tests/gx/gx_test_util.h"

using gxtest::at;

namespace {

class Line : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        GRSETCOLOR(4);
        GRSETVIRTUAL(1);
    }

    // A w×h buffer cleared to 9, made the drawing target.
    void target(GXHEADER& vh, int w, int h) {
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, int16_t(w), int16_t(h)), gxSUCCESS);
        GXCLEARVIRTUAL(&vh, 9);
        GRSETACTIVEVIRTUAL(&vh);
    }
};

struct Seg {
    int x1, y1, x2, y2;
};

TEST_F(Line, OnePixelLinesFollowTheIdealLine) {
    const Seg segs[] = {{3, 4, 3, 4},   {2, 5, 37, 5}, {30, 2, 30, 27}, {1, 1, 28, 28},
                        {38, 2, 4, 19}, {5, 27, 9, 1}, {36, 28, 3, 24}, {20, 3, 21, 26},
                        {0, 0, 39, 29}, {39, 0, 0, 29}};
    GXHEADER vh;
    target(vh, 40, 30);
    GRSETLINESTYLE(0xFFFF, 1);
    for (const Seg& s : segs) {
        SCOPED_TRACE(::testing::Message() << s.x1 << "," << s.y1 << "-" << s.x2 << "," << s.y2);
        GXCLEARVIRTUAL(&vh, 9);
        ASSERT_EQ(GRDRAWLINE(s.x1, s.y1, s.x2, s.y2), gxSUCCESS);
        EXPECT_EQ(at(vh, s.x1, s.y1), 4);
        EXPECT_EQ(at(vh, s.x2, s.y2), 4);
        const bool steep = std::abs(s.y2 - s.y1) > std::abs(s.x2 - s.x1);
        const int lo = steep ? std::min(s.y1, s.y2) : std::min(s.x1, s.x2);
        const int hi = steep ? std::max(s.y1, s.y2) : std::max(s.x1, s.x2);
        int count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                if (at(vh, x, y) == 9) continue;
                ASSERT_EQ(at(vh, x, y), 4);
                ++count;
                const int major = steep ? y : x, minor = steep ? x : y;
                ASSERT_TRUE(major >= lo && major <= hi) << x << "," << y;
                // Where the ideal line crosses this column (or row).
                const double t = hi == lo ? 0
                                          : double(major - (steep ? s.y1 : s.x1)) /
                                                (steep ? s.y2 - s.y1 : s.x2 - s.x1);
                const double ideal = steep ? s.x1 + t * (s.x2 - s.x1) : s.y1 + t * (s.y2 - s.y1);
                ASSERT_LE(std::abs(minor - ideal), 0.5) << x << "," << y;
            }
        EXPECT_EQ(count, hi - lo + 1); // one pixel per step along the longer axis
    }
}

TEST_F(Line, ClippedLinesKeepTheirPoints) {
    // Each segment drawn into a small buffer shows exactly the part of the same segment drawn
    // into a buffer large enough to hold it whole.
    const Seg segs[] = {{-30, -20, 70, 50},  {-100, 15, 140, 15}, {45, -5, -8, 40},
                        {10, -300, 12, 400}, {-50, -50, -10, -2}, {-32768, 10, 32767, 20}};
    GXHEADER small, big;
    target(big, 400, 300);
    target(small, 40, 30);
    GRSETLINESTYLE(0xFFFF, 1);
    for (const Seg& s : segs) {
        SCOPED_TRACE(::testing::Message() << s.x1 << "," << s.y1 << "-" << s.x2 << "," << s.y2);
        GXCLEARVIRTUAL(&small, 9);
        GRSETACTIVEVIRTUAL(&small);
        ASSERT_EQ(GRDRAWLINE(s.x1, s.y1, s.x2, s.y2), gxSUCCESS);
        const bool fits_big = std::abs(s.x1) < 150 && std::abs(s.x2) < 150;
        if (!fits_big) { // ends at the far limits: the ideal line crosses the buffer at y 15.0
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(at(small, x, y), y == 15 ? 4 : 9);
            continue;
        }
        GXCLEARVIRTUAL(&big, 9);
        GRSETACTIVEVIRTUAL(&big);
        GRDRAWLINE(int16_t(s.x1 + 150), int16_t(s.y1 + 150), int16_t(s.x2 + 150),
                   int16_t(s.y2 + 150));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(at(small, x, y), at(big, x + 150, y + 150));
    }
}

TEST_F(Line, WideLinesSpreadAcrossTheLine) {
    GXHEADER vh;
    target(vh, 40, 30);
    GRSETLINESTYLE(0xFFFF, 4);
    GRDRAWLINE(5, 10, 30, 10);  // rows 9..12
    GRDRAWLINE(20, 15, 20, 28); // columns 19..22
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool across = x >= 5 && x <= 30 && y >= 9 && y <= 12;
            const bool down = x >= 19 && x <= 22 && y >= 15 && y <= 28;
            ASSERT_EQ(at(vh, x, y), across || down ? 4 : 9) << x << "," << y;
        }
}

TEST_F(Line, ScreenLinesArePacedBufferLinesAreNot) {
    GXHEADER vh;
    target(vh, 640, 480);
    GRSETLINESTYLE(0xFFFF, 1);
    GRDRAWLINE(0, 0, 639, 300);
    kit::screen_settle();
    EXPECT_EQ(kit::now_us(), 0u);
    GRSETVIRTUAL(0);
    GRDRAWLINE(0, 0, 639, 300);
    EXPECT_EQ(headless::pixel(639, 300), 4);
    kit::screen_settle();
    // A line pixel costs as much as eight pixels of a solid fill.
    EXPECT_EQ(kit::now_us(), uint64_t(640 * 8 * kit::pace_fill_us_per_pixel));
}

} // namespace
