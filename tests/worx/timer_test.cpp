// The kit's count-down on the virtual clock, and the kit's life cycle with and without an
// audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/audio/mixer.h"
#include "kit/host/headless/headless.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "tests/worx/worx_files.h"

namespace {

using worx_test::WorxTest;

class CountdownTest : public WorxTest {};
class SoundKitTest : public WorxTest {};

// The card route's dodelay: arm, then poll until done.
void dodelay(uint16_t ms) {
    SetRealTime(ms);
    while (!TimerDone()) {
    }
}

// When a delay of `ms` armed at `armed_us` (since StartWorx) must end, in microseconds: at the
// first timer interrupt (every 2048 clocks of 1.193182 MHz) that comes after arming and at or
// after ms × 1193 clocks.
double expected_end_us(double armed_us, int ms) {
    const double tick_s = 2048.0 / 1193182.0;
    const double armed_s = armed_us / 1e6;
    const double due_ticks = (armed_s + ms * 1193.0 / 1193182.0) / tick_s;
    const double k = std::max(std::ceil(due_ticks - 1e-9), std::floor(armed_s / tick_s + 1e-9) + 1);
    return k * tick_s * 1e6;
}

TEST_F(CountdownTest, DelayEndsAtTheFirstTickAtOrAfterItsTime) {
    const int delays[] = {0, 1, 10, 1500};
    const uint64_t offsets[] = {0, 500, 1717,
                                5149}; // at start, mid-tick, just after and just before a tick
    for (int ms : delays) {
        for (uint64_t offset : offsets) {
            SCOPED_TRACE(testing::Message() << ms << " ms armed at " << offset << " us");
            start_kit(false);
            advance_us(offset);
            dodelay(uint16_t(ms));
            EXPECT_NEAR(double(kit::now_us()), expected_end_us(double(offset), ms), 1.0);
        }
    }
}

TEST_F(CountdownTest, BackToBackDelaysKeepTheTickGrid) {
    start_kit(false);
    for (int i = 0; i < 5; ++i)
        dodelay(0);
    // Five zero delays end on five consecutive ticks: the fifth tick from StartWorx.
    EXPECT_NEAR(double(kit::now_us()), std::ceil(5 * 2048e6 / 1193182.0), 1.0);
}

TEST_F(SoundKitTest, NoAudioDeviceMeansNoCard) {
    start_kit(false);
    worx_test::write_voc("a.voc", std::vector<uint8_t>(1000, 200));
    EXPECT_EQ(DSPReset(), -1);
    EXPECT_NE(PlayVOCFile("a.voc", 255), 0);
    EXPECT_EQ(VOCPlaying(), 0);
    EXPECT_EQ(DSPClose(), 0);
    EXPECT_EQ(CloseWorx(), 0);
}

TEST_F(SoundKitTest, ResourceFileIsOptional) {
    start_kit(true);
    worx_test::write_bytes("playtote.rsc", {1, 2, 3});
    EXPECT_EQ(StartResource("PLAYTOTE.RSC"), 0);
    EXPECT_NE(StartResource("OTHER.RSC"), 0);
}

// Adds a constant near full scale, for the clipping check.
void loud_source(int32_t* acc, int frames) {
    for (int i = 0; i < frames; ++i)
        acc[i] += 30000;
}

TEST_F(SoundKitTest, AddedSourcesAreSummedAndClipped) {
    start_kit(true);
    ASSERT_GT(DSPReset(), 0);
    worx_test::write_voc("high.voc", std::vector<uint8_t>(12048, 255));
    worx_test::write_voc("low.voc", std::vector<uint8_t>(12048, 0));
    ASSERT_TRUE(kit::mix_add_source(loud_source));
    ASSERT_TRUE(kit::mix_add_source(loud_source)); // once only
    struct Removal {
        ~Removal() { kit::mix_remove_source(loud_source); }
    } removal;
    struct Case {
        const char* clip;
        int16_t expected;
    };
    for (const Case c : {Case{"high.voc", 32767}, Case{"low.voc", 30000 - 32768}}) {
        SCOPED_TRACE(c.clip);
        const size_t start = captured();
        ASSERT_EQ(PlayVOCFile(c.clip, 255), 0);
        advance_us(100000);
        EXPECT_EQ(headless::audio()[start + 2400], c.expected);
    }
}

} // namespace
