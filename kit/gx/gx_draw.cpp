// Graphics drawing: where shapes go (the screen or the active work buffer), the line and fill
// settings, lines, rectangles, squares and circles.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kit/gx/gx_internal.h"
#include "kit/reset.h"

namespace kit::gx {

namespace {

bool to_buffer = false;           // GRSETVIRTUAL(1) sends drawing to the active buffer
const GXHEADER* active = nullptr; // the buffer named by GRSETACTIVEVIRTUAL
uint8_t line_colour = 15;
int line_width = 1;
uint8_t fill_colour = 15;

// A line pixel is a masked read-modify-write of one byte in each plane on the old card, as slow
// as writing eight pixels of a solid fill.
constexpr long line_pixel_cost = 8;

// Where graphics go now; invalid when a buffer is asked for but none is alive.
Surface graphics_target() {
    return to_buffer ? buffer_surface(active) : screen_surface();
}

// An outline `w` pixels wide lying inside the rectangle's edges.
long outline_rect(const Surface& s, const Rect& r, int w) {
    if (r.x2 - r.x1 + 1 <= 2 * w || r.y2 - r.y1 + 1 <= 2 * w) return fill_rect(s, r, line_colour);
    long n = fill_rect(s, {r.x1, r.y1, r.x2, r.y1 + w - 1}, line_colour);
    n += fill_rect(s, {r.x1, r.y2 - w + 1, r.x2, r.y2}, line_colour);
    n += fill_rect(s, {r.x1, r.y1 + w, r.x1 + w - 1, r.y2 - w}, line_colour);
    n += fill_rect(s, {r.x2 - w + 1, r.y1 + w, r.x2, r.y2 - w}, line_colour);
    return n;
}

// Calls visit(x, y) for each point of the first octant (x >= y) of the midpoint circle of
// radius r.
template <class Visit> void midpoint_octant(int r, Visit visit) {
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        visit(x, y);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

// Half-width of the midpoint disc of radius r on each row offset 0..r from its centre.
std::vector<int> disc_half_widths(int r) {
    std::vector<int> half(r + 1, 0);
    midpoint_octant(r, [&](int x, int y) {
        half[y] = std::max(half[y], x);
        half[x] = std::max(half[x], y);
    });
    return half;
}

// The disc of radius r less the disc of radius `hole` (none when negative), one or two spans a
// row. Rings of consecutive radii fit together without gaps.
long ring(const Surface& s, int cx, int cy, int r, int hole, uint8_t colour) {
    const std::vector<int> outer = disc_half_widths(r);
    const std::vector<int> inner = hole >= 0 ? disc_half_widths(hole) : std::vector<int>{};
    long n = 0;
    for (int dy = -r; dy <= r; ++dy) {
        const int o = outer[std::abs(dy)];
        const int i = std::abs(dy) <= hole ? inner[std::abs(dy)] : -1;
        if (i < 0) {
            n += fill_rect(s, {cx - o, cy + dy, cx + o, cy + dy}, colour);
        } else {
            n += fill_rect(s, {cx - o, cy + dy, cx - i - 1, cy + dy}, colour);
            n += fill_rect(s, {cx + i + 1, cy + dy, cx + o, cy + dy}, colour);
        }
    }
    return n;
}

// Bresenham's line, each point widened to `w` pixels across the line's major axis (centred),
// clipped to the surface. Returns the pixels written.
long thick_line(const Surface& s, int x1, int y1, int x2, int y2, int w, uint8_t colour) {
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    const int lo = -(w - 1) / 2, hi = w / 2;
    long n = 0;
    bresenham_walk(x1, y1, x2, y2, [&](int x, int y) {
        if (steep)
            n += fill_rect(s, {x + lo, y, x + hi, y}, colour);
        else
            n += fill_rect(s, {x, y + lo, x, y + hi}, colour);
    });
    return n;
}

} // namespace

static void draw_reset() {
    to_buffer = false;
    active = nullptr;
    line_colour = 15;
    line_width = 1;
    fill_colour = 15;
}
static const OnReset draw_reset_hook(draw_reset);

} // namespace kit::gx

using namespace kit::gx;

// 1: drawing goes to the active work buffer; 0: to the screen.
int16_t GRSETVIRTUAL(int16_t on) {
    to_buffer = on != 0;
    return gxSUCCESS;
}

// Names the work buffer that drawing goes to after GRSETVIRTUAL(1).
int16_t GRSETACTIVEVIRTUAL(GXHEADER* vh) {
    if (!buffer_surface(vh).valid()) return gxERR_NOTOPEN;
    active = vh;
    return gxSUCCESS;
}

// The line colour of outlines.
int16_t GRSETCOLOR(int16_t colour) {
    line_colour = colour & 15;
    return gxSUCCESS;
}

// Pattern 0 is a solid fill, the only pattern the program uses; fills are opaque.
int16_t GRSETFILLSTYLE(int16_t pattern, int16_t colour, int16_t transparent) {
    (void)transparent;
    if (pattern != 0) return gxERR_BADARG;
    fill_colour = colour & 15;
    return gxSUCCESS;
}

// Line width in pixels; every line is drawn solid.
int16_t GRSETLINESTYLE(uint16_t pattern, int16_t width) {
    (void)pattern;
    line_width = std::max<int>(1, width);
    return gxSUCCESS;
}

// Mode 1 outline, 2 fill, 3 fill then outline; corners inclusive, in either order.
int16_t GRDRAWRECT(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode) {
    if (mode < 1 || mode > 3) return gxERR_BADARG;
    const Surface s = graphics_target();
    if (!s.valid()) return gxERR_NOTOPEN;
    const Rect r = ordered(x1, y1, x2, y2);
    long written = 0;
    if (mode & 2) written += fill_rect(s, r, fill_colour);
    if (mode & 1) written += outline_rect(s, r, line_width);
    pace_fill(s, written);
    return gxSUCCESS;
}

// A line in the line colour and width, both end points included.
int16_t GRDRAWLINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const Surface s = graphics_target();
    if (!s.valid()) return gxERR_NOTOPEN;
    pace_fill(s, line_pixel_cost * thick_line(s, x1, y1, x2, y2, line_width, line_colour));
    return gxSUCCESS;
}

// A square is a rectangle whose far corner is `side` pixels right of and below the first.
int16_t GRDRAWSQUARE(int16_t x, int16_t y, int16_t side, int16_t mode) {
    return GRDRAWRECT(x, y, int16_t(x + side), int16_t(y + side), mode);
}

// Mode 1 outline (the line width inward from the radius), 2 disc, 3 disc then outline.
int16_t GRDRAWCIRCLE(int16_t x, int16_t y, int16_t radius, int16_t mode) {
    if (mode < 1 || mode > 3 || radius < 0) return gxERR_BADARG;
    const Surface s = graphics_target();
    if (!s.valid()) return gxERR_NOTOPEN;
    long written = 0;
    if (mode & 2) written += ring(s, x, y, radius, -1, fill_colour);
    if (mode & 1) written += ring(s, x, y, radius, radius - line_width, line_colour);
    pace_fill(s, written);
    return gxSUCCESS;
}
