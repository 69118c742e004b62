// The FM tune on the headless host: loading, playing, stop and resume, looping, volume, and
// tunes that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kit/host/headless/headless.h"
#include "kit/worx/worx.h"
#include "tests/worx/worx_files.h"

namespace {

using worx_test::Note;
using worx_test::rms;
using worx_test::WorxTest;

const std::vector<Note> tune = {{60, 20, 10}, {64, 15, 5}, {67, 30, 20}};

class FmTest : public WorxTest {
  protected:
    void SetUp() override {
        WorxTest::SetUp();
        start_kit(true);
        ASSERT_GT(DSPReset(), 0);
        worx_test::write_bytes("tune.cmf", worx_test::cmf_tune(tune));
    }

    // The captured samples [from, from + n).
    static std::vector<int16_t> slice(size_t from, size_t n) {
        const auto& a = headless::audio();
        return std::vector<int16_t>(a.begin() + long(from), a.begin() + long(from + n));
    }
};

TEST_F(FmTest, TunePlaysInTheBackground) {
    void* seq = GetSequence("TUNE.CMF"); // found whatever the case of the name
    ASSERT_NE(seq, nullptr);
    const size_t start = captured();
    ASSERT_EQ(PlayCMFBlock(seq), 0);
    advance_us(500000);
    EXPECT_GT(rms(start, start + 9600), 1000.0); // first note sounding
}

TEST_F(FmTest, StopSilencesAndContinueResumesWhereItStopped) {
    void* seq = GetSequence("tune.cmf");
    ASSERT_NE(seq, nullptr);
    // Reference: the tune played straight through.
    const uint64_t before = 333375, after = 250000; // whole samples; mid-tick
    size_t start = captured();
    ASSERT_EQ(PlayCMFBlock(seq), 0);
    advance_us(before + after);
    const std::vector<int16_t> straight = slice(start, captured() - start);

    start = captured();
    ASSERT_EQ(PlayCMFBlock(seq), 0); // restarts from the beginning
    advance_us(before);
    const size_t stopped = captured();
    ASSERT_EQ(StopSequence(), 0);
    advance_us(200000);
    EXPECT_EQ(rms(stopped, captured()), 0.0);
    const size_t resumed = captured();
    ASSERT_EQ(ContinueSequence(), 0);
    advance_us(after);

    const size_t head = stopped - start, tail = captured() - resumed;
    ASSERT_EQ(head + tail, straight.size());
    EXPECT_EQ(slice(start, head),
              std::vector<int16_t>(straight.begin(), straight.begin() + long(head)));
    EXPECT_EQ(slice(resumed, tail),
              std::vector<int16_t>(straight.begin() + long(head), straight.end()));
}

TEST_F(FmTest, LoopModeDecidesWhatFollowsTheEnd) {
    const size_t length = size_t(worx_test::cmf_length(tune));
    const size_t window = 12000; // the first note and a little more
    for (int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        void* seq = GetSequence("tune.cmf");
        ASSERT_NE(seq, nullptr);
        SetLoopMode(int16_t(loop));
        const size_t start = captured();
        ASSERT_EQ(PlayCMFBlock(seq), 0);
        advance_us(uint64_t(length + window) * 1000000 / 48000 + 1000);
        if (loop) {
            EXPECT_EQ(slice(start + length, window), slice(start, window)); // seamless restart
        } else {
            EXPECT_EQ(rms(start + length, start + length + window), 0.0);
        }
    }
}

TEST_F(FmTest, TuneKeepsItsTempoWhenTicksAreNotWholeSamples) {
    const std::vector<Note> quick(40,
                                  Note{72, 1, 1}); // 80 ticks at 70 a second: 685.7 samples each
    worx_test::write_bytes("quick.cmf", worx_test::cmf_tune(quick, 70));
    void* seq = GetSequence("quick.cmf");
    ASSERT_NE(seq, nullptr);
    const size_t start = captured();
    ASSERT_EQ(PlayCMFBlock(seq), 0);
    advance_us(1500000);
    const auto& a = headless::audio();
    size_t last = a.size();
    while (last > start && a[last - 1] == 0)
        --last;
    EXPECT_NEAR(double(last - start), worx_test::cmf_length(quick, 70), 4.0);
}

TEST_F(FmTest, VolumeScalesTheTune) {
    void* seq = GetSequence("tune.cmf");
    ASSERT_NE(seq, nullptr);
    std::vector<double> levels;
    for (int16_t v : {15, 7, 0}) {
        SetFMVolume(v, v);
        const size_t start = captured();
        ASSERT_EQ(PlayCMFBlock(seq), 0);
        advance_us(200000);
        levels.push_back(rms(start, captured()));
    }
    EXPECT_GT(levels[0], 1000.0);
    EXPECT_NEAR(levels[1] / levels[0], 7.0 / 15.0, 0.01);
    EXPECT_EQ(levels[2], 0.0);
}

TEST_F(FmTest, TuneTornAtItsEndPlaysWhatItHas) {
    std::vector<uint8_t> torn = worx_test::cmf_tune(tune);
    torn.resize(torn.size() - 6); // the last note-off cut in two, the end of track gone
    worx_test::write_bytes("torn.cmf", torn);
    void* seq = GetSequence("torn.cmf");
    ASSERT_NE(seq, nullptr);
    const size_t start = captured();
    ASSERT_EQ(PlayCMFBlock(seq), 0);
    advance_us(200000);
    EXPECT_GT(rms(start, captured()), 100.0);
}

TEST_F(FmTest, UnplayableTunesAreSilentAndHarmless) {
    worx_test::write_bytes("noise.cmf", std::vector<uint8_t>(300, 0x5a));
    std::vector<uint8_t> cut = worx_test::cmf_tune(tune);
    cut.resize(30); // header cut short
    worx_test::write_bytes("cut.cmf", cut);
    worx_test::write_bytes("still.cmf", worx_test::cmf_tune({})); // no time passes: would spin
    // The player takes an instrument for a note from its channel's program change, with no
    // check: a note on a channel that has had none, or a program number that is not a 7-bit
    // data byte, would have it read outside its instrument table.
    constexpr size_t program = 57; // the program change on channel 0 at the music's start
    std::vector<uint8_t> unset = worx_test::cmf_tune(tune);
    ASSERT_EQ(unset[program], 0xC0);
    unset.erase(unset.begin() + long(program) - 1, unset.begin() + long(program) + 2);
    worx_test::write_bytes("unset.cmf", unset);
    std::vector<uint8_t> wide = worx_test::cmf_tune(tune);
    wide[program + 1] = 0xFE;
    worx_test::write_bytes("wide.cmf", wide);
    for (const char* name :
         {"missing.cmf", "noise.cmf", "cut.cmf", "still.cmf", "unset.cmf", "wide.cmf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetSequence(name), nullptr);
    }
    // The tunes with which the fuzzer found a fault, among them music that the player's own
    // reading (it skips neither a meta event's data nor a note-off's data bytes) brings round to
    // its start, or holds on its last byte, with no time passing: it would read for ever; and
    // one whose remarks run to the end of the file, after which the music is never read.
    for (const auto& found : std::filesystem::directory_iterator(TOT1_FUZZ_FOUND "/cmf")) {
        SCOPED_TRACE(found.path().filename().string());
        std::filesystem::copy_file(found.path(), "found.cmf",
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(GetSequence("found.cmf"), nullptr);
    }
    int foreign = 0;
    EXPECT_NE(PlayCMFBlock(nullptr), 0);
    EXPECT_NE(PlayCMFBlock(&foreign), 0);
    EXPECT_EQ(StopSequence(), 0);
    EXPECT_EQ(ContinueSequence(), 0);
    const size_t from = captured();
    advance_us(100000);
    EXPECT_EQ(rms(from, captured()), 0.0);
}

} // namespace
