// The SDL host's side of the pointer: the system's arrow, and clicks and taps turned into screen
// points.
#pragma once
#include "kit/host/host.h"

#include <SDL.h>

namespace kit {

// Shows the system's arrow over the window (on), or lets it go (off, before the window closes).
void system_arrow(bool on);

// Reports a press of the primary mouse button or a finger touching the window as the screen
// point it lands on.
void take_pointer(SDL_Window* window, const SDL_Event& event, const HostInput& in);

} // namespace kit
