// The SDL host's side of the pointer: where the screen lies in the window, and clicks and taps
// turned into screen points.
#pragma once
#include "kit/host/host.h"

#include <SDL.h>

namespace kit {

// Shows the system's arrow over the window (on), or lets it go (off, before the window closes).
void system_arrow(bool on);

// The window pixels the 640×480 screen is drawn on (see screen_viewport).
SDL_Rect screen_rect(SDL_Renderer* renderer);

// Reports a press of the primary mouse button or a finger touching the window as the screen
// point it lands on.
void take_pointer(SDL_Window* window, SDL_Renderer* renderer, const SDL_Event& event,
                  const HostInput& in);

} // namespace kit
