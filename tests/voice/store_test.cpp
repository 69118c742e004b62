// The recorded clips on disk: a save is whole or not made, the kit finds a recorded clip before
// the built-in ones on both sound routes, and a revert brings the built-in one back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "kit/dos/dos.h"
#include "kit/voice/clips.h"
#include "kit/voice/store.h"
#include "kit/voice/take.h"
#include "kit/worx/worx.h"
#include "speaker/join.h"
#include "tests/speaker/measure.h"
#include "tests/voice/bytes_of.h"

namespace {

namespace fs = std::filesystem;
using namespace kit::voice;

// A recorded word: a 330 Hz voice for half a second in a quiet room, as a 48 kHz take.
Take recorded_word() {
    // One second in all: 12,000 zero samples, 24,000 of the word, 12,000 zeros again. The last
    // sample written is 23,999 + 12,000 = 35,999, inside the buffer. The envelope is half a sine,
    // so the word rises from nothing to 0.2 and falls back without a click at either edge.
    const int rate = 48000;
    std::vector<float> s(size_t(rate), 0.0f);
    for (size_t i = 0; i < size_t(rate / 2); ++i) {
        const double t = double(i) / rate;
        s[i + size_t(rate / 4)] =
            float(0.2 * std::sin(3.14159265 * t / 0.5) * std::sin(2 * 3.14159265 * 330 * t));
    }
    return process_take(s.data(), s.size(), rate);
}

class SavedClip : public ProgramTest {};

// The save runs in a forked child because the file size limit, once lowered, holds for the whole
// process; the parent's own saves stay unlimited. The old clip's 3,000 bytes fit under the limit
// and the new one's 20,000 do not, so the write must break off partway.
TEST_F(SavedClip, AKilledOrFailedSaveLeavesTheOldClipWhole) {
    const std::vector<uint8_t> old(3000, 'o'), fresh(20000, 'n');
    std::string why;
    ASSERT_TRUE(save_whole("voice/en/one.voc", old, false, why)) << why;
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed by the file size limit midway" : "the disk refuses a write");
        const pid_t child = fork();
        if (child == 0) {
            const rlimit limit{8192, 8192}; // the write stops 8 KiB into the new clip
            setrlimit(RLIMIT_FSIZE, &limit);
            // Passing the limit raises SIGXFSZ, which kills by default. With the signal ignored,
            // the write returns an error instead, and save_whole has to report it.
            if (!killed) signal(SIGXFSZ, SIG_IGN);
            std::string reason;
            const bool saved = save_whole("voice/en/one.voc", fresh, false, reason);
            // _exit skips the test framework's exit handlers and the stdio buffers copied by the
            // fork. Status 3 means the save failed and gave a reason; 4 means either part was
            // missing.
            _exit(!saved && !reason.empty() ? 3 : 4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
            // Checked only for the failed save, as a killed process gets no chance to clean up
            // after itself.
            EXPECT_FALSE(fs::exists("voice/en/one.voc.part"));
        }
        EXPECT_EQ(bytes_of("voice/en/one.voc"), old);
    }
    ASSERT_TRUE(save_whole("voice/en/one.voc", fresh, false, why)) << why;
    EXPECT_EQ(bytes_of("voice/en/one.voc"), fresh);
    EXPECT_FALSE(fs::exists("voice/en/one.voc.part"));
}

TEST_F(SavedClip, IsFoundBeforeTheLanguagesAndEnglishesAndRevertedToThem) {
    // Plain text is enough here, since this file is only looked up by name and never played.
    std::ofstream("fr/one.voc") << "French";
    std::string why;
    const Take take = recorded_word();
    ASSERT_EQ(take.verdict, Verdict::kept);
    for (const char* lang : {"en", "fr"}) {
        SCOPED_TRACE(lang);
        start({.language = lang});
        const std::string folder = voice_folder(std::string(lang) == "en" ? "" : lang);
        const std::string built_in = std::string(lang) == "en" ? "one.voc" : "fr/one.voc";
        EXPECT_EQ(kit::dos_resolve("one.voc"), built_in);
        // The two bytes stand for a program: the test asks only which path is found, and nothing
        // runs it.
        ASSERT_TRUE(save_clip(folder, "one", take.voc, {1, 2}, why)) << why;
        EXPECT_EQ(kit::dos_resolve("ONE.VOC"), folder + "/one.voc");
        EXPECT_EQ(kit::dos_resolve("one.exe"), folder + "/one.exe");
        EXPECT_EQ(kit::dos_resolve("two.voc"),
                  kit::dos_resolve_built_in("two.voc")); // not recorded
        revert_clip(folder, "one");
        EXPECT_EQ(kit::dos_resolve("one.voc"), built_in);
        // Unlike the .voc, the .exe has nothing to fall back on, so the lookup gives an empty
        // path.
        EXPECT_TRUE(kit::dos_resolve("one.exe").empty());
    }
    start({.language = "fr"});
    ASSERT_TRUE(save_clip(voice_folder(""), "one", take.voc, {}, why)) << why;
    EXPECT_EQ(kit::dos_resolve("one.voc"), "fr/one.voc"); // English's recording is not French
    // Each clip is saved under its own name, so the count below also fails if two names in the
    // table coincide.
    for (const ClipWords& c : spoken_clips)
        ASSERT_TRUE(save_clip(voice_folder("fr"), std::string(c.name), take.voc, {}, why));
    EXPECT_EQ(recorded_voice(voice_folder("fr"), "fr").clips.size(), 29u);
    revert_all(voice_folder("fr"));
    EXPECT_TRUE(recorded_voice(voice_folder("fr"), "fr").clips.empty());
    EXPECT_EQ(kit::dos_resolve("one.voc"), "fr/one.voc");
}

// The card route plays the recorded clip; the speaker route starts its joined program.
TEST_F(SavedClip, PlaysOnBothRoutes) {
    const Take take = recorded_word();
    ASSERT_EQ(take.verdict, Verdict::kept);
    const std::vector<uint8_t> program =
        joinclip(bytes_of(std::string(TOT1_RUN_DIR) + "/player.exe"), clipblock(take.voc));
    ASSERT_FALSE(program.empty());
    std::string why;
    ASSERT_TRUE(save_clip(voice_folder(""), "one", take.voc, program, why)) << why;

    // Captured audio accumulates, so the clip is looked for from this offset on.
    const size_t start_at = headless::audio().size();
    headless::run([] {
        StartWorx();
        DSPReset();
        PlayVOCFile("one.voc", 255);
        while (VOCPlaying()) {
        }
        CloseWorx();
    });
    const std::vector<int16_t>& a = headless::audio();
    // The capture holds 48,000 samples a second, so a take of 0.6 s would span 28,800 of them.
    // Measuring just that span keeps whatever follows the clip out of the pitch.
    const size_t length = size_t(take.seconds * 48000);
    ASSERT_GE(a.size(), start_at + length);
    EXPECT_NEAR(speaker_test::dominant_hz(a, start_at, start_at + length, 100, 2000), 330, 10);

    headless::run([] { spawnl(0, "one.exe", "one.exe", nullptr); });
    // Exactly one entry also shows that playing the clip through the card started no program.
    ASSERT_EQ(headless::spawned().size(), 1u);
    EXPECT_EQ(fs::path(headless::spawned()[0]), fs::current_path() / "voice/en/one.exe");
}

} // namespace
