// FXPLAYTONE on the headless host: its length on the kit clock, its pitch and level on both
// sound routes, the audio output it holds, and arguments that must stay harmless.
#include <gtest/gtest.h>

#include "kit/audio/mixer.h"
#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "tests/speaker/measure.h"

namespace {

enum class Route { card, speaker };

// Starts the kit as the program does: the card route keeps the audio output, the speaker route
// resets the card and closes it again.
void start_route(Route route, bool audio = true) {
    headless::Options options;
    options.audio = audio;
    headless::start(options);
    StartWorx();
    if (DSPReset() > 0 && route == Route::speaker) DSPClose();
}

struct Tone {
    Route route;
    int16_t hz, ms;
};

class ToneTest : public ::testing::TestWithParam<Tone> {};

TEST_P(ToneTest, SoundsItsPitchForExactlyItsLength) {
    const Tone tone = GetParam();
    start_route(tone.route);
    const uint64_t t0 = headless::now_ms();
    const size_t from = headless::audio().size();
    EXPECT_EQ(FXPLAYTONE(tone.hz, tone.ms), 0);
    EXPECT_EQ(headless::now_ms() - t0, uint64_t(tone.ms));
    const auto& a = headless::audio();
    ASSERT_EQ(a.size() - from, size_t(tone.ms) * 48);
    const size_t begin = from + 48, end = a.size(); // past the first millisecond's transient
    EXPECT_NEAR(speaker_test::dominant_hz(a, begin, end, 100, 5000), tone.hz, tone.hz * 0.01);
    const double level = speaker_test::rms(a, begin, end);
    EXPECT_GT(level, 3000);
    EXPECT_LT(level, 16000);
    EXPECT_EQ(kit::mix_output_open(), tone.route == Route::card); // the speaker lets go
}

INSTANTIATE_TEST_SUITE_P(BothRoutes, ToneTest,
                         ::testing::Values(Tone{Route::speaker, 1200, 50},
                                           Tone{Route::speaker, 1000, 90},
                                           Tone{Route::card, 1200, 50},
                                           Tone{Route::card, 1000, 90}));

// A hint's beeps: tone, pause, tone. Each tone is heard whole, the pause is silent.
TEST(Tones, EachBeepOfAHintIsHeard) {
    for (Route route : {Route::speaker, Route::card}) {
        SCOPED_TRACE(route == Route::card ? "card" : "speaker");
        start_route(route);
        const size_t first = headless::audio().size();
        FXPLAYTONE(1200, 50);
        GXDELAY(450);
        const size_t second = headless::audio().size();
        FXPLAYTONE(1200, 50);
        const auto& a = headless::audio();
        EXPECT_EQ(second - first, route == Route::card ? 500u * 48 : 50u * 48);
        EXPECT_EQ(a.size() - second, 50u * 48);
        EXPECT_GT(speaker_test::tone_amplitude(a, first, first + 2400, 1200), 3000);
        EXPECT_GT(speaker_test::tone_amplitude(a, second, second + 2400, 1200), 3000);
        if (route == Route::card) {
            EXPECT_LT(speaker_test::rms(a, first + 2400 + 960, second), 50); // rung out
        }
    }
}

TEST(Tones, LastTheirTimeWithNoAudioDevice) {
    start_route(Route::speaker, false);
    EXPECT_EQ(FXPLAYTONE(1000, 90), 0);
    EXPECT_EQ(headless::now_ms(), 90u);
    EXPECT_TRUE(headless::audio().empty());
    EXPECT_FALSE(kit::mix_output_open());
}

struct OddTone {
    int16_t hz, ms;
    double max_rms; // from 20 ms on, when the click of the start has died away; 0: silence
};

TEST(Tones, OddArgumentsAreHarmless) {
    const OddTone cases[] = {
        {1200, 0, 0},   {1200, -5, 0},   {0, 50, 0},       {-100, 50, 0},
        {1, 40, 16000}, {19, 40, 16000}, {30000, 50, 200}, {32767, 50, 200},
    };
    for (const OddTone& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, " << c.ms << " ms");
        start_route(Route::speaker);
        EXPECT_EQ(FXPLAYTONE(c.hz, c.ms), 0);
        const size_t ms = c.ms > 0 ? size_t(c.ms) : 0;
        EXPECT_EQ(headless::now_ms(), ms);
        const auto& a = headless::audio();
        EXPECT_EQ(a.size(), ms * 48);
        if (c.max_rms == 0) {
            EXPECT_EQ(speaker_test::rms(a, 0, a.size()), 0);
        } else {
            EXPECT_LE(speaker_test::rms(a, 960, a.size()), c.max_rms);
        }
    }
}

} // namespace
