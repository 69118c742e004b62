// The headless host: a virtual clock that moves only when the program waits, audio mixed as the
// clock moves, keyboard bytes from a script, child programs and the date from the test.
#include "kit/host/headless/headless_host.h"

#include <stdexcept>
#include <string>

#include <unistd.h>

namespace headless {

// The program moves time itself: wait_until advances the virtual clock and pulls the matching
// audio in the same call, with no thread or real sleep. poll_events then delivers the scripted
// bytes and clicks that have come due, and a child's end is likewise judged against the clock. The
// harness fills and reads this one state, so a run repeats exactly as long as the program and the
// test's hooks do.
HostState state;

// A program that waits moves the virtual clock long before this many polls in a row; one that
// spins, polling for something that can no longer come, never does.
constexpr uint32_t stalled_polls = 1'000'000;

// Stops the test when the clock has stood still for too many polls.
static void check_clock_moves() {
    // Any movement since the last poll restarts the count, so only an unbroken run of polls at one
    // time reaches the limit.
    if (state.virtual_us != state.polled_us) {
        state.polled_us = state.virtual_us;
        state.still_polls = 0;
        return;
    }
    if (++state.still_polls < stalled_polls) return;
    state.still_polls = 0;
    throw std::runtime_error("the program polled " + std::to_string(stalled_polls) +
                             " times in a row at " + std::to_string(state.virtual_us / 1000) +
                             " ms with the virtual clock standing still: it spins, waiting for "
                             "nothing that can come");
}

static bool open_display() {
    state.display_is_open = state.options.display;
    // Only the first opening is recorded; closing and reopening the display keeps that time.
    if (state.display_is_open && state.display_opened_us < 0)
        state.display_opened_us = int64_t(state.virtual_us);
    return state.display_is_open;
}

static void close_display() {
    state.display_is_open = false;
}

static void present(const uint8_t*) {
    ++state.present_count;
    if (state.present_hook) state.present_hook();
}

static void poll_events(const kit::HostInput& in) {
    check_clock_moves();
    if (state.poll_hook) state.poll_hook();
    if (state.close_requested) {
        // Cleared before the call, so the request is reported once even if close leaves by an
        // exception. Input that is due stays queued.
        state.close_requested = false;
        in.close();
        return;
    }
    while (!state.script.empty() && state.script.front().at_us <= state.virtual_us) {
        // The byte is copied and removed before it is reported, so a handler that throws or
        // scripts more input finds the queue consistent.
        const uint8_t byte = state.script.front().byte;
        state.script.pop_front();
        in.key_byte(byte);
    }
    while (!state.clicks.empty() && state.clicks.front().at_us <= state.virtual_us) {
        const ScriptedClick click = state.clicks.front();
        state.clicks.pop_front();
        in.point(click.x, click.y);
    }
}

static uint64_t now_us() {
    return state.virtual_us;
}

static uint32_t time_of_day_ms() {
    // Wraps at midnight: a start at 86,399,000 ms reads 1,000 after two virtual seconds.
    return uint32_t((state.options.time_of_day_ms + state.virtual_us / 1000) % 86'400'000);
}

static kit::HostDate today() {
    return state.date;
}

// Frames of output audio due by a given time.
static uint64_t frames_at(uint64_t us) {
    return us * kit::audio_rate / 1'000'000;
}

static void wait_until(uint64_t us) {
    // A time already reached leaves the clock alone, so such waits do not reset the count of still
    // polls.
    if (us <= state.virtual_us) return;
    if (state.audio_pull && state.audio_running) {
        // Subtracting two totals keeps rounding from adding up. Three waits of 10 us from zero
        // give totals of 0, 0 and 1 frames, where rounding each wait alone would give none.
        uint64_t due = frames_at(us) - frames_at(state.virtual_us);
        std::vector<int16_t>& out = state.options.keep_audio ? state.captured : state.dropped;
        // Kept audio is appended; otherwise the scratch buffer is overwritten from its start and
        // does not grow with the run.
        const size_t start = state.options.keep_audio ? state.captured.size() : 0;
        out.resize(start + due);
        // The pull runs before the clock moves, so now_us still gives the start of the wait inside
        // it.
        state.audio_pull(out.data() + start, int(due));
    }
    state.virtual_us = us;
}

static bool open_audio(kit::AudioPull pull) {
    if (!state.options.audio) return false;
    state.audio_pull = pull;
    return true;
}

static void close_audio() {
    state.audio_pull = nullptr;
}

// Nothing to guard, as the pull runs inside wait_until on the caller's own thread.
static void lock_audio(bool) {}

static bool start_child(const char* path, const char* const* argv) {
    if (state.child.running || access(path, X_OK) != 0) return false;
    state.spawn_log.emplace_back(path);
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a)
        args.emplace_back(*a);
    // The spawn script is asked once, at the start, and its answer fixes the child's run time and
    // status.
    state.child =
        RunningChild{true, false, 0, state.spawn_script ? state.spawn_script(path, args) : Child{}};
    state.child.end_us = state.virtual_us + state.child.script.runs_ms * 1000;
    return true;
}

static void child_key(uint8_t byte) {
    if (!state.child.running) return;
    state.forwarded.push_back(byte);
    // Only a make code ends the child: 1C does, while the prefix E0 and the release 9C are just
    // recorded.
    if (state.child.script.key_ends && byte != 0xE0 && !(byte & 0x80)) state.child.key_ended = true;
}

static bool child_ended(int* status) {
    // The end is reported with its status once; with no child running, after that or after
    // stop_child, the answer is true with -1.
    if (state.child.running && !state.child.key_ended && state.virtual_us < state.child.end_us)
        return false;
    *status = state.child.running ? state.child.script.status : -1;
    state.child.running = false;
    return true;
}

static void stop_child() {
    state.child.running = false;
}

const kit::Host host_table = {
    .name = "headless",
    .open_display = open_display,
    .close_display = close_display,
    .present = present,
    .poll_events = poll_events,
    .now_us = now_us,
    .time_of_day_ms = time_of_day_ms,
    .today = today,
    .wait_until = wait_until,
    .open_audio = open_audio,
    .close_audio = close_audio,
    .lock_audio = lock_audio,
    .start_child = start_child,
    .child_key = child_key,
    .child_ended = child_ended,
    .stop_child = stop_child,
    .standard_input = nullptr,
    .idle_step_us = 1000,
};

} // namespace headless
