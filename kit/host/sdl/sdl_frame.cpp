// The SDL host's picture, drawn without a renderer: palette expansion and nearest-neighbour
// scaling straight into the window surface, one window row built per screen row and copied to
// the rows that repeat it.
#include "kit/host/sdl/sdl_frame.h"

#include "kit/host/host.h"
#include "kit/host/viewport.h"
#include "kit/video/palette.h"

#include <cstring>
#include <vector>

namespace kit {

// Puts one window row, given in the surface's own format (4-byte pixels) or in ARGB8888.
static void put_row(SDL_Surface* surface, int y, const uint32_t* row, bool direct) {
    uint8_t* out = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    if (direct)
        std::memcpy(out, row, size_t(surface->w) * 4);
    else
        SDL_ConvertPixels(surface->w, 1, SDL_PIXELFORMAT_ARGB8888, row, surface->w * 4,
                          surface->format->format, out, surface->pitch);
}

void draw_screen(SDL_Surface* surface, const uint8_t* pixels) {
    const Viewport v = screen_viewport(surface->w, surface->h);
    if (v.w <= 0 || v.h <= 0) return;
    const bool direct = surface->format->BytesPerPixel == 4;
    uint32_t colours[16];
    for (int k = 0; k < 16; ++k) {
        const Rgb c = vga_palette[k];
        colours[k] = direct ? SDL_MapRGB(surface->format, c.r, c.g, c.b)
                            : 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    const uint32_t black = direct ? SDL_MapRGB(surface->format, 0, 0, 0) : 0xFF000000u;

    static std::vector<uint16_t> column_of; // screen column under each viewport column
    static std::vector<uint32_t> row, bar;
    column_of.resize(size_t(v.w));
    for (int x = 0; x < v.w; ++x)
        column_of[size_t(x)] = uint16_t(int64_t(2 * x + 1) * screen_width / (2 * int64_t(v.w)));
    row.assign(size_t(surface->w), black);
    bar.assign(size_t(surface->w), black);

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    int built = -1;
    for (int y = 0; y < surface->h; ++y) {
        const int vy = y - v.y;
        if (vy < 0 || vy >= v.h) {
            put_row(surface, y, bar.data(), direct);
            continue;
        }
        const int sy = int(int64_t(2 * vy + 1) * screen_height / (2 * int64_t(v.h)));
        if (sy != built) {
            const uint8_t* in = pixels + size_t(sy) * screen_width;
            uint32_t* out = row.data() + v.x;
            for (int x = 0; x < v.w; ++x)
                out[x] = colours[in[column_of[size_t(x)]] & 15];
            built = sy;
        }
        put_row(surface, y, row.data(), direct);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

} // namespace kit
