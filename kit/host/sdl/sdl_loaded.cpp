// The module tot1sdl.so, loaded on first need from beside the running program, by its exact path.
#include "kit/host/sdl/sdl_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kit {

// Loads the SDL module at most once and keeps the table its entry point returns. Asking for the
// host or opening audio triggers the load, while closing and locking only look at the kept pointer
// and so never load anything.
constexpr const char* module_name = "tot1sdl.so";

static bool tried = false;
static const SdlModule* loaded = nullptr;

static const SdlModule* load() {
    if (tried) return loaded;
    // Set before the attempt, so a failure is remembered too: later calls return nullptr without
    // another try or a second message.
    tried = true;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string path = (program.parent_path() / module_name).string();
    // With the link unread, path is the bare file name, which dlopen would look for in the
    // system's library directories.
    void* module = error ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = const SdlModule* (*)();
    const auto entry = module ? reinterpret_cast<Entry>(dlsym(module, "tot1_sdl_module")) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        std::fprintf(stderr, "TOT1: no sound: cannot load %s (%s)\n", path.c_str(),
                     why ? why : "the program's folder is unknown");
        return nullptr;
    }
    loaded = entry();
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
    if (loaded) loaded->close_audio();
}

void lock(bool locked) {
    if (loaded) loaded->lock_audio(locked);
}

} // namespace loaded_sdl_audio

} // namespace kit
