// The desktop hosts' clock and calendar: a monotonic clock from the first reading, the local
// time of day and date.
#pragma once
#include "kit/host/host.h"

#include <cstdint>

namespace kit::local_time {

uint64_t now_us();                 // monotonic microseconds since the first call
uint32_t time_of_day_ms();         // milliseconds since local midnight
HostDate today();                  // the local calendar date
HostDate date_at(int64_t seconds); // the local calendar date at a time, seconds since 1970
void sleep_until(uint64_t us);     // on the now_us clock
// Sleeps until `us` or until the file descriptor `fd` has something to read.
void sleep_until_input(int fd, uint64_t us);

} // namespace kit::local_time
