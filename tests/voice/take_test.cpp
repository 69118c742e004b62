// The take-processing chain: what it keeps of a spoken take, what it refuses and why, and its
// compander and resampler against the tools that make the built-in clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "kit/voice/take.h"
#include "kit/worx/voc_read.h"

namespace {

using namespace kit::voice;
constexpr double pi = 3.14159265358979323846;

// A word-like sound: harmonics of `hz` under a rising and falling envelope, `seconds` long.
std::vector<float> word(int rate, double seconds, double hz, double level) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const double envelope = std::sin(pi * t / seconds);
        double v = 0;
        for (int h = 1; h <= 4; ++h)
            v += std::sin(2 * pi * hz * h * t) / h;
        s[i] = float(level * envelope * v / 2.1);
    }
    return s;
}

// Room noise at `level` (rms) around the sound: `before` and `after` seconds of it.
std::vector<float> in_room(std::vector<float> sound, int rate, double before, double after,
                           double level) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, level);
    std::vector<float> s(size_t(before * rate), 0.0f);
    s.insert(s.end(), sound.begin(), sound.end());
    s.resize(s.size() + size_t(after * rate), 0.0f);
    for (float& v : s)
        v += float(noise(random));
    return s;
}

TEST(Take, KeepsTheWordsTrimmedAndLevelledAsTheBuiltInClips) {
    const int rates[] = {48000, 44100, 16000};
    for (int rate : rates) {
        SCOPED_TRACE(rate);
        const std::vector<float> take = in_room(word(rate, 0.6, 220, 0.1), rate, 0.8, 1.2, 0.001);
        const Take t = process_take(take.data(), take.size(), rate);
        ASSERT_EQ(t.verdict, Verdict::kept);
        std::vector<uint8_t> samples;
        uint32_t voc_rate = 0;
        ASSERT_TRUE(kit::read_voc(t.voc, samples, voc_rate));
        EXPECT_EQ(voc_rate, 12048u);
        EXPECT_EQ(t.voc[26 + 4], 173); // the time constant the built-in clips carry
        // the word, its 10 ms before and 40 ms after, 30 ms of silence at both ends: the room's
        // 2 s of noise are gone, give or take the envelope's quiet edges
        EXPECT_NEAR(t.seconds, 0.6 + 0.05 + 0.06, 0.08);
        EXPECT_EQ(samples.size(), size_t(std::lround(t.seconds * 12048)));
        int peak = 0;
        for (uint8_t s : samples)
            peak = std::max(peak, std::abs(int(s) - 128));
        EXPECT_NEAR(peak, 113, 1);       // −1 dBFS of 127
        for (size_t i = 0; i < 361; ++i) // the 30 ms pads are silence
            ASSERT_EQ(samples[i], 128) << i;
        EXPECT_EQ(samples.back(), 128);
    }
}

