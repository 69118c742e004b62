// The recorder on the headless host, its microphone SDL's disk driver fed a known recording: it
// keeps the processed take with its clip program, refuses a bad take keeping the earlier one,
// and carries the recorded voice to another folder and back through one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "fixture.h"
#include "kit/voice/store.h"
#include "kit/worx/voc_read.h"
#include "recorder/recorder.h"
#include "speaker/join.h"
#include "tests/speaker/measure.h"
#include "tests/voice/bytes_of.h"

namespace {

namespace fs = std::filesystem;
using namespace kit::voice;

class Recorder : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fs::copy_file(fs::path(TOT1_RUN_DIR) / "player.exe", "player.exe");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1); // the file is read as fast as it is asked for
    }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILEIN");
        ProgramTest::TearDown();
    }

    // The microphone hears `seconds` of a quiet room with a word of `hz` (none when 0) 0.3 s in.
    void microphone(double hz, double seconds = 2.3) {
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0, 0.001);
        std::vector<float> s(size_t(seconds * 48000));
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / 48000 - 0.3;
            const double word = hz > 0 && t > 0 && t < 0.5 ? 0.25 * std::sin(3.14159265 * t / 0.5) *
                                                                 std::sin(2 * 3.14159265 * hz * t)
                                                           : 0.0;
            s[i] = float(word + noise(random));
        }
        const fs::path file = dir / "microphone.f32";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(s.data()), long(s.size() * sizeof(float)));
        setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
    }
};

TEST_F(Recorder, KeepsTheProcessedTakeAndRefusesABadOneKeepingTheEarlier) {
    microphone(330);
    recorder::Session s = recorder::open_session();
    s.clip = 1;                // "one"
    std::vector<double> heard; // the level shown while it listens: the room, then the word
    ASSERT_EQ(recorder::record(s, [&](double level) { heard.push_back(level); }), Verdict::kept)
        << s.message;
    ASSERT_GE(heard.size(), 8u);
    EXPECT_LT(heard.front(), 0.1);
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.6);
    const std::vector<uint8_t> voc = bytes_of("voice/en/one.voc");
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    ASSERT_TRUE(kit::read_voc(voc, samples, rate));
    EXPECT_NEAR(double(samples.size()) / rate, 0.5 + 0.11, 0.06);
    std::vector<int16_t> wave;
    for (uint8_t v : samples)
        wave.push_back(int16_t((v - 128) * 256));
    EXPECT_NEAR(speaker_test::dominant_hz(wave, 0, wave.size(), 100, 2000) * rate / 48000, 330, 10);
    EXPECT_EQ(bytes_of("voice/en/one.exe"), joinclip(bytes_of("player.exe"), clipblock(voc)));

    microphone(0); // the room alone
    EXPECT_EQ(recorder::record(s), Verdict::silence);
    EXPECT_EQ(s.message, verdict_sentence(Verdict::silence));
    EXPECT_EQ(bytes_of("voice/en/one.voc"), voc);

    setenv("SDL_AUDIODRIVER", "none-here", 1); // no audio driver, so no capture device
    EXPECT_EQ(recorder::record(s), Verdict::no_microphone);
    EXPECT_EQ(bytes_of("voice/en/one.voc"), voc);

    setenv("SDL_AUDIODRIVER", "disk", 1);
    microphone(330);
    fs::remove_all("voice");
    std::ofstream("voice") << "a file where the folder belongs";
    EXPECT_EQ(recorder::record(s), Verdict::not_saved);
    EXPECT_NE(s.message.find("could not be saved"), s.message.npos) << s.message;
}

