// The speaker model on the headless host: pulse-width modulation heard as its duty, the
// speaker's band, and steps placed between output frames.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/host/headless/headless.h"
#include "kit/speaker/speaker.h"
#include "tests/speaker/measure.h"

namespace {

const double pi = std::acos(-1.0);

// Opens the speaker on a fresh headless host; its timeline starts at frame 0, which is the
// first captured sample.
void open_speaker() {
    headless::start();
    kit::speaker_open();
    ASSERT_TRUE(kit::speaker_heard());
    ASSERT_EQ(kit::speaker_now(), 0.0);
}

// A square wave of `hz` for `frames` frames from frame 0, then everything heard.
void square(double hz, double frames) {
    const double half = 48000 / hz / 2;
    bool high = true;
    for (double t = 0; t < frames; t += half, high = !high) {
        kit::speaker_level(t, high);
        kit::speaker_pace(t);
    }
    kit::speaker_level(frames, false);
    kit::speaker_close(true);
}

TEST(SpeakerModel, PulseWidthIsHeardAsItsDuty) {
    open_speaker();
    // A 24096 Hz carrier, as the players' loops make it, whose duty follows a 500 Hz sine.
    const double period = 48000.0 / 24096;
    const double frames = 9600;
    for (double t = 0; t < frames; t += period) {
        const double duty = 0.5 + 0.4 * std::sin(2 * pi * 500 * t / 48000);
        kit::speaker_level(t, true);
        kit::speaker_level(t + duty * period, false);
        kit::speaker_pace(t);
    }
    kit::speaker_close(true);
    const auto& a = headless::audio();
    ASSERT_GE(a.size(), size_t(frames));
    const size_t from = 2400, to = size_t(frames);
    const double signal = speaker_test::tone_amplitude(a, from, to, 500);
    EXPECT_NEAR(signal, 0.4 * kit::speaker_full_scale, 0.06 * kit::speaker_full_scale);
    EXPECT_NEAR(speaker_test::dominant_hz(a, from, to, 100, 8000), 500, 5);
    // What is left of the carrier, folded below the output's half rate.
    EXPECT_LT(speaker_test::tone_amplitude(a, from, to, 48000 - 24096), signal * 0.001);
}

struct BandPoint {
    double hz;
    double gain; // of the square's fundamental, against an ideal speaker
    double tolerance;
};

TEST(SpeakerModel, PassesTheBandOfASmallSpeaker) {
    const BandPoint points[] = {
        {60, 0.24, 0.04},   // two octaves below the 120 Hz roll-off
        {120, 0.71, 0.05},  // the roll-off
        {1000, 1.0, 0.05},  // the middle
        {4300, 0.71, 0.05}, // the top
        {8600, 0.06, 0.03}, // an octave above it, falling 24 dB an octave
    };
    for (const BandPoint& p : points) {
        SCOPED_TRACE(p.hz);
        open_speaker();
        const double frames = 48000 * 0.5;
        square(p.hz, frames);
        const double ideal = 4 / pi * 0.5 * kit::speaker_full_scale;
        const double amp =
            speaker_test::tone_amplitude(headless::audio(), 4800, size_t(frames), p.hz);
        EXPECT_NEAR(amp / ideal, p.gain, p.tolerance);
    }
}

// Where a step falls between two frames shows in the sound: a step a fraction of a frame later
// is heard that fraction later.
TEST(SpeakerModel, StepsKeepTimeBetweenFrames) {
    auto centre_of_rise = [](double at) {
        open_speaker();
        kit::speaker_level(at, true);
        kit::speaker_level(at + 480, false);
        kit::speaker_close(true);
        const auto& a = headless::audio();
        double sum = 0, weight = 0;
        for (size_t i = 900; i < 1100; ++i) {
            const double rise = std::max(0.0, double(a[i]) - a[i - 1]);
            sum += rise * double(i);
            weight += rise;
        }
        return sum / weight;
    };
    const double base = centre_of_rise(1000);
    for (double fraction : {0.25, 0.5, 0.8}) {
        SCOPED_TRACE(fraction);
        EXPECT_NEAR(centre_of_rise(1000 + fraction) - base, fraction, 0.02);
    }
}

} // namespace
