// One clock for every wait of the program: real or virtual, chosen by the host. Waits pump
// host events and present the screen, so a waiting program keeps its window alive.
#pragma once
#include <cstdint>

namespace kit {

// Microseconds on the host's clock.
uint64_t now_us();

// Waits until the given time, presenting the screen and taking host events meanwhile.
void wait_until_us(uint64_t t);

// Waits the given number of milliseconds.
void sleep_ms(uint32_t ms);

// Called by a poll that found nothing new (no key, clip still playing, timer not done): when no
// time has passed since the previous such poll, sleeps until a host event, the host's idle step
// or the given deadline, whichever comes first, so a polling loop uses no processor.
void idle_poll(uint64_t deadline_us = ~uint64_t(0));

// Number of times the clock has moved since start; polls use it to tell a spin from work.
uint64_t clock_epoch();

} // namespace kit

// Milliseconds of the kit's running time count.
int32_t GXGETTIME();

// Waits `ms` milliseconds; no key cuts it short. Returns 0.
int16_t GXDELAY(int32_t ms);
