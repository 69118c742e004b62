// Shared insides of the graphics kit: drawing surfaces (the screen or a work buffer), the
// registry of live work buffers, screen pacing, and the reset hooks of each part of the kit.
#pragma once
#include <cstdint>

#include "kit/gx/gx.h"

namespace kit::gx {

// A rectangle of pixels one palette index a byte; the screen or a work buffer.
struct Surface {
    uint8_t* px = nullptr;
    int w = 0;
    int h = 0;
    bool screen = false;

    bool valid() const { return px != nullptr; }
    uint8_t* row(int y) const { return px + static_cast<long>(y) * w; }
};

// An inclusive rectangle; empty when x2 < x1 or y2 < y1.
struct Rect {
    int x1, y1, x2, y2;
    bool empty() const { return x2 < x1 || y2 < y1; }
    long area() const { return empty() ? 0 : long(x2 - x1 + 1) * (y2 - y1 + 1); }
};

// The rectangle with its corners put in order.
Rect ordered(int x1, int y1, int x2, int y2);

// The part of `r` inside the surface.
Rect clip_to(const Rect& r, const Surface& s);

// The 640×480 screen.
Surface screen_surface();

// The surface of a live work buffer; an invalid surface for an empty, freed or forged header.
Surface buffer_surface(const GXHEADER* vh);

// Fills the rectangle (clipped to the surface) and returns the number of pixels written.
long fill_rect(const Surface& s, Rect r, uint8_t colour);

// Copies a w×h block from (sx, sy) of `src` to (dx, dy) of `dst`, clipped on both sides, and
// returns the number of pixels written. Overlapping blocks of one surface copy correctly.
long copy_block(const Surface& src, int sx, int sy, const Surface& dst, int dx, int dy, int w,
                int h);

// After a write: a screen write marks the screen changed and is charged as fills (text, lines,
// shapes) or as copies (from buffers, transitions). Writes to buffers cost nothing.
void pace_fill(const Surface& s, long pixels);
void pace_copy(const Surface& s, long pixels);

// Calls visit(x, y) for each point of Bresenham's line from (x1, y1) to (x2, y2), both ends
// included, in order from the first.
template <class Visit> void bresenham_walk(int x1, int y1, int x2, int y2, Visit visit) {
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx - dy, x = x1, y = y1;
    for (;;) {
        visit(x, y);
        if (x == x2 && y == y2) return;
        const int e2 = 2 * err;
        if (e2 > -dy) err -= dy, x += sx;
        if (e2 < dx) err += dx, y += sy;
    }
}

// The pause of FXSETDELAY in milliseconds, between the steps of transitions and sprite moves.
int fx_delay_ms();

} // namespace kit::gx
