// Voice clips on the headless host: exact duration, cutting, volume, and files that must stay
// silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/host/headless/headless.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "tests/worx/worx_files.h"

namespace {

using worx_test::WorxTest;
using worx_test::write_bytes;
using worx_test::write_voc;

class VoiceTest : public WorxTest {
  protected:
    void SetUp() override {
        WorxTest::SetUp();
        start_kit(true);
        ASSERT_GT(DSPReset(), 0);
    }

    // Polls like waitplay; returns the samples pulled between the call and the clip's end.
    static size_t wait_clip(size_t from) {
        while (VOCPlaying()) {
        }
        return captured() - from;
    }
};

// Output samples for n input samples at 12048 Hz: n × 48000 / 12048, rounded up.
size_t out_length(size_t n) {
    return (n * 1000 + 250) / 251;
}

TEST_F(VoiceTest, ClipLastsExactlyItsLength) {
    for (size_t n : {size_t(1), size_t(251), size_t(3000), size_t(12048)}) {
        SCOPED_TRACE(n);
        const size_t len = out_length(n);
        write_voc("clip.voc", std::vector<uint8_t>(n, 200));
        const size_t start = captured();
        ASSERT_EQ(PlayVOCFile("clip.voc", 255), 0);
        EXPECT_NE(VOCPlaying(), 0);
        const size_t pulled = wait_clip(start);
        EXPECT_GE(pulled, len);
        EXPECT_LE(pulled, len + 48); // seen within the next 1 ms poll
        advance_us(10000);
        const auto& a = headless::audio();
        EXPECT_NE(a[start + len - 1], 0);
        for (size_t i = start + len; i < a.size(); ++i)
            ASSERT_EQ(a[i], 0) << "at " << i - start;
    }
    EXPECT_EQ(out_length(12048), 48000u); // a 12048-sample clip lasts one second
}

// A poll sleeps one step of the host while much of the clip is left, and no less, whatever the
// length: 1078 samples play as 4295 output frames, whose length in microseconds, counted in
// 32 bits, would wrap to almost nothing.
TEST_F(VoiceTest, PollWhileTheClipPlaysSleepsAWholeStep) {
    for (size_t n : {size_t(1078), size_t(12048), size_t(60000)}) {
        SCOPED_TRACE(n);
        write_voc("clip.voc", std::vector<uint8_t>(n, 200));
        ASSERT_EQ(PlayVOCFile("clip.voc", 255), 0);
        EXPECT_NE(VOCPlaying(), 0); // the first poll after other work does not sleep
        const uint64_t before = kit::now_us();
        EXPECT_NE(VOCPlaying(), 0);
        EXPECT_EQ(kit::now_us() - before, 1000u);
        wait_clip(captured());
    }
}

TEST_F(VoiceTest, NewClipCutsTheOldOne) {
    write_voc("long.voc", std::vector<uint8_t>(24096, 200));
    write_voc("short.voc", std::vector<uint8_t>(1204, 60));
    ASSERT_EQ(PlayVOCFile("long.voc", 255), 0);
    advance_us(100000);
    const size_t cut = captured();
    ASSERT_EQ(PlayVOCFile("SHORT.VOC", 255), 0); // found whatever the case of the name
    const size_t pulled = wait_clip(cut);
    EXPECT_LE(pulled, out_length(1204) + 48);
    advance_us(100000);
    const auto& a = headless::audio();
    EXPECT_NEAR(a[cut + 2000], (60 - 128) * 256, 8); // the new clip alone, nothing of the old
    for (size_t i = cut + out_length(1204); i < a.size(); ++i)
        ASSERT_EQ(a[i], 0);
}

TEST_F(VoiceTest, VolumeScalesTheDistanceFromMidLevel) {
    struct Case {
        uint8_t sample;
        int16_t volume;
        int expected;
    };
    const Case cases[] = {
        {200, 255, 72 * 256}, {255, 255, 127 * 256}, {0, 255, -128 * 256}, {200, 128, 36 * 256},
        {56, 128, -36 * 256}, {200, 64, 18 * 256},   {200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.sample) << " at volume " << c.volume);
        write_voc("level.voc", std::vector<uint8_t>(2000, c.sample));
        const size_t start = captured();
        ASSERT_EQ(PlayVOCFile("level.voc", c.volume), 0);
        wait_clip(start);
        EXPECT_NEAR(headless::audio()[start + 4000], c.expected, 8);
    }
}

