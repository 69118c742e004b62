// The SDL host's picture: the 640×480 screen drawn by the processor into the window's surface.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace kit {

// Draws 640×480 palette indices into a window surface: the colours of the palette, scaled by
// nearest neighbour into the viewport (each window pixel shows the screen pixel under its middle,
// as window_to_screen finds it), black bars on the other sides.
void draw_screen(SDL_Surface* surface, const uint8_t* pixels);

} // namespace kit
