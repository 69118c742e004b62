// The random generator: (n × r) div 32767 for a 15-bit r, n itself only when r is 32767, the
// same sequence for the same seed.
#include <gtest/gtest.h>

#include <vector>

#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"

namespace {

constexpr int draws = 300000;

// The raw 15-bit values: GXGETRANDOM(32767) is r itself.
std::vector<int> raw_sequence(int16_t seed) {
    GXSETRANDOM(seed);
    std::vector<int> r(draws);
    for (int& v : r)
        v = GXGETRANDOM(32767);
    return r;
}

TEST(Random, RangeAndTheRareMaximum) {
    headless::start();
    const std::vector<int> r = raw_sequence(1234);
    int highest = 0, lowest = 32767;
    for (int v : r)
        highest = std::max(highest, v), lowest = std::min(lowest, v);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767); // about nine in 300000 draws

    for (int16_t n : {int16_t(1), int16_t(8), int16_t(9), int16_t(10000)}) {
        SCOPED_TRACE(n);
        GXSETRANDOM(1234);
        std::vector<int> count(n + 1);
        for (int i = 0; i < draws; ++i) {
            const int v = GXGETRANDOM(n);
            ASSERT_EQ(v, n * r[i] / 32767);
            ASSERT_EQ(v == n, r[i] == 32767);
            ++count.at(v);
        }
        if (n <= 9) { // each value below n about equally often
            for (int v = 0; v < n; ++v)
                EXPECT_NEAR(count[v], draws / n, draws / n / 20);
        }
    }
}

TEST(Random, SameSeedSameSequence) {
    headless::start();
    const std::vector<int> a = raw_sequence(7);
    EXPECT_EQ(raw_sequence(7), a);
    EXPECT_NE(raw_sequence(8), a);
    headless::start(); // a fresh process starts from the same state every time
    const int first = GXGETRANDOM(32767);
    headless::start();
    EXPECT_EQ(GXGETRANDOM(32767), first);
}

} // namespace
