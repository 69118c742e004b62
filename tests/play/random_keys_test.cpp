// A child at the keyboard: random keys (digits, letters, Escape, extended and Alt keys, bursts
// beyond the type-ahead buffer, long pauses, the window closed at random moments) for a number of
// virtual hours in each activity and at the menu, on both sound routes. After each visit of a
// place the memory budget and the kit's buffers, images and sprites are as they were on entering
// and no clip program runs; after each run the audio and the display are closed.
// TOT1_RANDOM_KEYS_HOURS sets the virtual hours a place (default 1).
#include "fixture.h"
#include "observe.h"

#include "kit/gx/gx.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/mem/budget.h"

#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

namespace {

using observe::Place;

bool no_child_process() {
    int status;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

struct Holdings {
    uint32_t budget;
    kit::GxLive live;
    bool operator==(const Holdings& o) const {
        return budget == o.budget && live.buffers == o.live.buffers &&
               live.images == o.live.images && live.sprites == o.live.sprites;
    }
};

Holdings holdings() {
    return {kit::budget_used(), kit::gx_live()};
}

std::string describe(const Holdings& h) {
    return std::to_string(h.budget) + " bytes, " + std::to_string(h.live.buffers) + " buffers, " +
           std::to_string(h.live.images) + " images, " + std::to_string(h.live.sprites) +
           " sprites";
}

// A key drawn from what a child may press, as the BIOS stores it.
uint16_t drawn_key(std::mt19937& rng) {
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    switch (pick(20)) {
    case 0:
        return kit::key_escape;
    case 1:
        return kit::key_enter;
    case 2:
        return kit::key_space;
    case 3: // keypad digits
        return uint16_t(std::array<uint16_t, 10>{0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34, 0x4C35,
                                                 0x4D36, 0x4737, 0x4838, 0x4939}[size_t(pick(10))]);
    case 4: // function keys, arrows, Home, End, Page Up and Down, Ctrl+F4
        return kit::bios_extended(uint8_t(
            std::array<uint8_t, 16>{0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44,
                                    0x48, 0x4B, 0x4D, 0x50, 0x47, 0x61}[size_t(pick(16))]));
    case 5: // Alt with a letter or a digit of the top row
        return kit::bios_extended(uint8_t(pick(2) ? 0x10 + pick(0x23) : 0x78 + pick(10)));
    case 6:
    case 7:
    case 8:
        return kit::bios_key_for_char(char((pick(2) ? 'a' : 'A') + pick(26)));
    default:
        return kit::bios_key_for_char(char('0' + pick(10)));
    }
}

// The keys a child may press: drawn keys that some keystroke of the keyboard stores.
uint16_t any_key(std::mt19937& rng) {
    for (;;) {
        const uint16_t key = drawn_key(rng);
        if (!kit::key_strokes(key).empty()) return key;
    }
}

struct Case {
    Place target;
    bool speaker;
};

class RandomKeys : public ProgramTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::filesystem::path name = entry.path().filename();
            if (name.extension() == ".voc") make_clip_program(name.stem().string() + ".exe");
        }
    }

    // One run of the program, from its start to its end or to the window's close.
    void visit();
    uint16_t next_key();
    void act(uint64_t now);

    std::mt19937 rng;
    std::map<Place, uint64_t> ms_in;
    uint64_t last_poll = 0, next_action = 0, last_wait_for_key = 0, close_at = 0, visit_end = 0;
    std::map<Place, Holdings> on_entry;
    int visits = 0, closes = 0, keys = 0;
    std::vector<std::string> problems;
};

uint16_t RandomKeys::next_key() {
    const Place target = GetParam().target, here = observe::place();
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    const char letter = target == Place::match ? 'a' : target == Place::vivor ? 'b' : 'c';
    if (headless::now_ms() >= visit_end) return chance(70) ? kit::key_escape : any_key(rng);
    if (here == Place::menu && target != Place::menu && chance(85))
        return kit::bios_key_for_char(chance(50) ? letter : char(letter - 'a' + 'A'));
    if (here == Place::menu && target == Place::menu && !chance(3)) {
        for (;;) {
            const uint16_t key = any_key(rng);
            const char c = char(key & 0xFF);
            if (key != kit::key_escape && !std::strchr("abcABC", c ? c : '-')) return key;
        }
    }
    if (here != Place::menu && here != Place::farewell && here != target && chance(80))
        return kit::key_escape;
    if (here == target && here != Place::menu) {
        const uint16_t key = any_key(rng);
        return key == kit::key_escape && !chance(20) ? kit::bios_key_for_char('5') : key;
    }
    return any_key(rng);
}

