// The clip resampler: tones in the pass band keep their level, images and aliases are gone,
// and the output keeps the input's duration.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/worx/resample.h"

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<float> tone(double hz, int rate, int n, double amplitude) {
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = float(amplitude * std::sin(2 * pi * hz * i / rate));
    return s;
}

// Amplitude of the component at `hz` (Goertzel, Hann-windowed) over the middle of the signal.
double amplitude_at(const std::vector<int16_t>& s, double hz, int rate) {
    const size_t from = s.size() / 4, n = s.size() / 2;
    const double w = 2 * pi * hz / rate;
    double re = 0, im = 0, gain = 0;
    for (size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n));
        re += hann * s[from + i] * std::cos(w * double(from + i));
        im += hann * s[from + i] * std::sin(w * double(from + i));
        gain += hann;
    }
    return 2 * std::hypot(re, im) / gain;
}

TEST(Resample, KeepsThePassBandAndRemovesImages) {
    struct Case {
        int in_rate;
        double hz;       // tone in the input
        double keep;     // expected output amplitude, as a fraction of the input's
        double unwanted; // where an image or alias would appear
    };
    const Case cases[] = {
        {12048, 1000, 1.0, 12048 - 1000}, // first image of a speech tone
        {12048, 4500, 1.0, 12048 - 4500}, // near the top of the pass band
        {12048, 4500, 1.0, 12048 + 4500},
        {12048, 5950, 0.0,
         12048 - 5950}, // at the clip's Nyquist limit: removed, no image above 6 kHz
        {96000, 30000, 0.0, 48000 - 30000}, // lowering the rate: would alias to 18 kHz
    };
    const double amplitude = 16000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.in_rate);
        const std::vector<int16_t> out =
            kit::resample(tone(c.hz, c.in_rate, c.in_rate, amplitude), c.in_rate, 48000);
        ASSERT_EQ(out.size(), 48000u);
        EXPECT_NEAR(amplitude_at(out, c.hz, 48000) / amplitude, c.keep, 0.01);
        EXPECT_LT(amplitude_at(out, c.unwanted, 48000) / amplitude, 1e-3); // below -60 dB
    }
}

TEST(Resample, OutputCoversTheInputSpanExactly) {
    struct Case {
        int64_t n;
        int in_rate, out_rate;
        int64_t expected;
    };
    const Case cases[] = {
        {12048, 12048, 48000, 48000},
        {1, 12048, 48000, 4},
        {251, 12048, 48000, 1000},
        {252, 12048, 48000, 1004},
        {0, 12048, 48000, 0},
        {44100, 44100, 48000, 48000},
        {3, 96000, 48000, 2},
        // a damaged clip's rate: a kernel some 480,000 samples wide, at 4,000 positions
        {60000, 287244564, 48000, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(kit::resampled_length(c.n, c.in_rate, c.out_rate), c.expected);
        EXPECT_EQ(
            int64_t(kit::resample(std::vector<float>(size_t(c.n), 100.0f), c.in_rate, c.out_rate)
                        .size()),
            c.expected);
    }
}

} // namespace
