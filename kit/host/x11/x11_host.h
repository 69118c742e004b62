// The X host: the desktop host with its window drawn through Xlib directly (SDL's video layer
// takes several times longer to start), SDL's audio loaded when first opened, the real clock and
// child programs.
#pragma once
#include "kit/host/host.h"

namespace kit {

const Host* x11_host();

// True where the window should come from the X server named in DISPLAY through this host: no
// video driver of SDL's is asked for in SDL_VIDEODRIVER (which takes the SDL host).
bool x11_display_named();

// Brings to the front the window of another TOT1 whose process runs in the current folder, on
// the X display named in DISPLAY; false when there is none or no display opens.
bool x11_raise_running_window();

} // namespace kit