TEST(Take, RefusesWhatIsNoTakeAndSaysWhy) {
    const int rate = 48000;
    std::vector<float> ramble;
    for (int k = 0; k < 14; ++k) { // ten seconds of words with short breaths between them
        const std::vector<float> w = word(rate, 0.6, 180 + 10 * k, 0.3);
        ramble.insert(ramble.end(), w.begin(), w.end());
        ramble.resize(ramble.size() + size_t(0.12 * rate), 0.0f);
    }
    std::vector<float> loud = word(rate, 0.6, 220, 3.0);
    for (float& v : loud)
        v = std::clamp(v, -1.0f, 1.0f);
    const struct {
        const char* what;
        std::vector<float> take;
        Verdict verdict;
    } cases[] = {
        {"digital silence", std::vector<float>(size_t(2 * rate), 0.0f), Verdict::silence},
        {"a quiet room", in_room({}, rate, 1, 1, 0.003), Verdict::silence},
        {"a whisper under the noise floor", in_room(word(rate, 0.6, 220, 0.001), rate, 1, 1, 0.003),
         Verdict::silence},
        {"a shout that clips", in_room(loud, rate, 0.5, 0.5, 0.001), Verdict::clipped},
        {"a ten-second ramble", in_room(ramble, rate, 0.3, 0.3, 0.001), Verdict::too_long},
        {"nothing at all", {}, Verdict::silence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Take t = process_take(c.take.data(), c.take.size(), rate);
        EXPECT_EQ(t.verdict, c.verdict);
        EXPECT_TRUE(t.voc.empty());
        EXPECT_FALSE(verdict_sentence(t.verdict).empty());
    }
}

// Frame levels (dB, 10 ms frames) of a sound.
std::vector<double> frame_levels(const std::vector<double>& s, int rate) {
    std::vector<double> out;
    const size_t frame = size_t(rate / 100);
    for (size_t at = 0; at + frame <= s.size(); at += frame) {
        double sum = 0;
        for (size_t i = at; i < at + frame; ++i)
            sum += s[i] * s[i];
        out.push_back(10 * std::log10(sum / double(frame) + 1e-20));
    }
    return out;
}

TEST(Take, CompandsAsSoxDoesForTheBuiltInClips) {
    const int rate = 16000;
    // words at several levels, from a whisper to a full voice, with pauses between
    std::vector<double> in;
    for (double level : {0.9, 0.05, 0.3, 0.01}) {
        const std::vector<float> w = word(rate, 0.5, 200, level);
        in.insert(in.end(), w.begin(), w.end());
        in.resize(in.size() + size_t(0.2 * rate), 0.0);
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string raw_in = (dir / "tot1-compand-in.f32").string();
    const std::string raw_out = (dir / "tot1-compand-out.f32").string();
    {
        std::vector<float> f(in.begin(), in.end());
        std::ofstream(raw_in, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), long(f.size() * sizeof(float)));
    }
    const std::string format = "-t f32 -r 16000 -c 1 ";
    const std::string command = std::string(TOT1_SOX) + " -D " + format + raw_in + " " + format +
                                raw_out +
                                " compand 0.005,0.1 6:-70,-70,-50,-26,-20,-11,0,-4 -4 -90 0.005";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<float> sox(in.size());
    std::ifstream(raw_out, std::ios::binary)
        .read(reinterpret_cast<char*>(sox.data()), long(sox.size() * sizeof(float)));
    std::remove(raw_in.c_str());
    std::remove(raw_out.c_str());
    const std::vector<double> ours = frame_levels(compand(in, rate), rate);
    const std::vector<double> theirs = frame_levels({sox.begin(), sox.end()}, rate);
    ASSERT_EQ(ours.size(), theirs.size());
    int compared = 0;
    for (size_t k = 0; k < ours.size(); ++k) {
        if (theirs[k] < -60) continue; // the pauses
        ++compared;
        EXPECT_NEAR(ours[k], theirs[k], 1.5) << "frame " << k;
    }
    EXPECT_GT(compared, 150);
}

TEST(Take, ResamplesWithinTheBandAndDropsWhatLiesAbove) {
    const struct {
        int from;
        double hz;
        double gain;
    } cases[] = {
        {48000, 1000, 1.0}, {44100, 4000, 1.0}, {16000, 300, 1.0}, // kept
        {48000, 7000, 0.0}, {44100, 9000, 0.0},                    // above 6024 Hz: removed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " Hz, a tone of " + std::to_string(c.hz));
        std::vector<double> in(size_t(c.from));
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5 * std::sin(2 * pi * c.hz * double(i) / c.from);
        const std::vector<double> out = resample(in, c.from, 12048);
        EXPECT_NEAR(double(out.size()), 12048, 1);
        double sum = 0;
        for (size_t i = 2000; i < 10000; ++i)
            sum += out[i] * out[i];
        const double amplitude = std::sqrt(2 * sum / 8000);
        EXPECT_NEAR(amplitude, 0.5 * c.gain, 0.005);
    }
}

} // namespace
