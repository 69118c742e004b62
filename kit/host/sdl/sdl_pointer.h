// The SDL host's side of the pointer: where the screen lies in the window, and clicks and taps
// turned into screen points.
#pragma once
#include <SDL.h>

namespace kit {

// Hands a press of the primary mouse button or a finger touching the window to the pointer.
void take_pointer(SDL_Window* window, const SDL_Event& event);

} // namespace kit
