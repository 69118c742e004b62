// What the module tot1sdl.so offers the program, which loads it when it first needs SDL: the SDL
// host, and its audio output alone for the X host. Until then no SDL library is in the process,
// so the window does not wait for SDL and the many libraries it brings to load.
#pragma once
#include "kit/host/host.h"

namespace kit {

struct SdlModule {
    const Host* host; // the SDL host, window and all
    bool (*open_audio)(AudioPull pull);
    void (*close_audio)();
    void (*lock_audio)(bool locked);
};

// The module's one entry point, looked up by this name.
extern "C" const SdlModule* tot1_sdl_module();

// The SDL host from the module beside the running program, loaded now if it is not yet;
// nullptr when it cannot be loaded.
const Host* loaded_sdl_host();

// The audio output of the SDL host, the module loaded at the first opening. Until then nothing
// is open: closing and locking do nothing.
namespace loaded_sdl_audio {
bool open(AudioPull pull); // false when no audio device opens or the module cannot be loaded
void close();
void lock(bool locked);
} // namespace loaded_sdl_audio

} // namespace kit
