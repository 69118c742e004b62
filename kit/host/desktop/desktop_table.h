// The base of the desktop hosts' tables. A desktop host fills in what is its own (its name, the
// display, the events, the wait and the audio); the base adds what every desktop host shares: the
// real clock and calendar, child programs, the keyboard of a child and the idle step.
#pragma once
#include "kit/host/desktop/child.h"
#include "kit/host/desktop/local_time.h"
#include "kit/host/desktop/standard_input.h"
#include "kit/host/host.h"

namespace kit {

// The entries of the host table in which the desktop hosts differ, as kit::Host has them.
struct DesktopHostParts {
    const char* name;
    bool (*open_display)();
    void (*close_display)();
    void (*present)(const uint8_t* pixels);
    void (*poll_events)(const HostInput& in);
    void (*wait_until)(uint64_t us);
    bool (*open_audio)(AudioPull pull);
    void (*close_audio)();
    void (*lock_audio)(bool locked);
};

constexpr Host desktop_table(const DesktopHostParts& own) {
    return {
        .name = own.name,
        .open_display = own.open_display,
        .close_display = own.close_display,
        .present = own.present,
        .poll_events = own.poll_events,
        .now_us = local_time::now_us,
        .time_of_day_ms = local_time::time_of_day_ms,
        .today = local_time::today,
        .wait_until = own.wait_until,
        .open_audio = own.open_audio,
        .close_audio = own.close_audio,
        .lock_audio = own.lock_audio,
        .start_child = posix_child::start,
        .child_key = posix_child::key,
        .child_ended = posix_child::ended,
        .stop_child = posix_child::stop,
        .standard_input = &standard_input_keyboard,
        .idle_step_us = 100000,
    };
}

} // namespace kit
