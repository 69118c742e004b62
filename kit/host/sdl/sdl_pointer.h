// The SDL host's side of the pointer: where the screen lies in the window, and clicks and taps
// turned into screen points.
#pragma once
#include <SDL.h>

namespace kit {

// The window pixels the 640×480 screen is drawn on (see screen_viewport).
SDL_Rect screen_rect(SDL_Renderer* renderer);

// Hands a press of the primary mouse button or a finger touching the window to the pointer.
void take_pointer(SDL_Window* window, SDL_Renderer* renderer, const SDL_Event& event);

} // namespace kit
