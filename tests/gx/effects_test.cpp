// Screen transitions: the explode effect seen frame by frame on the screen, the cell orders of
// the random, spiral and split effects, every pixel copied once (measured by the copy time
// charged), partial cells and clipping, and the plain copy of an effect the kit does not have.
#include <gtest/gtest.h>

#include <cstring>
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

uint8_t pattern(int x, int y) {
    return uint8_t((x * 7 + y * 3) % 15 + 1);
} // never 0

class Fx : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::start();
        headless::on_present(
            [] { frames.emplace_back(headless::pixels(), headless::pixels() + 640 * 480); });
        frames.clear();
    }

    void make_buffer(int w, int h) {
        ASSERT_EQ(GXCREATEVIRTUAL(0, &vh, gxVGA_12, int16_t(w), int16_t(h)), gxSUCCESS);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                vh.pixels[y * w + x] = pattern(x, y);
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
    FXSETGRAIN(8, 8, 1);
    for (auto [effect, direction] : {std::pair{4, 1}, {5, 2}, {8, 2}, {8, 1}, {9, 4}, {9, 2}}) {
        SCOPED_TRACE(::testing::Message() << "effect " << effect << " direction " << direction);
        std::memset(kit::screen_pixels(), 0, 640 * 480);
        kit::screen_settle();
        const uint64_t t0 = kit::now_us();
        FXSETEFFECT(int16_t(effect));
        // 253 columns wide; only 197 of the 228 rows asked for exist in the buffer below row 3.
        ASSERT_EQ(FXVIRTUALDISPLAY(&vh, 7, 3, 101, 50, 353, 277, int16_t(direction)), gxSUCCESS);
        kit::screen_settle();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= 101 && x <= 353 && y >= 50 && y <= 246;
                ASSERT_EQ(headless::pixel(x, y), inside ? pattern(x - 94, y - 47) : 0)
                    << x << "," << y;
            }
        // Fractions of a microsecond are carried from one transition to the next.
        EXPECT_NEAR(double(kit::now_us() - t0), 253 * 197 * kit::pace_copy_us_per_pixel, 1.0);
    }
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
        for (const auto& cell : steps.at(0))
            first.insert({cell.col, cell.row});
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

TEST_F(Fx, EveryEffectCoversEveryCellOnce) {
    for (int effect : {4, 5, 8, 9})
        for (int direction : {1, 2, 3, 4})
            for (auto [cols, rows] : {std::pair{80, 60}, {5, 3}, {1, 1}, {4, 9}, {7, 2}, {1, 6}}) {
                SCOPED_TRACE(::testing::Message() << "effect " << effect << " direction "
                                                  << direction << " " << cols << "x" << rows);
                std::set<std::pair<int, int>> seen;
                for (const auto& step : kit::gx::effect_for(effect)(cols, rows, direction)) {
                    EXPECT_FALSE(step.empty());
                    for (const auto& cell : step) {
                        ASSERT_TRUE(cell.col >= 0 && cell.col < cols && cell.row >= 0 &&
                                    cell.row < rows);
                        ASSERT_TRUE(seen.insert({cell.col, cell.row}).second) << "shown twice";
                    }
                }
                EXPECT_EQ(int(seen.size()), cols * rows);
            }
}

// The cells of the steps in order, one list.
std::vector<std::pair<int, int>> flat(const kit::gx::Steps& steps) {
    std::vector<std::pair<int, int>> cells;
    for (const auto& step : steps)
        for (const auto& c : step)
            cells.push_back({c.col, c.row});
    return cells;
}

TEST_F(Fx, SpiralWalksRingsClockwiseFromTheOutside) {
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        int cols, rows;
        Cells order;
    };
    const Case cases[] = {
        {3, 3, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}},
        {4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}},
        {1, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {3, 1, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flat(kit::gx::spiral_steps(c.cols, c.rows, 2)), c.order);
        Cells reversed(c.order.rbegin(), c.order.rend());
        EXPECT_EQ(flat(kit::gx::spiral_steps(c.cols, c.rows, 1)), reversed);
    }
    // The full screen of 8×8 cells: the outer ring, then the next from its top-left, and the
    // innermost ring (two rows of 22 cells) last, ending at its bottom-left.
    const Cells screen = flat(kit::gx::spiral_steps(80, 60, 2));
    Cells ring;
    for (int c = 0; c < 80; ++c)
        ring.push_back({c, 0});
    for (int r = 1; r < 60; ++r)
        ring.push_back({79, r});
    for (int c = 78; c >= 0; --c)
        ring.push_back({c, 59});
    for (int r = 58; r >= 1; --r)
        ring.push_back({0, r});
    ASSERT_GT(screen.size(), ring.size());
    EXPECT_TRUE(std::equal(ring.begin(), ring.end(), screen.begin()));
    EXPECT_EQ(screen[ring.size()], std::make_pair(1, 1));
    EXPECT_EQ(screen[screen.size() - 44], std::make_pair(29, 29));
    EXPECT_EQ(screen.back(), std::make_pair(29, 30));
}

