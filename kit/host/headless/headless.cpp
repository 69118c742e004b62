// The headless host: a virtual clock that moves only when the program waits, audio mixed as the
// clock moves, keyboard bytes from a script, child programs and the date from the test. Below
// the host table, the harness that tests drive it with.
#include "kit/host/headless/headless.h"

#include "kit/dos/dos.h"
#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/mem/budget.h"
#include "kit/reset.h"
#include "kit/video/screen.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace headless {

struct ScriptedByte {
    uint64_t at_us;
    uint8_t byte;
};

struct RunningChild {
    bool running = false;
    bool key_ended = false;
    uint64_t end_us = 0;
    Child script;
};

static Options options;
static uint64_t virtual_us = 0;
static bool display_is_open = false;
static int64_t display_opened_us = -1;
static int present_count = 0;
static kit::AudioPull audio_pull = nullptr;
static std::vector<int16_t> captured;
static std::deque<ScriptedByte> script;
static std::function<void()> empty_poll;
static std::function<void()> present_hook;
static kit::HostDate date{2024, 5, 17};
static SpawnScript spawn_script;
static RunningChild child;
static std::vector<std::string> spawn_log;
static std::vector<uint8_t> forwarded;

struct ProgramEnded {
    int status;
};

// The host table.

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

static void poll_events(const kit::HostInput& in) {
    while (!script.empty() && script.front().at_us <= virtual_us) {
        const uint8_t byte = script.front().byte;
        script.pop_front();
        in.key_byte(byte);
    }
}

static uint64_t now_us() { return virtual_us; }

static uint32_t time_of_day_ms() { return 36'000'000u + uint32_t(virtual_us / 1000); }

static kit::HostDate today() {
    return date;
}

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

static bool start_child(const char* path, const char* const* argv) {
    if (child.running || access(path, X_OK) != 0) return false;
    spawn_log.emplace_back(path);
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a)
        args.emplace_back(*a);
    child = RunningChild{true, false, 0, spawn_script ? spawn_script(path, args) : Child{}};
    child.end_us = virtual_us + child.script.runs_ms * 1000;
    return true;
}

static void child_key(uint8_t byte) {
    if (!child.running) return;
    forwarded.push_back(byte);
    if (child.script.key_ends && byte != 0xE0 && !(byte & 0x80)) child.key_ended = true;
}

static bool child_ended(int* status) {
    if (child.running && !child.key_ended && virtual_us < child.end_us) return false;
    *status = child.running ? child.script.status : -1;
    child.running = false;
    return true;
}

static void stop_child() {
    child.running = false;
}

static const kit::Host host_table = {
    "headless",     open_display, close_display, present,    poll_events, now_us,
    time_of_day_ms, today,        wait_until,    open_audio, close_audio, lock_audio,
    start_child,    child_key,    child_ended,   stop_child, 1000,
};

// The harness.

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
    date = {2024, 5, 17};
    spawn_script = nullptr;
    child = RunningChild{};
    spawn_log.clear();
    forwarded.clear();
    kit::set_host(&host_table);
    kit::reset_all();
    if (o.budget) kit::budget_set_limit(o.budget);
    kit::set_empty_poll_hook(call_empty_poll);
    kit::set_exit_hook(end_program);
}

void type_at(uint64_t ms, const std::vector<uint8_t>& bytes) {
    const uint64_t at_us = std::max(ms * 1000, virtual_us);
    auto at = std::upper_bound(script.begin(), script.end(), at_us,
                               [](uint64_t t, const ScriptedByte& b) { return t < b.at_us; });
    for (uint8_t byte : bytes)
        at = script.insert(at, ScriptedByte{at_us, byte}) + 1;
}

void type(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes)
        kit::keyboard_byte(byte);
}

static std::vector<uint8_t> strokes(uint16_t bios_key) {
    std::vector<uint8_t> bytes = kit::key_strokes(bios_key);
    if (bytes.empty()) throw std::invalid_argument("no keystroke stores that key");
    return bytes;
}

void press(uint16_t bios_key) {
    type(strokes(bios_key));
}

void press_at(uint64_t ms, uint16_t bios_key) {
    type_at(ms, strokes(bios_key));
}

void on_empty_poll(std::function<void()> callback) { empty_poll = std::move(callback); }

void on_present(std::function<void()> callback) { present_hook = std::move(callback); }

void on_spawn(SpawnScript s) {
    spawn_script = std::move(s);
}

void set_date(int year, int month, int day) {
    date = {int16_t(year), uint8_t(month), uint8_t(day)};
}

uint64_t now_ms() { return virtual_us / 1000; }

const uint8_t* pixels() { return kit::screen_pixels(); }

uint8_t pixel(int x, int y) { return kit::screen_pixels()[y * kit::screen_width + x]; }

bool display_open() { return display_is_open; }

int64_t display_opened_ms() { return display_opened_us < 0 ? -1 : display_opened_us / 1000; }

int presents() { return present_count; }

const std::vector<int16_t>& audio() { return captured; }

const std::vector<std::string>& spawned() {
    return spawn_log;
}

const std::vector<uint8_t>& child_keys() {
    return forwarded;
}

int run(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return returned;
}

} // namespace headless
