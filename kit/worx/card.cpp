// The sound kit's life cycle (start, card reset and close) and its millisecond count-down,
// which advances in steps of the kit's timer interrupt.
#include "kit/worx/card.h"

#include <algorithm>

#include "kit/audio/mixer.h"
#include "kit/dos/dos.h"
#include "kit/reset.h"
#include "kit/time/clock.h"
#include "kit/worx/fm.h"
#include "kit/worx/results.h"
#include "kit/worx/voice.h"

namespace kit {

namespace {

constexpr uint64_t pit_hz = 1193182;   // 8253 timer input clock
constexpr uint64_t tick_clocks = 2048; // timer clocks between two of the kit's interrupts
constexpr uint64_t clocks_per_ms = 1193;

bool audio_open = false;    // the card holds the host audio output
uint64_t timer_base_us = 0; // the interrupt ticks fall at fixed multiples from here
bool timer_armed = false;
uint64_t done_tick = 0; // first tick at which the count-down has run out

uint64_t clocks_at(uint64_t t_us) {
    return t_us > timer_base_us ? (t_us - timer_base_us) * pit_hz / 1000000 : 0;
}

// The first microsecond at or after tick k.
uint64_t tick_time_us(uint64_t k) {
    return timer_base_us + (k * tick_clocks * 1000000 + pit_hz - 1) / pit_hz;
}

} // namespace

static void card_reset() {
    audio_open = false;
    timer_base_us = 0;
    timer_armed = false;
    done_tick = 0;
}
static const OnReset card_reset_hook(card_reset);

} // namespace kit

// Starts the kit; the timer's ticks count from now.
int16_t StartWorx() {
    kit::timer_base_us = kit::now_us();
    kit::timer_armed = false;
    return kit::result(kit::WorxResult::ok);
}

// The resource file is optional: 0 when it exists, an error code otherwise.
int16_t StartResource(const char* name) {
    const bool found = name && !kit::dos_resolve(name).empty();
    return kit::result(found ? kit::WorxResult::ok : kit::WorxResult::not_found);
}

// Opens the host audio output as the card: 1 when it opens (or is open), -1 when none does.
int16_t DSPReset() {
    if (kit::audio_open) return 1;
    if (!kit::mix_acquire()) return -1;
    kit::audio_open = true;
    kit::voice_attach();
    kit::fm_attach();
    return 1;
}

// Stops the clip and the tune and lets go of the host audio output (it closes unless the
// speaker still sounds through it).
int16_t DSPClose() {
    kit::voice_detach();
    kit::fm_detach();
    if (kit::audio_open) {
        kit::audio_open = false;
        kit::mix_release();
    }
    return kit::result(kit::WorxResult::ok);
}

// Ends the kit: everything stops and every loaded tune is freed.
int16_t CloseWorx() {
    DSPClose();
    kit::fm_free_all();
    kit::timer_armed = false;
    return kit::result(kit::WorxResult::ok);
}

// Arms the count-down for ms × 1193 timer clocks from now and clears its done flag.
void SetRealTime(uint16_t ms) {
    using namespace kit;
    const uint64_t start = clocks_at(now_us());
    const uint64_t end = start + uint64_t(ms) * clocks_per_ms;
    // The interrupt after arming is the earliest that can see the count run out.
    done_tick = std::max(start / tick_clocks + 1, (end + tick_clocks - 1) / tick_clocks);
    timer_armed = true;
}

// Non-zero from the first timer tick at or after the armed time (also when none is armed).
int16_t TimerDone() {
    using namespace kit;
    if (!timer_armed) return 1;
    const uint64_t now = now_us();
    if (clocks_at(now) / tick_clocks >= done_tick) return 1;
    idle_poll(tick_time_us(done_tick));
    return 0;
}