TEST_F(Fx, SplitOpensFromTheMiddleRowsOutwards) {
    auto rows_of = [](const std::vector<kit::gx::Cell>& step, int cols) {
        std::set<int> rows;
        for (const auto& c : step)
            rows.insert(c.row);
        EXPECT_EQ(int(step.size()), int(rows.size()) * cols); // whole rows
        return rows;
    };
    const kit::gx::Steps screen = kit::gx::split_steps(80, 60, 4);
    ASSERT_EQ(screen.size(), 30u);
    for (int k = 0; k < 30; ++k)
        EXPECT_EQ(rows_of(screen[k], 80), (std::set{29 - k, 30 + k}));
    const kit::gx::Steps odd = kit::gx::split_steps(3, 5, 4);
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(rows_of(odd[0], 3), std::set{2});
    EXPECT_EQ(rows_of(odd[1], 3), (std::set{1, 3}));
    const kit::gx::Steps closing = kit::gx::split_steps(80, 60, 3);
    EXPECT_EQ(rows_of(closing.front(), 80), (std::set{0, 59}));
}

TEST_F(Fx, RandomOrderIsFixedScatteredAndLeavesTheActivitiesDrawsAlone) {
    const auto order = flat(kit::gx::random_steps(80, 60, 2));
    EXPECT_EQ(flat(kit::gx::random_steps(80, 60, 2)), order);
    // The first tenth of the cells is spread over nearly every row and column.
    std::set<int> rows, cols;
    for (size_t i = 0; i < order.size() / 10; ++i)
        rows.insert(order[i].second), cols.insert(order[i].first);
    EXPECT_GT(rows.size(), 50u);
    EXPECT_GT(cols.size(), 70u);

    GXSETRANDOM(77);
    std::vector<int> alone;
    for (int i = 0; i < 20; ++i)
        alone.push_back(GXGETRANDOM(1000));
    make_buffer(640, 480);
    GXSETRANDOM(77);
    std::vector<int> around;
    for (int i = 0; i < 10; ++i)
        around.push_back(GXGETRANDOM(1000));
    FXSETEFFECT(5);
    FXVIRTUALDISPLAY(&vh, 0, 0, 0, 0, 639, 479, 2);
    for (int i = 0; i < 10; ++i)
        around.push_back(GXGETRANDOM(1000));
    EXPECT_EQ(around, alone);
}

TEST_F(Fx, FullScreenTransitionsShowTheirOrderAndTakeTheCopyTime) {
    // Each effect on the whole screen with no pause: presented step by step in its order, and
    // as long as explode, one copy of every pixel.
    make_buffer(640, 480);
    for (auto [effect, direction] : {std::pair{4, 1}, {5, 2}, {8, 2}, {9, 4}}) {
        SCOPED_TRACE(::testing::Message() << "effect " << effect);
        std::memset(kit::screen_pixels(), 0, 640 * 480);
        kit::sleep_ms(100);
        frames.clear();
        const uint64_t t0 = kit::now_us();
        FXSETEFFECT(int16_t(effect));
        ASSERT_EQ(FXVIRTUALDISPLAY(&vh, 0, 0, 0, 0, 639, 479, int16_t(direction)), gxSUCCESS);
        kit::screen_settle();
        EXPECT_NEAR(double(kit::now_us() - t0), 640 * 480 * kit::pace_copy_us_per_pixel, 1.0);
        for (int i = 0; i < 640 * 480; ++i)
            ASSERT_EQ(headless::pixel(i % 640, i / 640), pattern(i % 640, i / 640));
        // Seen as it goes (explode and split present each of their 40 or 30 steps); the first
        // frame shows the first cell and not the last one.
        EXPECT_GE(frames.size(), 30u);
        const auto cells = flat(kit::gx::effect_for(effect)(80, 60, direction));
        const auto [fc, fr] = cells.front();
        const auto [lc, lr] = cells.back();
        EXPECT_EQ(frames.front()[(fr * 8) * 640 + fc * 8], pattern(fc * 8, fr * 8));
        EXPECT_EQ(frames.front()[(lr * 8 + 7) * 640 + lc * 8 + 7], 0);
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
    for (int i = 0; i < 640 * 480; ++i)
        ASSERT_EQ(frames[0][i], pattern(i % 640, i / 640));
}

} // namespace
