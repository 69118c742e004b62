// The virtual clock, the kit's delay and time count, and the pacing of screen writes.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

TEST(Clock, DelayWaitsExactlyAndIgnoresNegativeCounts) {
    headless::start();
    EXPECT_EQ(GXDELAY(1500), 0);
    EXPECT_EQ(headless::now_ms(), 1500u);
    EXPECT_EQ(GXDELAY(0), 0);
    EXPECT_EQ(GXDELAY(-5), 0);
    EXPECT_EQ(headless::now_ms(), 1500u);
    int32_t before = GXGETTIME();
    GXDELAY(250);
    EXPECT_EQ(GXGETTIME() - before, 250);
}

TEST(Clock, IdlePollWaitsOnlyWhenNothingElseTookTime) {
    headless::start();
    kit::idle_poll();
    EXPECT_EQ(headless::now_ms(), 0u);
    kit::idle_poll();
    EXPECT_EQ(headless::now_ms(), 1u);
    for (int k = 0; k < 10; ++k) {
        kit::sleep_ms(5);
        kit::idle_poll(); // the loop did work between polls: no extra wait
    }
    EXPECT_EQ(headless::now_ms(), 51u);
}

TEST(Clock, ScreenWritesArePacedAndPresented) {
    headless::start();
    kit::screen_pixels()[0] = 4;
    kit::screen_changed();
    kit::screen_charge_us(10'000); // under one display frame: owed, not yet waited
    EXPECT_EQ(headless::now_ms(), 0u);
    kit::screen_charge_us(10'000);
    EXPECT_EQ(headless::now_ms(), 20u);
    EXPECT_GE(headless::presents(), 1);
    kit::screen_charge_us(3'000);
    kit::screen_settle();
    EXPECT_EQ(headless::now_ms(), 23u);
}

// A program that spins on a standing clock stops with a failure that says so; one that waits for
// a key that never comes moves the clock and runs on.
TEST(Clock, SpinningOnAStandingClockStopsTheTest) {
    struct Case {
        const char* what;
        std::function<void()> setup, program;
        bool stalls;
    };
    const Case cases[] = {
        {"a key left unread", [] { headless::press(kit::key_space); },
         [] {
             for (;;)
                 kbhit();
         },
         true},
        {"keys answered at each empty poll, read forever",
         [] { headless::on_empty_poll([] { headless::press(kit::key_space); }); },
         [] {
             for (;;)
                 getch();
         },
         true},
        {"a key waited for that never comes", [] {},
         [] {
             for (int k = 0; k < 3'000'000; ++k)
                 kbhit();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::start();
        c.setup();
        std::string error;
        try {
            EXPECT_EQ(headless::run(c.program), headless::returned);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error.find("virtual clock standing still") != std::string::npos, c.stalls)
            << error;
        EXPECT_EQ(headless::now_ms() > 0, !c.stalls);
    }
}

} // namespace
