// The headless host: a virtual clock that moves only when the program waits, audio mixed as the
// clock moves, keys from a script or from the test when the program polls an empty keyboard.
#include "kit/host/headless/headless.h"

#include "kit/dos/dos.h"
#include "kit/dos/spawn.h"
#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/kit_reset.h"
#include "kit/mem/budget.h"
#include "kit/video/screen.h"

#include <algorithm>
#include <deque>

namespace headless {

struct ScriptedKey {
    uint64_t at_us;
    uint16_t bios_key;
};

static Options options;
static uint64_t virtual_us = 0;
static bool display_is_open = false;
static int64_t display_opened_us = -1;
static int present_count = 0;
static kit::AudioPull audio_pull = nullptr;
static std::vector<int16_t> captured;
static std::deque<ScriptedKey> script;
static std::function<void()> empty_poll;
static std::function<void()> present_hook;
static std::function<void()> poll_hook;
static bool close_requested = false;
static std::vector<int16_t> dropped; // audio mixed when it is not kept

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
    if (poll_hook) poll_hook();
    if (close_requested) {
        close_requested = false;
        kit::exit_program(0);
    }
    while (!script.empty() && script.front().at_us <= virtual_us) {
        uint16_t key = script.front().bios_key;
        script.pop_front();
        deliver(key);
    }
}

static uint64_t now_us() { return virtual_us; }

static uint32_t time_of_day_ms() {
    return uint32_t((options.time_of_day_ms + virtual_us / 1000) % 86'400'000);
}

// Frames of output audio due by a given time.
static uint64_t frames_at(uint64_t us) { return us * kit::audio_rate / 1'000'000; }

static void wait_until(uint64_t us) {
    if (us <= virtual_us) return;
    if (audio_pull) {
        uint64_t due = frames_at(us) - frames_at(virtual_us);
        std::vector<int16_t>& out = options.keep_audio ? captured : dropped;
        size_t start = options.keep_audio ? captured.size() : 0;
        out.resize(start + due);
        audio_pull(out.data() + start, int(due));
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
    poll_hook = nullptr;
    close_requested = false;
    kit::set_host(&host_table);
    kit::clock_reset();
    kit::screen_reset();
    kit::keyboard_reset();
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

void press_at(uint64_t ms, uint16_t bios_key) {
    ScriptedKey key{ms * 1000, bios_key};
    auto at = std::upper_bound(script.begin(), script.end(), key,
                               [](const ScriptedKey& a, const ScriptedKey& b) {
                                   return a.at_us < b.at_us;
                               });
    script.insert(at, key);
}

void on_empty_poll(std::function<void()> callback) { empty_poll = std::move(callback); }

void on_present(std::function<void()> callback) { present_hook = std::move(callback); }

void on_poll_events(std::function<void()> callback) { poll_hook = std::move(callback); }

void close_window() { close_requested = true; }

uint64_t now_ms() { return virtual_us / 1000; }

const uint8_t* pixels() { return kit::screen_pixels(); }

uint8_t pixel(int x, int y) { return kit::screen_pixels()[y * kit::screen_width + x]; }

bool display_open() { return display_is_open; }

bool audio_open() { return audio_pull != nullptr; }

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
