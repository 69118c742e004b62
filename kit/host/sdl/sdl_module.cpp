// The entry point of the module tot1sdl.so: the SDL host and its audio output.
#include "kit/host/desktop/sdl_module.h"

#include "kit/host/sdl/sdl_audio.h"
#include "kit/host/sdl/sdl_host.h"

extern "C" const kit::SdlModule* tot1_sdl_module() {
    static const kit::SdlModule module = {kit::sdl_host(), kit::sdl_audio::open,
                                          kit::sdl_audio::close, kit::sdl_audio::lock};
    return &module;
}
