// The kit's clock: waits present the screen and take host events while they pass.
#include "kit/time/clock.h"

#include "kit/audio/mixer.h"
#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/reset.h"
#include "kit/video/screen.h"

#include <algorithm>

namespace kit {

constexpr uint64_t frame_us = 16667; // one display refresh at 60 Hz

static uint64_t epoch = 0;
static uint64_t idle_epoch = ~uint64_t(0);

static void clock_reset() {
    epoch = 0;
    idle_epoch = ~uint64_t(0);
}
static const OnReset clock_reset_hook(clock_reset);

uint64_t now_us() {
    return host().now_us();
}

uint64_t clock_epoch() {
    return epoch;
}

void wait_until_us(uint64_t t) {
    const Host& h = host();
    for (;;) {
        screen_present_if_due();
        take_host_events();
        uint64_t now = h.now_us();
        if (now >= t) break;
        h.wait_until(std::min({t, now + frame_us, screen_due_us()}));
        mix_drain();
    }
    ++epoch;
}

void sleep_ms(uint32_t ms) {
    screen_settle();
    wait_until_us(now_us() + uint64_t(ms) * 1000);
}

void idle_poll(uint64_t deadline_us) {
    if (epoch == idle_epoch) {
        uint64_t now = now_us();
        // a change drawn since the last presentation shows when it is due, not a step later
        uint64_t until = std::min({deadline_us, now + host().idle_step_us, screen_due_us()});
        screen_present_if_due();
        take_host_events();
        if (until > now) host().wait_until(until);
        mix_drain();
        ++epoch;
    }
    idle_epoch = epoch;
}

} // namespace kit

int32_t GXGETTIME() {
    return int32_t(kit::host().time_of_day_ms());
}

int16_t GXDELAY(int32_t ms) {
    if (ms > 0) kit::sleep_ms(uint32_t(ms));
    return 0;
}
