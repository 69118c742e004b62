// The headless host: a virtual clock that moves only when the program waits, audio mixed as the
// clock moves, keys from a script or from the test when the program polls an empty keyboard.
#include "kit/host/headless/headless.h"

#include "kit/dos/dos.h"
#include "kit/dos/spawn.h"
#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/kit_reset.h"
#include "kit/mem/budget.h"
#include "kit/pointer/pointer.h"
#include "kit/video/screen.h"

#include <algorithm>
#include <deque>

namespace headless {

// A key typed, or a click at a screen point, at a virtual time.
struct ScriptedInput {
    uint64_t at_us;
    uint16_t bios_key;
    bool click;
    int x, y;
};

static Options options;
static uint64_t virtual_us = 0;
static bool display_is_open = false;
static int64_t display_opened_us = -1;
static int present_count = 0;
static kit::AudioPull audio_pull = nullptr;
static std::vector<int16_t> captured;
static std::deque<ScriptedInput> script;
static std::function<void()> empty_poll;
static std::function<void()> present_hook;

struct ProgramEnded {
    int status;
};

static void deliver(uint16_t bios_key) {
    uint8_t scan = uint8_t(bios_key >> 8);
    kit::key_event(scan, false, true, bios_key);
    kit::key_event(scan, false, false, 0);
}

static bool open_display() {
    display_is_open = options.display;
    if (display_is_open && display_opened_us < 0) display_opened_us = int64_t(virtual_us);
    return display_is_open;
}

static void close_display() { display_is_open = false; }

static void present(const uint8_t*) {
    ++present_count;
    if (present_hook) present_hook();
}

static void poll_events() {
    while (!script.empty() && script.front().at_us <= virtual_us) {
        ScriptedInput input = script.front();
        script.pop_front();
        if (input.click)
            kit::pointer_click(input.x, input.y);
        else
            deliver(input.bios_key);
    }
}

static uint64_t now_us() { return virtual_us; }

static uint32_t time_of_day_ms() { return 36'000'000u + uint32_t(virtual_us / 1000); }

// Frames of output audio due by a given time.
static uint64_t frames_at(uint64_t us) { return us * kit::audio_rate / 1'000'000; }

static void wait_until(uint64_t us) {
    if (us <= virtual_us) return;
    if (audio_pull) {
        uint64_t due = frames_at(us) - frames_at(virtual_us);
        size_t start = captured.size();
        captured.resize(start + due);
        audio_pull(captured.data() + start, int(due));
    }
    virtual_us = us;
}

static bool open_audio(kit::AudioPull pull) {
    if (!options.audio) return false;
    audio_pull = pull;
    return true;
}

static void close_audio() { audio_pull = nullptr; }

static void lock_audio(bool) {}

static const kit::Host host_table = {
    "headless", open_display, close_display, present,    poll_events, now_us,
    time_of_day_ms, wait_until, open_audio, close_audio, lock_audio, 1000,
};

static void call_empty_poll() {
    if (empty_poll) empty_poll();
}

[[noreturn]] static void end_program(int status) { throw ProgramEnded{status}; }

void start(const Options& o) {
    options = o;
    virtual_us = 0;
    display_is_open = false;
    display_opened_us = -1;
    present_count = 0;
    audio_pull = nullptr;
    captured.clear();
    script.clear();
    empty_poll = nullptr;
    present_hook = nullptr;
    kit::set_host(&host_table);
    kit::clock_reset();
    kit::screen_reset();
    kit::keyboard_reset();
    kit::pointer_reset();
    kit::budget_reset();
    if (o.budget) kit::budget_set_limit(o.budget);
    kit::gx_reset();
    kit::worx_reset();
    kit::dos_reset();
    kit::pc_reset();
    kit::speaker_reset();
    kit::set_empty_poll_hook(call_empty_poll);
    kit::set_exit_hook(end_program);
}

void press(uint16_t bios_key) { deliver(bios_key); }

static void schedule(const ScriptedInput& key) {
    auto at = std::upper_bound(
        script.begin(), script.end(), key,
        [](const ScriptedInput& a, const ScriptedInput& b) { return a.at_us < b.at_us; });
    script.insert(at, key);
}

void press_at(uint64_t ms, uint16_t bios_key) {
    schedule({ms * 1000, bios_key, false, 0, 0});
}

uint16_t click(int x, int y) {
    return kit::pointer_click(x, y);
}

void click_at(uint64_t ms, int x, int y) {
    schedule({ms * 1000, 0, true, x, y});
}

void on_empty_poll(std::function<void()> callback) { empty_poll = std::move(callback); }

void on_present(std::function<void()> callback) { present_hook = std::move(callback); }

uint64_t now_ms() { return virtual_us / 1000; }

const uint8_t* pixels() { return kit::screen_pixels(); }

uint8_t pixel(int x, int y) { return kit::screen_pixels()[y * kit::screen_width + x]; }

bool display_open() { return display_is_open; }

int64_t display_opened_ms() { return display_opened_us < 0 ? -1 : display_opened_us / 1000; }

int presents() { return present_count; }

const std::vector<int16_t>& audio() { return captured; }

const std::vector<std::string>& spawned() { return kit::spawned_programs(); }

int run(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return returned;
}

} // namespace headless
