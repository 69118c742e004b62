// Screen transitions: the explode effect seen frame by frame on the screen, every pixel copied
// once (measured by the copy time charged), partial cells and clipping, and the plain copy of
// an effect the kit does not have.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "kit/gx/effects.h"
#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "kit/host/host.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

namespace {

std::vector<std::vector<uint8_t>> frames; // every frame the host was given
kit::Host capture;

void grab(const uint8_t* px) { frames.emplace_back(px, px + 640 * 480); }

uint8_t pattern(int x, int y) { return uint8_t((x * 7 + y * 3) % 15 + 1); } // never 0

class Fx : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        capture = kit::host();
        capture.present = grab;
        kit::set_host(&capture);
        frames.clear();
    }

    void make_buffer(int w, int h) {
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, int16_t(w), int16_t(h)), gxSUCCESS);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) vh.pixels[y * w + x] = pattern(x, y);
    }

    GXHEADER vh;
};

// Cells lo..hi of n uncovered after k explode steps from the centre.
std::pair<int, int> span(int n, int k) {
    return {std::max(0, n / 2 - k), std::min(n - 1, n / 2 + k - 1)};
}

TEST_F(Fx, ExplodeGrowsFromTheCentreOneRingAStep) {
    make_buffer(640, 480);
    kit::sleep_ms(100); // past the first display refresh, so that each step is presented
    FXSETDELAY(20);
    FXSETEFFECT(4);
    const uint64_t t0 = kit::now_us();
    ASSERT_EQ(FXVIRTUALDISPLAY(&vh, 0, 0, 0, 0, 639, 479, 1), gxSUCCESS);
    kit::screen_settle();
    // 80 × 60 cells of 8 × 8: the rows are all shown after 30 steps, the columns after 40.
    ASSERT_EQ(frames.size(), 40u);
    for (int k = 1; k <= 40; ++k) {
        const auto [c1, c2] = span(80, k);
        const auto [r1, r2] = span(60, k);
        const std::vector<uint8_t>& f = frames[k - 1];
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool shown = x / 8 >= c1 && x / 8 <= c2 && y / 8 >= r1 && y / 8 <= r2;
                ASSERT_EQ(f[y * 640 + x], shown ? pattern(x, y) : 0)
                    << "step " << k << " at " << x << "," << y;
            }
    }
    // Each pixel copied exactly once: the charged copy time is one screen's worth, plus the
    // pause after each step.
    EXPECT_EQ(kit::now_us() - t0, uint64_t(640 * 480 * kit::pace_copy_us_per_pixel) + 40 * 20000);
}

TEST_F(Fx, PartialCellsAndNothingOutsideTheArea) {
    make_buffer(300, 200);
    FXSETEFFECT(4);
    FXSETGRAIN(8, 8, 1);
    // 253 columns wide; only 197 of the 228 rows asked for exist in the buffer below row 3.
    ASSERT_EQ(FXVIRTUALDISPLAY(&vh, 7, 3, 101, 50, 353, 277, 1), gxSUCCESS);
    kit::screen_settle();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 101 && x <= 353 && y >= 50 && y <= 246;
            ASSERT_EQ(headless::pixel(x, y), inside ? pattern(x - 94, y - 47) : 0)
                << x << "," << y;
        }
    EXPECT_EQ(kit::now_us(), uint64_t(253 * 197 * kit::pace_copy_us_per_pixel));
}

TEST_F(Fx, ExplodeStepsCoverEveryCellOnceFromTheMiddle) {
    struct Case {
        int cols, rows;
        std::set<std::pair<int, int>> first;
    };
    const Case cases[] = {
        {80, 60, {{39, 29}, {40, 29}, {39, 30}, {40, 30}}},
        {5, 3, {{2, 1}}},
        {1, 1, {{0, 0}}},
        {4, 9, {{1, 4}, {2, 4}}},
        {7, 2, {{3, 0}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        const kit::gx::Steps steps = kit::gx::explode_steps(c.cols, c.rows, 1);
        EXPECT_EQ(int(steps.size()), std::max((c.cols + 1) / 2, (c.rows + 1) / 2));
        std::set<std::pair<int, int>> seen, first;
        for (const auto& cell : steps.at(0)) first.insert({cell.col, cell.row});
        EXPECT_EQ(first, c.first);
        for (const auto& step : steps) {
            EXPECT_FALSE(step.empty());
            for (const auto& cell : step) {
                ASSERT_TRUE(cell.col >= 0 && cell.col < c.cols && cell.row >= 0 &&
                            cell.row < c.rows);
                EXPECT_TRUE(seen.insert({cell.col, cell.row}).second) << "cell shown twice";
            }
        }
        EXPECT_EQ(int(seen.size()), c.cols * c.rows);
    }
}

TEST_F(Fx, UnknownEffectIsAPlainCopy) {
    make_buffer(640, 480);
    kit::sleep_ms(100);
    FXSETDELAY(20);
    FXSETEFFECT(77);
    ASSERT_EQ(FXVIRTUALDISPLAY(&vh, 0, 0, 0, 0, 639, 479, 1), gxSUCCESS);
    kit::screen_settle();
    ASSERT_EQ(frames.size(), 1u);
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(frames[0][i], pattern(i % 640, i / 640));
}

} // namespace
