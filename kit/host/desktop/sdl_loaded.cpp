// The module tot1sdl.so, loaded on first need from beside the running program.
#include "kit/host/desktop/module.h"
#include "kit/host/desktop/sdl_module.h"

namespace kit {

// Loads the module at most once and shares the result between the SDL host and the audio calls. A
// failure is remembered too, so later calls return at once without another load or error line.
static bool tried = false;
static const SdlModule* loaded = nullptr;

static const SdlModule* load() {
    if (tried) return loaded;
    tried = true;
    using Entry = const SdlModule* (*)();
    const auto entry =
        reinterpret_cast<Entry>(module_symbol("tot1sdl.so", "tot1_sdl_module", "no sound"));
    if (entry) loaded = entry();
    return loaded;
}

const Host* loaded_sdl_host() {
    const SdlModule* module = load();
    return module ? module->host : nullptr;
}

namespace loaded_sdl_audio {

bool open(AudioPull pull) {
    const SdlModule* module = load();
    return module && module->open_audio(pull);
}

void close() {
    // Tests the pointer instead of calling load(), so closing never brings the module in.
    if (loaded) loaded->close_audio();
}

void lock(bool locked) {
    if (loaded) loaded->lock_audio(locked);
}

} // namespace loaded_sdl_audio

} // namespace kit