void RandomKeys::act(uint64_t now) {
    if (close_at && now >= close_at) {
        headless::close_window();
        close_at = 0;
        ++closes;
        return;
    }
    const int n = rng() % 25 == 0 ? 16 + int(rng() % 25) : 1; // a burst beyond the buffer
    for (int k = 0; k < n; ++k)
        headless::press(next_key());
    keys += n;
    const uint32_t r = rng() % 100;
    const uint64_t pause = r < 85   ? 100 + rng() % 2400
                           : r < 97 ? 3'000 + rng() % 27'000
                                    : 60'000 + rng() % 540'000;
    next_action = now + pause;
}

void RandomKeys::visit() {
    const bool speaker = GetParam().speaker;
    start({.keep_audio = false, .time_of_day_ms = uint32_t(rng() % 86'400'000)});
    observe::reset();
    last_poll = next_action = last_wait_for_key = 0;
    close_at = rng() % 100 < 35 ? 1 + rng() % 600'000 : 0;
    visit_end = 600'000;
    headless::on_empty_poll([this] { last_wait_for_key = headless::now_ms(); });
    headless::on_poll_events([this] {
        const uint64_t now = headless::now_ms();
        ms_in[observe::place()] += now - last_poll;
        last_poll = now;
        if (now - last_wait_for_key > 600'000) {
            problems.push_back(std::string("no wait for a key in ten minutes, in ") +
                               observe::place_name(observe::place()));
            headless::close_window();
            return;
        }
        if (now >= next_action) act(now);
    });
    observe::on_place([this](Place place, bool entering) {
        if (entering) {
            on_entry[place] = holdings();
            return;
        }
        const Holdings now = holdings();
        if (!(now == on_entry[place]))
            problems.push_back(std::string(observe::place_name(place)) + " left " + describe(now) +
                               " instead of " + describe(on_entry[place]));
        if (!no_child_process())
            problems.push_back(std::string("a clip program runs after ") +
                               observe::place_name(place));
    });
    // The program's output is captured while it runs, so its problems are reported after it.
    problems.clear();
    run_program(speaker ? std::vector<std::string>{"x"} : std::vector<std::string>{});
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem << " (run " << visits << ")";
    EXPECT_FALSE(headless::audio_open());
    EXPECT_FALSE(headless::display_open());
    EXPECT_TRUE(no_child_process());
    observe::reset();
    ++visits;
}

TEST_P(RandomKeys, NothingIsLostOrLeftRunning) {
    const char* env = std::getenv("TOT1_RANDOM_KEYS_HOURS");
    const double hours = env ? std::atof(env) : 1.0;
    const Place target = GetParam().target;
    rng.seed(uint32_t(target) * 2 + GetParam().speaker);
    const auto t0 = std::chrono::steady_clock::now();
    while (ms_in[target] < uint64_t(hours * 3'600'000) && !HasFailure())
        visit();
    const double real_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    uint64_t total_ms = 0;
    for (const auto& [place, ms] : ms_in)
        total_ms += ms;
    std::printf("random keys, %s, %s route: %.2f virtual hours there (%.2f in all), %d runs, "
                "%d windows closed, %d keys, %.1f s: %.3f virtual hours a second\n",
                observe::place_name(target), GetParam().speaker ? "speaker" : "card",
                double(ms_in[target]) / 3.6e6, double(total_ms) / 3.6e6, visits, closes, keys,
                real_s, double(total_ms) / 3.6e6 / real_s);
}

INSTANTIATE_TEST_SUITE_P(Places, RandomKeys,
                         ::testing::Values(Case{Place::menu, false}, Case{Place::match, false},
                                           Case{Place::vivor, false}, Case{Place::apple, false},
                                           Case{Place::menu, true}, Case{Place::match, true},
                                           Case{Place::vivor, true}, Case{Place::apple, true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(observe::place_name(info.param.target)) +
                                    (info.param.speaker ? "_speaker" : "_card");
                         });

} // namespace
