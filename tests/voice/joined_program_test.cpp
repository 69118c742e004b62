// A recorded clip's program, joined from the build's player and from the player as the package
// ships it (stripped), run as a process through SDL's disk driver: it plays the recorded clip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit/voice/store.h"
#include "kit/voice/take.h"
#include "speaker/join.h"
#include "tests/speaker/measure.h"

namespace {

namespace fs = std::filesystem;
using namespace kit::voice;

TEST(JoinedProgram, PlaysTheRecordedClipAlsoFromAStrippedPlayer) {
    const fs::path dir = fs::temp_directory_path() / ("tot1-joined-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // One second at 48 kHz: 330 Hz under a half-sine envelope that peaks at 0.2, from 0.25 s to
    // 0.75 s, with silence on both sides.
    std::vector<float> s(48000, 0.0f);
    for (size_t i = 0; i < 24000; ++i)
        s[i + 12000] = float(0.2 * std::sin(3.14159265 * double(i) / 24000) *
                             std::sin(2 * 3.14159265 * 330 * double(i) / 48000));
    const Take take = process_take(s.data(), s.size(), 48000);
    ASSERT_EQ(take.verdict, Verdict::kept);
    const std::string player = std::string(TOT1_RUN_DIR) + "/player.exe";
    const std::string stripped = (dir / "stripped.exe").string();
    ASSERT_EQ(std::system(("strip -o '" + stripped + "' '" + player + "'").c_str()), 0);
    for (const std::string& from : {player, stripped}) {
        SCOPED_TRACE(from);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(read_whole(from, bytes));
        std::string why;
        const std::string exe = (dir / "one.exe").string(), out = (dir / "out.raw").string();
        ASSERT_TRUE(save_whole(exe, joinclip(bytes, clipblock(take.voc)), true, why)) << why;
        // The child's standard input is a pipe into which nothing is written. Its write end stays
        // open until the child has ended, so the player meets neither a key nor an end of file
        // there.
        int keys[2];
        ASSERT_EQ(pipe(keys), 0);
        const pid_t child = fork();
        if (child == 0) {
            dup2(keys[0], STDIN_FILENO);
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
            execl(exe.c_str(), exe.c_str(), nullptr);
            // Reached only when execl fails. _exit leaves without running the test process's exit
            // handlers or flushing its copied buffers, and 127 fails the check of the status
            // below.
            _exit(127);
        }
        close(keys[0]);
        int status = 0;
        waitpid(child, &status, 0);
        close(keys[1]);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(out, std::ios::binary);
        // The raw file is read as 16-bit samples, two bytes each, 48000 to a second.
        std::vector<int16_t> sound(fs::file_size(out) / 2);
        in.read(reinterpret_cast<char*>(sound.data()), long(sound.size() * 2));
        // the speaker's sound of the word: its tone, lasting at least the clip
        ASSERT_GE(double(sound.size()) / 48000, take.seconds);
        size_t loudest = 0;
        for (size_t i = 0; i < sound.size(); ++i)
            if (std::abs(sound[i]) > std::abs(sound[loudest])) loudest = i;
        // The pitch is measured over 0.2 s around the loudest sample, kept within the sound: a
        // peak at 30000 gives 25200 to 34800, one at 3000 gives 0 to 9600.
        const size_t from_i = loudest > 4800 ? loudest - 4800 : 0;
        EXPECT_NEAR(speaker_test::dominant_hz(sound, from_i, std::min(sound.size(), from_i + 9600),
                                              100, 2000),
                    330, 15);
    }
    fs::remove_all(dir);
}

} // namespace