// The window, in English with the keys and in French with taps: R (or a tap on the big button)
// records the clip shown into the language's folder, Next (a tap on it) moves on, Esc ends. Its
// title is the language's own.
TEST_F(Recorder, RecordsFromItsWindowByKeysAndTaps) {
    for (const bool taps : {false, true}) {
        const char* lang = taps ? "fr" : "en";
        const std::u32string title =
            taps ? U"Enregistrez votre propre voix" : U"Record your own voice";
        SCOPED_TRACE(lang);
        microphone(260);
        start({.language = lang});
        const std::string clip = "voice/" + std::string(lang) + (taps ? "/one" : "/ZERO");
        int polls = 0;
        headless::on_empty_poll([&] {
            ++polls;
            if (polls == 1 && taps) headless::click(574, 385); // Next
            if (polls == 1 && !taps) headless::press(0x1372);  // r
            if (polls == 2 && taps) headless::click(320, 260); // the record button
            if (polls > 2 && fs::exists(clip + ".voc")) headless::press(0x011B);
        });
        char name[] = "record";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(headless::run([&] { recorder::recorder_main(1, argv); }), headless::returned);
        EXPECT_TRUE(fs::exists(clip + ".exe"));
        EXPECT_EQ(headless::pixel(5, 5), 1);     // the blue title bar
        EXPECT_EQ(headless::pixel(20, 100), 14); // the words on yellow
        int right = 0; // the title's last white column, 8 pixels a character from x 16
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 400; ++x)
                if (headless::pixel(x, y) == 15) right = std::max(right, x);
        EXPECT_NEAR(right, 16 + 8 * int(title.size()) - 2, 2);
    }
}

TEST_F(Recorder, ExportThenImportGivesTheSameClipsAndADamagedFileChangesNothing) {
    microphone(330);
    recorder::Session s = recorder::open_session();
    ASSERT_EQ(recorder::record(s), Verdict::kept);
    s.clip = 13; // i1gain
    microphone(200);
    ASSERT_EQ(recorder::record(s), Verdict::kept);
    const std::vector<uint8_t> zero = bytes_of("voice/en/ZERO.voc"),
                               praise = bytes_of("voice/en/i1gain.voc");
    ASSERT_TRUE(recorder::export_voice(s, "voice.tot1voice")) << s.message;
    revert_all(s.folder);
    EXPECT_FALSE(fs::exists("voice/en/ZERO.voc"));

    std::vector<uint8_t> damaged = bytes_of("voice.tot1voice");
    damaged[damaged.size() / 2] ^= 1;
    std::string why;
    ASSERT_TRUE(save_whole("damaged.tot1voice", damaged, false, why));
    EXPECT_FALSE(recorder::import_voice(s, "damaged.tot1voice"));
    EXPECT_NE(s.message.find("damaged"), s.message.npos) << s.message;
    EXPECT_FALSE(fs::exists("voice/en/ZERO.voc"));

    ASSERT_TRUE(recorder::import_voice(s, "voice.tot1voice")) << s.message;
    EXPECT_EQ(bytes_of("voice/en/ZERO.voc"), zero);
    EXPECT_EQ(bytes_of("voice/en/i1gain.voc"), praise);
    EXPECT_EQ(bytes_of("voice/en/ZERO.exe"), joinclip(bytes_of("player.exe"), clipblock(zero)));
}

// Another player.exe (an upgrade; here the same stripped): every language's recorded programs
// are joined anew from it.
TEST_F(Recorder, JoinsTheRecordedClipsAnewWithANewPlayer) {
    microphone(330);
    recorder::Session s = recorder::open_session();
    ASSERT_EQ(recorder::record(s), Verdict::kept);
    std::string why;
    const std::vector<uint8_t> voc = bytes_of("voice/en/ZERO.voc");
    ASSERT_TRUE(save_whole("voice/fr/one.voc", voc, false, why));
    fs::remove("player.exe");
    ASSERT_EQ(
        std::system(("strip -o player.exe '" + std::string(TOT1_RUN_DIR) + "/player.exe'").c_str()),
        0);
    recorder::Session again = recorder::open_session();
    recorder::rejoin_all(again);
    const std::vector<uint8_t> joined = joinclip(bytes_of("player.exe"), clipblock(voc));
    ASSERT_FALSE(joined.empty());
    EXPECT_EQ(bytes_of("voice/en/ZERO.exe"), joined);
    EXPECT_EQ(bytes_of("voice/fr/one.exe"), joined);
}

} // namespace
