// The capture device: SDL's callback appends to a buffer that the recorder drains.
#include "kit/host/sdl/sdl_capture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace kit::sdl_capture {

// open starts a device whose audio thread runs callback, which appends to captured; take polls for
// the first samples and moves them out under the device's lock. device is 0 while closed, and take
// and close then do nothing.
static SDL_AudioDeviceID device = 0;
static std::deque<float> captured; // under the device's lock

static void callback(void*, Uint8* stream, int len) {
    const float* s = reinterpret_cast<const float*>(stream);
    // len counts bytes: 2048 of them are 512 samples. SDL holds the device's lock around this
    // call.
    captured.insert(captured.end(), s, s + len / int(sizeof(float)));
}

Opened open(int rate) {
    close();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Opened::no_device;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = callback;
    // With no changes allowed, SDL converts to exactly the format wanted, which callback's cast
    // relies on.
    device = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    if (!device) {
        const char* error = SDL_GetError();
        // The first letter is left out so that "Permission" and "permission" both match.
        const bool refused = std::strstr(error, "ermission") || std::strstr(error, "denied") ||
                             std::strstr(error, "EACCES");
        // close would return early with device 0, so the subsystem is released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return refused ? Opened::refused : Opened::no_device;
    }
    SDL_PauseAudioDevice(device, 0);
    return Opened::ok;
}

size_t take(float* out, size_t max, int wait_ms) {
    if (!device) return 0;
    const Uint32 until = SDL_GetTicks() + Uint32(wait_ms);
    for (;;) {
        SDL_LockAudioDevice(device);
        const bool some = !captured.empty();
        SDL_UnlockAudioDevice(device);
        // The lock is free between checks, so callback can append meanwhile.
        if (some || SDL_TICKS_PASSED(SDL_GetTicks(), until)) break;
        SDL_Delay(2);
    }
    SDL_LockAudioDevice(device);
    const size_t n = std::min(max, captured.size());
    std::copy(captured.begin(), captured.begin() + long(n), out);
    captured.erase(captured.begin(), captured.begin() + long(n));
    SDL_UnlockAudioDevice(device);
    return n;
}

void close() {
    if (!device) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    // No lock is needed: the closed device no longer runs callback.
    captured.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace kit::sdl_capture
