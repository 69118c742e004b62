// The sound route chosen at start, clip playback on both routes, and the waits.
#include "fixture.h"

#include "kit/keyboard/keys.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "shell/shell.h"
#include "sound/sound.h"

#include <cmath>

namespace {

class Route : public ProgramTest {
  protected:
    // Plays the menu: the given keys one at a time whenever the program waits for one.
    void answer_with(std::vector<uint16_t> keys) {
        headless::on_empty_poll([this, keys, next = size_t(0)]() mutable {
            if (next < keys.size()) {
                if (first_poll_ms == 0) first_poll_ms = headless::now_ms();
                headless::press(keys[next++]);
            }
        });
    }
    uint64_t first_poll_ms = 0;
};

double rms(const std::vector<int16_t>& pcm, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, pcm.size());
    for (size_t k = from; k < to; ++k)
        sum += double(pcm[k]) * pcm[k];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

TEST_F(Route, AnyArgumentTakesTheSpeakerRouteAndRunsTheClipPrograms) {
    for (const char* name : {"pt.exe", "a.exe", "c.exe"})
        make_clip_program(name);
    answer_with({kit::bios_key_for_char('a'), kit::key_escape, kit::bios_key_for_char('c'),
                 kit::key_escape, kit::key_escape, kit::key_space});
    run_program({"anything at all"});
    EXPECT_EQ(CardPresent, 0);
    EXPECT_EQ(recorded_clips(),
              (std::vector<std::string>{"pt.exe", "a.exe", "pt.exe", "c.exe", "pt.exe"}));
    ASSERT_EQ(headless::spawned().size(), 5u);
    EXPECT_EQ(headless::spawned()[1], (dir / "a.exe").string());
    EXPECT_EQ(headless::display_opened_ms(), 0); // no tune, no start pause
    EXPECT_EQ(rms(headless::audio(), 0, headless::audio().size()), 0.0);
}

TEST_F(Route, NoAudioDeviceTakesTheSpeakerRoute) {
    start({.audio = false});
    answer_with({kit::key_escape, kit::key_space});
    run_program();
    EXPECT_EQ(CardPresent, 0);
    EXPECT_TRUE(headless::spawned().empty()); // no clip programs in the run directory yet
}

TEST_F(Route, CardRoutePlaysTheTuneAndTheJingleBeforeTheMenuTakesKeys) {
    // The jingle's length, measured by the kit itself.
    StartWorx();
    ASSERT_GT(DSPReset(), 0);
    PlayVOCFile("pt.voc", 255);
    while (VOCPlaying()) {
    }
    uint64_t jingle_ms = headless::now_ms();
    ASSERT_GT(jingle_ms, 2000u);
    CloseWorx();

    start();
    headless::press_at(1800, kit::bios_key_for_char('a')); // typed during the jingle: discarded
    answer_with({kit::bios_key_for_char('b'), kit::key_escape, kit::key_escape, kit::key_space});
    run_program();
    EXPECT_EQ(CardPresent, 1);
    EXPECT_EQ(headless::display_opened_ms(), 1500);
    EXPECT_GE(first_poll_ms, 1500 + jingle_ms);
    const auto& pcm = headless::audio();
    EXPECT_GT(rms(pcm, 0, 48 * 1500), 100.0);         // the tune during the start pause
    EXPECT_GT(rms(pcm, 48 * 1600, 48 * 2500), 300.0); // the jingle over it
}

TEST_F(Route, TuneIsSilentWhileAnActivityRunsAndHeardAgainAfter) {
    // At the menu: C. In the apple tree, waiting for an answer: half a second, then Escape. At the
    // menu again: half a second, then Escape; any key at the farewell.
    int stage = 0;
    uint64_t mark = 0;
    size_t from = 0;
    double in_activity = -1, after = -1;
    headless::on_empty_poll([&] {
        uint64_t now = headless::now_ms();
        const auto& pcm = headless::audio();
        switch (stage) {
        case 0:
            headless::press(kit::bios_key_for_char('c'));
            break;
        case 1:
        case 3:
            mark = now, from = pcm.size();
            break;
        case 2:
        case 4:
            if (now < mark + 500) return;
            (stage == 2 ? in_activity : after) = rms(pcm, from, pcm.size());
            headless::press(kit::key_escape);
            break;
        case 5:
            headless::press(kit::key_space);
            break;
        default:
            return;
        }
        ++stage;
    });
    run_program();
    EXPECT_EQ(in_activity, 0.0);
    EXPECT_GT(after, 100.0);
}

TEST_F(Route, PlayitRewritesTheNameInPlaceOnTheSpeakerRoute) {
    make_clip_program("one.exe");
    char name[] = "one.voc";
    playit(name);
    EXPECT_STREQ(name, "one.exe");
    playit(name);
    EXPECT_EQ(recorded_clips(), (std::vector<std::string>{"one.exe", "one.exe"}));

    char missing[] = "ZERO.voc";
    uint64_t before = headless::now_ms();
    playit(missing);
    EXPECT_STREQ(missing, "ZERO.exe");
    EXPECT_EQ(headless::now_ms(), before);
    EXPECT_EQ(headless::spawned().size(), 2u);
}

TEST_F(Route, DodelayWaitsMillisecondsOnBothRoutes) {
    const int16_t waits[] = {0, 1, 10, 300, 1500};
    for (int16_t ms : waits) {
        CardPresent = 0;
        uint64_t t0 = headless::now_ms();
        dodelay(ms);
        EXPECT_EQ(headless::now_ms() - t0, uint64_t(ms));
    }
    StartWorx();
    ASSERT_GT(DSPReset(), 0);
    CardPresent = 1;
    for (int16_t ms : waits) {
        uint64_t t0 = kit::now_us();
        dodelay(ms);
        uint64_t took = kit::now_us() - t0;
        // ms × 1193 clocks of the 1,193,182 Hz timer, ended at the next tick of 2048 clocks
        uint64_t counted = uint64_t(ms) * 1193 * 1'000'000 / 1'193'182;
        EXPECT_GE(took + 1, counted) << ms;
        EXPECT_LE(took, counted + 1717) << ms;
    }
    CloseWorx();
}

TEST_F(Route, ThedelayTable) {
    const int16_t lines[] = {-3, 0, 1, 2, 3, 4, 5, 6, 100};
    const int16_t pause[] = {0, 0, 7, 3, 2, 1, 1, 0, 0};
    for (size_t k = 0; k < std::size(lines); ++k)
        EXPECT_EQ(thedelay(lines[k]), pause[k]);
}

} // namespace
