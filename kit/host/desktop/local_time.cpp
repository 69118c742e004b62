// Clock and calendar of the desktop hosts, from the C++ and POSIX clocks.
#include "kit/host/desktop/local_time.h"

#include <chrono>
#include <ctime>
#include <thread>

#include <poll.h>

namespace kit::local_time {

static_assert(sizeof(std::time_t) == 8,
              "a 32-bit time_t ends in January 2038: build with _TIME_BITS=64");

uint64_t now_us() {
    using namespace std::chrono;
    // Set by the first call, so times count from about 0 there; the steady clock keeps them from
    // jumping when the system time is changed.
    static const steady_clock::time_point start = steady_clock::now();
    return uint64_t(duration_cast<microseconds>(steady_clock::now() - start).count());
}

uint32_t time_of_day_ms() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    // Local 01:02:03.456 gives 3723 * 1000 + 456 = 3723456.
    return uint32_t((local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                    ts.tv_nsec / 1'000'000);
}

HostDate date_at(int64_t seconds) {
    const std::time_t at = seconds;
    std::tm local{};
    localtime_r(&at, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {int16_t(local.tm_year + 1900), uint8_t(local.tm_mon + 1), uint8_t(local.tm_mday)};
}

HostDate today() {
    return date_at(std::time(nullptr));
}

void sleep_until(uint64_t us) {
    const uint64_t now = now_us();
    // The test comes before the subtraction, which is unsigned and would wrap to a huge wait for a
    // time already past.
    if (us > now) std::this_thread::sleep_for(std::chrono::microseconds(us - now));
}

void sleep_until_input(int fd, uint64_t us) {
    const uint64_t now = now_us();
    if (us <= now) return;
    if (us - now < 1000) { // below the resolution of poll
        sleep_until(us);
        return;
    }
    pollfd input{fd, POLLIN, 0};
    // Rounds down to whole milliseconds: 2700 us left waits at most 2 ms, so this can return early
    // even without input. The input stays unread.
    poll(&input, 1, int((us - now) / 1000));
}

} // namespace kit::local_time
