// The test harness over the headless host: it starts the host and puts the kit and the program
// in their start state, scripts keys, child programs and the date, and shows what was captured.
#include "kit/host/headless/headless.h"

#include "kit/dos/dos.h"
#include "kit/host/headless/headless_host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/lang/language.h"
#include "kit/mem/budget.h"
#include "kit/pointer/pointer.h"
#include "kit/reset.h"
#include "kit/video/screen.h"

#include <algorithm>
#include <stdexcept>

namespace headless {

// Tests drive the program through these functions, which mostly write to or read from the shared
// state that the host table works on. Call start first: it replaces that state, so scripts, hooks
// and a date set earlier are lost. Timed input waits in sorted queues until the host is polled,
// while type, press and click act on the kit at once. run then calls the program and turns its
// exit into a return value.
static std::function<void()> empty_poll;

// Carries the exit status from the exit hook up through the program's frames to run, which catches
// it.
struct ProgramEnded {
    int status;
};

static void call_empty_poll() {
    if (empty_poll) empty_poll();
}

[[noreturn]] static void end_program(int status) {
    throw ProgramEnded{status};
}

void start(const Options& o) {
    // Replacing the state clears everything but empty_poll, which lives outside it and is reset on
    // its own below.
    state = HostState{};
    state.options = o;
    empty_poll = nullptr;
    kit::set_host(&host_table);
    kit::reset_all();
    kit::set_language(o.language ? o.language : "en");
    if (o.budget) kit::budget_set_limit(o.budget);
    kit::set_empty_poll_hook(call_empty_poll);
    kit::set_exit_hook(end_program);
}

void type_at(uint64_t ms, const std::vector<uint8_t>& bytes) {
    // A time already past becomes the present, so the bytes arrive at the next poll.
    const uint64_t at_us = std::max(ms * 1000, state.virtual_us);
    // upper_bound finds the place after all entries due at the same time, so calls for the same
    // moment keep their order and the queue stays sorted, as poll_events looks only at its front.
    auto at = std::upper_bound(state.script.begin(), state.script.end(), at_us,
                               [](uint64_t t, const ScriptedByte& b) { return t < b.at_us; });
    // Inserting into a deque invalidates iterators, so each turn goes on from the one insert
    // returns, one past the new byte. Bytes E0 48 thus stay in that order.
    for (uint8_t byte : bytes)
        at = state.script.insert(at, ScriptedByte{at_us, byte}) + 1;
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

uint16_t click(int x, int y) {
    return kit::pointer_click(x, y);
}

// Clamps and sorts as type_at does, but in a queue of its own: at one poll, due keyboard bytes are
// delivered before due clicks, whichever was scripted first.
void click_at(uint64_t ms, int x, int y) {
    const uint64_t at_us = std::max(ms * 1000, state.virtual_us);
    auto at = std::upper_bound(state.clicks.begin(), state.clicks.end(), at_us,
                               [](uint64_t t, const ScriptedClick& c) { return t < c.at_us; });
    state.clicks.insert(at, ScriptedClick{at_us, x, y});
}

void on_empty_poll(std::function<void()> callback) {
    empty_poll = std::move(callback);
}

void on_present(std::function<void()> callback) {
    state.present_hook = std::move(callback);
}

void on_spawn(SpawnScript s) {
    state.spawn_script = std::move(s);
}

void set_date(int year, int month, int day) {
    state.date = {int16_t(year), uint8_t(month), uint8_t(day)};
}

uint64_t now_ms() {
    return state.virtual_us / 1000;
}

void on_poll_events(std::function<void()> callback) {
    state.poll_hook = std::move(callback);
}

void close_window() {
    state.close_requested = true;
}

const uint8_t* pixels() {
    return kit::screen_pixels();
}

uint8_t pixel(int x, int y) {
    return kit::screen_pixels()[y * kit::screen_width + x];
}

bool display_open() {
    return state.display_is_open;
}

int64_t display_opened_ms() {
    // The sign is tested before dividing because -1 / 1000 is 0, which would read as opened at the
    // start.
    return state.display_opened_us < 0 ? -1 : state.display_opened_us / 1000;
}

bool audio_open() {
    return state.audio_pull != nullptr;
}

int presents() {
    return state.present_count;
}

const std::vector<int16_t>& audio() {
    return state.captured;
}

void set_audio_running(bool running) {
    state.audio_running = running;
}

const std::vector<std::string>& spawned() {
    return state.spawn_log;
}

const std::vector<uint8_t>& child_keys() {
    return state.forwarded;
}

// Only ProgramEnded is caught; other exceptions, such as the one for a program that spins, pass
// through to the test.
int run(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return returned;
}

} // namespace headless
