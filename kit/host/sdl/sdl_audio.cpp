// The audio device of the desktop hosts: opened once, paused between users.
#include "kit/host/sdl/sdl_audio.h"

#include <SDL.h>

namespace kit::sdl_audio {

static SDL_AudioDeviceID device = 0;
static bool held = false; // a user holds the device; else it is paused, kept for the next
static AudioPull pull_from = nullptr;

// SDL would take SIGINT and SIGTERM as a quit request; a clip program reads no such requests,
// and the main program ends through its window. Both end on the signal as any process does.
void keep_default_signals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

static void callback(void*, Uint8* stream, int len) {
    pull_from(reinterpret_cast<int16_t*>(stream), len / 2);
}

bool open(AudioPull pull) {
    if (held) return true;
    keep_default_signals();
    if (device) { // kept from an earlier user: taken over without opening it again
        SDL_LockAudioDevice(device);
        pull_from = pull;
        SDL_UnlockAudioDevice(device);
        SDL_PauseAudioDevice(device, 0);
        held = true;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = callback;
    pull_from = pull;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    held = true;
    return true;
}

// Lets go of the audio output. The device stays open but paused (nothing is pulled) for the next
// user, as opening it costs tens of milliseconds: the sound card probe and the speaker after it
// open it once between them.
void close() {
    if (!held) return;
    SDL_PauseAudioDevice(device, 1);
    held = false;
}

void lock(bool locked) {
    if (!device) return;
    if (locked)
        SDL_LockAudioDevice(device);
    else
        SDL_UnlockAudioDevice(device);
}

} // namespace kit::sdl_audio
