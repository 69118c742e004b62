// The choice of the desktop host, and why it showed no window.
#include "kit/host/x11/desktop_host.h"

#include "kit/host/desktop/sdl_module.h"
#include "kit/host/x11/x11_host.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

// Picks the host from environment variables, and reads them again to word the message when no
// window opened. An empty variable counts as unset where named reads it.
static const char* named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

const Host* desktop_host() {
    if (x11_display_named()) return x11_host();
    // SDL_VIDEODRIVER counts even when empty, as in x11_display_named. If the module gives no
    // host, the X host is returned.
    if (named("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER")) {
        if (const Host* sdl = loaded_sdl_host()) return sdl;
    }
    return x11_host();
}

void tell_why_no_display() {
    // With DISPLAY=:0 and SDL_VIDEODRIVER both set, x11_display_named is false, so the message
    // names the driver.
    if (x11_display_named())
        std::fprintf(stderr, "TOT1: the X display \"%s\" cannot be opened\n", named("DISPLAY"));
    else if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
        std::fprintf(stderr, "TOT1: SDL's video driver \"%s\" opens no window\n", driver);
    else if (const char* wayland = named("WAYLAND_DISPLAY"))
        std::fprintf(stderr, "TOT1: the Wayland display \"%s\" cannot be opened\n", wayland);
    else
        std::fprintf(stderr, "TOT1: no display is named (DISPLAY and WAYLAND_DISPLAY are unset)\n");
}

} // namespace kit
