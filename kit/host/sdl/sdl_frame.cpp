// The SDL host's picture, drawn without a renderer: the scaled screen put straight into the
// window surface, row by row.
#include "kit/host/sdl/sdl_frame.h"

#include "kit/host/desktop/scale.h"
#include "kit/video/palette.h"

#include <cstring>

namespace kit {

// Puts one window row given in the surface's own format (4-byte pixels).
static void put_direct(void* target, int y, const uint32_t* row) {
    auto* surface = static_cast<SDL_Surface*>(target);
    uint8_t* out = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    std::memcpy(out, row, size_t(surface->w) * 4);
}

// Puts one window row given in ARGB8888 into a surface of another format.
static void put_converted(void* target, int y, const uint32_t* row) {
    auto* surface = static_cast<SDL_Surface*>(target);
    uint8_t* out = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    SDL_ConvertPixels(surface->w, 1, SDL_PIXELFORMAT_ARGB8888, row, surface->w * 4,
                      surface->format->format, out, surface->pitch);
}

void draw_screen(SDL_Surface* surface, const uint8_t* pixels) {
    const bool direct = surface->format->BytesPerPixel == 4;
    uint32_t colours[16];
    for (int k = 0; k < 16; ++k) {
        const Rgb c = vga_palette[k];
        colours[k] = direct ? SDL_MapRGB(surface->format, c.r, c.g, c.b)
                            : 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    const uint32_t black = direct ? SDL_MapRGB(surface->format, 0, 0, 0) : 0xFF000000u;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    scale_screen(pixels, surface->w, surface->h, colours, black,
                 direct ? put_direct : put_converted, surface);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

} // namespace kit
