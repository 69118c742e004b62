// The host of a desktop: the X host where an X display is named, else the SDL host (from the
// module beside the program) where a Wayland display or one of SDL's video drivers is named.
#pragma once
#include "kit/host/host.h"

namespace kit {

// The host for the window; with nothing named, the X host, which then finds no display (SDL and
// the libraries it brings are not loaded for nothing).
const Host* desktop_host();

// Writes to the standard error one line saying why no window could be opened, in the words of
// today's desktop: no display named, or which display could not be opened.
void tell_why_no_display();

} // namespace kit