// Valid header, then two sound data blocks of 100 samples each.
std::vector<uint8_t> two_block_voc() {
    std::vector<uint8_t> f = {'C', 'r',  'e',  'a',  't',  'i',  'v',  'e', ' ',
                              'V', 'o',  'i',  'c',  'e',  ' ',  'F',  'i', 'l',
                              'e', 0x1a, 0x1a, 0x00, 0x0a, 0x01, 0x29, 0x11};
    for (int block = 0; block < 2; ++block) {
        f.insert(f.end(), {0x01, 102, 0, 0, 173, 0}); // sound data: 100 samples, time constant 173
        f.insert(f.end(), 100, 200);
    }
    f.push_back(0x00); // terminator
    return f;
}

TEST_F(VoiceTest, MissingOrDamagedClipsAreSilent) {
    write_voc("good.voc", std::vector<uint8_t>(12048, 200));
    std::vector<uint8_t> whole;
    {
        write_voc("whole.voc", std::vector<uint8_t>(4000, 200));
        FILE* f = fopen("whole.voc", "rb");
        whole.resize(8192);
        whole.resize(fread(whole.data(), 1, whole.size(), f));
        fclose(f);
    }
    write_bytes("truncated.voc", std::vector<uint8_t>(whole.begin(), whole.begin() + 600));
    write_bytes("text.voc", {'h', 'e', 'l', 'l', 'o', '\n'});
    write_bytes("empty.voc", {});
    const char* names[] = {"missing.voc", "truncated.voc", "text.voc", "empty.voc"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(PlayVOCFile("good.voc", 255), 0);
        advance_us(50000);
        EXPECT_NE(PlayVOCFile(name, 255), 0);
        EXPECT_EQ(VOCPlaying(), 0); // and the clip before it was cut
        const size_t from = captured();
        advance_us(50000);
        EXPECT_EQ(worx_test::rms(from, captured()), 0.0);
    }
}

TEST_F(VoiceTest, SoundBlocksPlayOneAfterAnother) {
    write_bytes("blocks.voc", two_block_voc());
    const size_t start = captured();
    ASSERT_EQ(PlayVOCFile("blocks.voc", 255), 0);
    const size_t pulled = wait_clip(start);
    EXPECT_GE(pulled, out_length(200));
    EXPECT_LE(pulled, out_length(200) + 48);
    EXPECT_NEAR(headless::audio()[start + out_length(150)], 72 * 256, 8); // in the second block
}

TEST_F(VoiceTest, CloseSilencesEverything) {
    write_voc("good.voc", std::vector<uint8_t>(24096, 200));
    ASSERT_EQ(PlayVOCFile("good.voc", 255), 0);
    advance_us(10000);
    DSPClose();
    EXPECT_EQ(VOCPlaying(), 0);
    ASSERT_GT(DSPReset(), 0);
    const size_t from = captured();
    advance_us(50000);
    EXPECT_EQ(worx_test::rms(from, captured()), 0.0);
}

} // namespace

// An output that stops taking sound, before the clip or while it plays, does not hold the clip
// up: it ends on the clock at its time, and once the output runs again the next clip is heard
// whole, and a clip playing across the restart is heard from where the clock has brought it.
TEST_F(VoiceTest, ClipEndsOnTimeWhileTheOutputTakesNoSoundAndIsHeardWhenItRunsAgain) {
    write_voc("second.voc", std::vector<uint8_t>(12048, 200));
    for (uint64_t stop_ms : {0, 300}) {
        SCOPED_TRACE(stop_ms);
        headless::set_audio_running(true);
        const uint64_t t0 = kit::now_us();
        ASSERT_EQ(PlayVOCFile("second.voc", 255), 0);
        advance_us(stop_ms * 1000);
        headless::set_audio_running(false);
        const size_t from = captured();
        while (VOCPlaying() && kit::now_us() < t0 + 10'000'000) {
        }
        EXPECT_NEAR(double(kit::now_us() - t0), 1e6, 2000);
        EXPECT_EQ(captured(), from);
    }
    write_voc("long.voc", std::vector<uint8_t>(3 * 12048, 200));
    ASSERT_EQ(PlayVOCFile("long.voc", 255), 0);
    advance_us(2'000'000);
    headless::set_audio_running(true);
    const size_t from = captured();
    EXPECT_NEAR(double(wait_clip(from)), 48000, 96);
    EXPECT_GT(worx_test::rms(from, captured()), 1000);
    headless::set_audio_running(false);
    advance_us(1'000'000);
    headless::set_audio_running(true);
    const size_t next = captured();
    ASSERT_EQ(PlayVOCFile("second.voc", 255), 0);
    EXPECT_NEAR(double(wait_clip(next)), 48000, 48);
}
