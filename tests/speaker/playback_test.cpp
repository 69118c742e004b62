// The clip player's playback on the PC model: the keyboard stop and everything put back, the
// speed and level settings, packed and multi-block clips, damaged blocks, and how like its
// source the sound is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/host/headless/headless.h"
#include "kit/pc/pc.h"
#include "kit/speaker/speaker.h"
#include "speaker/speaker.h"
#include "tests/speaker/measure.h"
#include "tests/speaker/player_run.h"

namespace {

using namespace speaker_test;

const kit::PcProfile* const machines[] = {&kit::pc_profile_xt(), &kit::pc_profile_at(),
                                          &kit::pc_profile_fast()};

// Everything the player changes is as the machine had it at power-on.
void expect_restored() {
    EXPECT_EQ(getvect(9), kit::pc_bios_vector(9));
    EXPECT_EQ(getvect(0x1C), kit::pc_bios_vector(0x1C));
    EXPECT_EQ(inportb(0x21), 0xB8);
    EXPECT_EQ(inportb(0x61), 0x30);
    EXPECT_EQ(loopbranch[0], 0xE9);
    EXPECT_EQ(looppatch, nullptr);
}

double cycles_per_pass(uint32_t rate) {
    return double(kit::pc_profile().cpu_hz) / (2.0 * rate);
}

// Machine time at which the loop made its first write when the whole clip played.
uint64_t playback_start(LoadImage& image, const kit::PcProfile& profile, uint32_t passes) {
    power_on(image, profile);
    run_player();
    return loop_span(passes).first;
}

// The loop ends after the pass the key falls in (the 16-bit loop after the next pass that moves
// on); the handlers and the restoring take the rest.
TEST(KeyStop, AKeyStopsPlaybackWithinAFewPeriods) {
    Clip clip;
    clip.samples = voice_like(1.0);
    const uint32_t passes = 2 * uint32_t(clip.samples.size());
    for (const kit::PcProfile* profile : machines) {
        LoadImage image(block_of(clip));
        const uint64_t start = playback_start(image, *profile, passes);
        double worst = 0;
        for (double at : {0.0, 0.3, 0.95}) {
            for (uint8_t scan : {uint8_t(0x1E), uint8_t(0x9E)}) { // a press; a held key let go
                SCOPED_TRACE(testing::Message()
                             << profile->name << " at " << at << " scan " << int(scan));
                LoadImage fresh(block_of(clip));
                power_on(fresh, *profile);
                const uint64_t key = start + uint64_t(at * profile->cpu_hz);
                kit::pc_key_at(double(key) * 1e6 / profile->cpu_hz, scan);
                ASSERT_EQ(run_player(), 0);
                const auto& w = kit::pc_port61_writes();
                const double period = cycles_per_pass(12048);
                const double loop_end = (double(w[w.size() - 2].cycle) - double(key)) / period;
                const double silent = (double(w.back().cycle) - double(key)) / period;
                const double handler = (profile->interrupt + profile->bios_keyboard) / period;
                EXPECT_LE(loop_end, 2.0 + handler);
                EXPECT_LE(silent, 8.0);
                worst = std::max(worst, silent);
                expect_restored();
                EXPECT_EQ(kit::pc_bios_keys(), scan & 0x80 ? 0 : 1); // the press reached the BIOS
            }
        }
        RecordProperty(std::string(profile->name) + "_stop_periods", std::to_string(worst));
    }
}

TEST(KeyStop, KeysDuringTheMeasurementsDoNotStop) {
    Clip clip;
    clip.samples = voice_like(0.5);
    const uint32_t passes = 2 * uint32_t(clip.samples.size());
    LoadImage image(block_of(clip));
    power_on(image, kit::pc_profile_fast());
    kit::pc_key_at(60000, 0x1E); // during the calibration
    kit::pc_key_at(90000, 0x9E);
    ASSERT_EQ(run_player(), 0);
    const Span span = loop_span(passes);
    EXPECT_NEAR(seconds(span.last - span.first), 0.5, 0.01); // the whole clip
    EXPECT_EQ(kit::pc_bios_keys(), 1);
    expect_restored();
}

TEST(Settings, SpeedScalesThePeriod) {
    struct Case {
        uint16_t speed;
        double length; // against the recorded length
    };
    const Case cases[] = {{100, 1.0}, {0, 2.0}, {9, 2.0}, {50, 1.5}, {150, 0.75}, {209, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Clip clip;
        clip.samples = voice_like(0.8);
        clip.speed = c.speed;
        LoadImage image(block_of(clip));
        power_on(image, kit::pc_profile_fast());
        ASSERT_EQ(run_player(), 0);
        const Span span = loop_span(2 * uint32_t(clip.samples.size()));
        EXPECT_NEAR(seconds(span.last - span.first) / 0.8, c.length, 0.01 * c.length);
    }
}

TEST(Settings, LevelZeroIsSilent) {
    Clip clip;
    clip.samples = voice_like(0.5);
    clip.level = 0;
    LoadImage image(block_of(clip));
    power_on(image, kit::pc_profile_fast());
    ASSERT_EQ(run_player(), 0);
    const Span span = loop_span(2 * uint32_t(clip.samples.size()));
    const size_t from = size_t(seconds(span.first) * 48000) + 2400;
    EXPECT_LT(rms(headless::audio(), from, from + 14400), 50); // −52 dB of full scale
}

TEST(Clips, PackedAndMultiBlockClipsPlayEverySample) {
    struct Case {
        const char* name;
        uint32_t samples, rate;
        bool packed;
        uint32_t played;
    };
    const Case cases[] = {
        {"packed", 6000, 12048, true, 12000},
        {"two blocks", 70000, 22050, false, 65535 + 70000 - 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clip clip;
        clip.samples = voice_like(double(c.samples) / c.rate, c.rate);
        clip.rate = c.rate;
        clip.packed = c.packed;
        LoadImage image(block_of(clip), c.packed ? c.samples + 16 : 0);
        power_on(image, kit::pc_profile_fast());
        ASSERT_EQ(run_player(), 0);
        const uint32_t passes = c.played * (c.rate > 15000 ? 1 : 2);
        const Span span = loop_span(passes);
        EXPECT_NEAR(seconds(span.last - span.first) * c.rate / c.played, 1.0, 0.01);
        EXPECT_GT(kit::pc_port61_writes().size(), 2 * size_t(passes) + 20); // the measurements too
    }
}

// Damaged headers: the player ends in bounded time, having read only its own memory (the
// image is allocated to its exact size), and puts everything back.
TEST(Damaged, BlocksEndAndRestoreEverything) {
    struct Case {
        const char* name;
        size_t offset; // header field to spoil
        int bytes;
        uint32_t value;
    };
    const Case cases[] = {
        {"samplecount too large", 8, 4, 0xFFFFFFF0},
        {"samplecount 2 MB", 8, 4, 2000000},
        {"samplecount 0", 8, 4, 0},
        {"samplerate 0", 20, 4, 0},
        {"samplerate 65535", 20, 4, 65535},
        {"speed 250", 120, 2, 250},
        {"level 65535", 122, 2, 65535},
        {"packed, samplecount too large", 8, 4, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clip clip;
        clip.samples = voice_like(0.1);
        clip.packed = std::string(c.name).rfind("packed", 0) == 0;
        std::vector<uint8_t> block = block_of(clip);
        for (int k = 0; k < c.bytes; ++k)
            block[c.offset + size_t(k)] = uint8_t(c.value >> (8 * k));
        LoadImage image(block);
        power_on(image, kit::pc_profile_fast());
        ASSERT_EQ(run_player(), 0);
        EXPECT_LT(kit::pc_time_us(), 120e6);
        expect_restored();
    }
}

// The sound against its source held at each sample and put through the same speaker band.
TEST(Likeness, SoundFollowsTheSource) {
    struct Case {
        const kit::PcProfile& profile;
        uint16_t level;
        double correlation; // at least, in magnitude
    };
    const Case cases[] = {
        {kit::pc_profile_fast(), 100, 0.95},
        {kit::pc_profile_fast(), 200, 0.6},
        {kit::pc_profile_at(), 100, 0.9},
        {kit::pc_profile_xt(), 100, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile.name << " level " << c.level);
        Clip clip;
        clip.samples = voice_like(0.6);
        clip.level = c.level;
        LoadImage image(block_of(clip));
        power_on(image, c.profile);
        ASSERT_EQ(run_player(), 0);
        // The samples played (10 bytes in, the last 10 from the guard), each from the machine
        // time its first pass began.
        std::vector<uint8_t> played(clip.samples.begin() + 10, clip.samples.end());
        played.insert(played.end(), 10, 128);
        const auto& w = kit::pc_port61_writes();
        const size_t first = w.size() - 1 - 4 * played.size();
        std::vector<double> starts;
        for (size_t k = 0; k < played.size(); ++k)
            starts.push_back(seconds(w[first + 4 * k].cycle) * 48000);
        const std::vector<double> reference = speaker_reference(played, starts);
        const Likeness l = likeness(headless::audio(), size_t(starts[0]), reference, 48);
        EXPECT_GE(std::fabs(l.correlation), c.correlation);
        RecordProperty(std::string(c.profile.name) + "_" + std::to_string(c.level),
                       std::to_string(l.correlation) + " r, " + std::to_string(l.snr_db) + " dB");
    }
}

// The speaker adds nothing of its own to what the line does: the captured sound, from power-on
// to the end, is the line's level within each frame through the speaker's band. No step where
// the output starts, no level held once the line is back at rest, no offset: the clicks a clip
// begins and ends with are the line's own steps, as the old machine made them.
TEST(Likeness, SoundIsTheLinesOwnFromPowerOnToTheEnd) {
    Clip clip;
    clip.samples = voice_like(0.4);
    for (const kit::PcProfile* profile : machines) {
        SCOPED_TRACE(profile->name);
        LoadImage image(block_of(clip));
        power_on(image, *profile);
        ASSERT_EQ(run_player(), 0);
        const auto& w = kit::pc_port61_writes();
        std::vector<double> toggles;
        bool high = false;
        for (const kit::PcPortWrite& pw : w)
            if (bool(pw.value & 2) != high) {
                high = !high;
                toggles.push_back(seconds(pw.cycle) * 48000);
            }
        const auto& a = headless::audio();
        const std::vector<double> line = line_sound(toggles, a.size());
        std::vector<int16_t> added(a.size());
        for (size_t i = 0; i < a.size(); ++i)
            added[i] = int16_t(std::lround(a[i] - line[i] * kit::speaker_full_scale));
        const size_t from =
            size_t(seconds(w[w.size() - 1 - 4 * clip.samples.size()].cycle) * 48000);
        const size_t to = size_t(seconds(w[w.size() - 2].cycle) * 48000);
        const ClipPeaks sound = clip_peaks(a, from, to, 960),
                        extra = clip_peaks(added, from, to, 960);
        EXPECT_LT(extra.onset, 0.1 * sound.speech) << "at frame " << extra.onset_at;
        EXPECT_LT(extra.offset, 0.1 * sound.speech) << "at frame " << extra.offset_at;
        EXPECT_LT(std::abs(a.back()), 0.01 * kit::speaker_full_scale); // at rest when it ends
        RecordProperty(std::string(profile->name) + "_clicks",
                       std::to_string(sound.click_ratio()) + " of speech");
    }
}

} // namespace
