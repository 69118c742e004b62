// The window closed at any moment of a recorded session (in transitions, clips, clip programs,
// hints and the farewell): the program sees it within 100 ms of virtual time and ends with the
// audio and the display closed and no clip program left.
#include "fixture.h"
#include "observe.h"
#include "session.h"

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

bool no_child_process() {
    int status;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

class CloseWindow : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const auto& entry : fs::directory_iterator(dir)) {
            const fs::path name = entry.path().filename();
            if (name.extension() == ".voc") make_clip_program(name.stem().string() + ".exe");
        }
    }

    // Starts the session's run; the caller adds its hooks and calls run().
    void begin(const play::Session& s) {
        start({.keep_audio = false, .time_of_day_ms = s.time_of_day_ms});
        observe::reset();
        for (const auto& [ms, key] : s.keys)
            headless::press_at(ms, key);
    }
    int run(const play::Session& s) {
        return run_program(s.speaker ? std::vector<std::string>{"x"} : std::vector<std::string>{});
    }

    // Virtual time the session's program takes to its end.
    uint64_t length(const play::Session& s) {
        begin(s);
        EXPECT_EQ(run(s), headless::returned);
        return headless::now_ms();
    }

    // Closes the window at `at` ms; the moment the program saw it, or -1 when it ended first.
    int64_t close_at(const play::Session& s, uint64_t at) {
        begin(s);
        int64_t seen = -1;
        headless::on_poll_events([&] {
            if (seen < 0 && headless::now_ms() >= at) {
                seen = int64_t(headless::now_ms());
                headless::close_window();
            }
        });
        const int status = run(s);
        EXPECT_EQ(status, seen < 0 ? headless::returned : 0);
        EXPECT_FALSE(headless::audio_open()) << "closed at " << at;
        EXPECT_FALSE(headless::display_open()) << "closed at " << at;
        EXPECT_TRUE(no_child_process()) << "closed at " << at;
        return seen;
    }
};

TEST_F(CloseWindow, AtAnyMomentOfEachSessionTheProgramEndsWithin100Ms) {
    for (const char* name : {"menu_card", "match_card", "vivor_card", "apple_card", "vivor_speaker",
                             "apple_speaker"}) {
        const play::Session s =
            play::read_session(std::string(TOT1_SESSIONS) + "/" + name + ".keys");
        const uint64_t end = length(s);
        int closed = 0;
        for (uint64_t at = 7; at + 200 < end; at += 2311) {
            const int64_t seen = close_at(s, at);
            ASSERT_GE(seen, int64_t(at)) << name << ": ended before " << at << " of " << end;
            EXPECT_LE(seen - int64_t(at), 100) << name << ": closed at " << at;
            ++closed;
        }
        EXPECT_GT(closed, 10) << name;
    }
}

TEST_F(CloseWindow, WhileARealClipProgramPlaysItIsEndedToo) {
    // The speaker route's title jingle runs pt.exe; here it is the real clip program.
    fs::copy_file(fs::path(TOT1_RUN_DIR) / "pt.exe", dir / "pt.exe",
                  fs::copy_options::overwrite_existing);
    play::Session s;
    s.speaker = true;
    begin(s);
    bool playing = false, closed = false;
    observe::on_sound([&](const std::string& what) { playing |= what == "program pt.exe"; });
    headless::on_poll_events([&] {
        if (playing && !closed) {
            closed = true;
            headless::close_window();
        }
    });
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(headless::audio_open());
    EXPECT_FALSE(headless::display_open());
    EXPECT_TRUE(no_child_process());
}

} // namespace
