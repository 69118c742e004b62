// The key latency log of the desktop hosts.
#include "kit/host/desktop/latency_log.h"

#include <cstdio>
#include <cstdlib>

namespace kit::latency_log {

static std::FILE* file = nullptr;
static uint64_t pressed_at[32]; // the key presses the screen has not answered yet
static int presses_waiting = 0;

void open() {
    if (const char* path = std::getenv("TOT1_LATENCY_LOG"); path && !file)
        file = std::fopen(path, "a");
}

void close() {
    if (file) std::fclose(file);
    file = nullptr;
    presses_waiting = 0;
}

void key_pressed(uint64_t at_ms) {
    if (file && presses_waiting < 32) pressed_at[presses_waiting++] = at_ms;
}

void presented(uint64_t now_ms) {
    if (presses_waiting == 0) return;
    for (int k = 0; k < presses_waiting; ++k)
        std::fprintf(file, "%llu\n", static_cast<unsigned long long>(now_ms - pressed_at[k]));
    std::fflush(file);
    presses_waiting = 0;
}

} // namespace kit::latency_log
