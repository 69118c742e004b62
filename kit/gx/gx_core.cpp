// Display selection and modes, work buffers and the plain copies between them and the screen,
// the surface helpers the other parts of the kit draw with, and the random generator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "kit/gx/gx_internal.h"
#include "kit/host/host.h"
#include "kit/mem/budget.h"
#include "kit/reset.h"
#include "kit/video/screen.h"

namespace kit::gx {

namespace {

// A live work buffer: its pixels and what was taken from the budget for it.
struct BufferRecord {
    std::unique_ptr<uint8_t[]> block;
    int w, h;
    uint32_t bytes;
};

std::map<uint8_t*, BufferRecord> buffers; // keyed by the pixel block handed out
bool display_open = false;
uint32_t random_state = 1;
double fill_debt_us = 0; // fractions of a microsecond not yet charged
double copy_debt_us = 0;

void charge(double& debt, double us) {
    debt += us;
    const double whole = std::floor(debt);
    if (whole >= 1) {
        debt -= whole;
        screen_charge_us(static_cast<uint64_t>(whole));
    }
}

} // namespace

Rect ordered(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Rect clip_to(const Rect& r, const Surface& s) {
    return {std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, s.w - 1), std::min(r.y2, s.h - 1)};
}

int live_buffers() {
    return int(buffers.size());
}

Surface screen_surface() {
    return {screen_pixels(), screen_width, screen_height, true};
}

Surface buffer_surface(const GXHEADER* vh) {
    if (!vh || !vh->pixels) return {};
    auto it = buffers.find(vh->pixels);
    if (it == buffers.end() || it->second.w != vh->width || it->second.h != vh->height) return {};
    return {vh->pixels, vh->width, vh->height, false};
}

long fill_rect(const Surface& s, Rect r, uint8_t colour) {
    r = clip_to(r, s);
    if (r.empty() || !s.valid()) return 0;
    for (int y = r.y1; y <= r.y2; ++y)
        std::memset(s.row(y) + r.x1, colour, r.x2 - r.x1 + 1);
    return r.area();
}

long copy_block(const Surface& src, int sx, int sy, const Surface& dst, int dx, int dy, int w,
                int h) {
    if (!src.valid() || !dst.valid()) return 0;
    // Trim the block where it leaves either surface on the left or top, then on the right or
    // bottom.
    const int left = std::max({0, -sx, -dx});
    const int top = std::max({0, -sy, -dy});
    sx += left, dx += left, w -= left;
    sy += top, dy += top, h -= top;
    w = std::min({w, src.w - sx, dst.w - dx});
    h = std::min({h, src.h - sy, dst.h - dy});
    if (w <= 0 || h <= 0) return 0;
    if (src.px == dst.px && dy > sy) {
        for (int y = h - 1; y >= 0; --y)
            std::memmove(dst.row(dy + y) + dx, src.row(sy + y) + sx, w);
    } else {
        for (int y = 0; y < h; ++y)
            std::memmove(dst.row(dy + y) + dx, src.row(sy + y) + sx, w);
    }
    return long(w) * h;
}

void pace_fill(const Surface& s, long pixels) {
    if (!s.screen || pixels <= 0) return;
    screen_changed();
    charge(fill_debt_us, pixels * pace_fill_us_per_pixel);
}

void pace_copy(const Surface& s, long pixels) {
    if (!s.screen || pixels <= 0) return;
    screen_changed();
    charge(copy_debt_us, pixels * pace_copy_us_per_pixel);
}

} // namespace kit::gx

using namespace kit::gx;

// Selects the display; only the 640×480 16-colour VGA type exists.
int16_t GXSETDISPLAY(int16_t type) {
    if (type != gxVGA_12) return gxERR_DISPLAY;
    if (!display_open && !kit::host().open_display()) return gxERR_DISPLAY;
    display_open = true;
    return gxSUCCESS;
}

// Mode 1: graphics, the screen cleared to black; mode 0: text, the window closed.
int16_t GXSETMODE(int16_t mode) {
    if (mode == 0) {
        if (display_open) kit::host().close_display();
        display_open = false;
        return gxSUCCESS;
    }
    if (mode != 1) return gxERR_BADARG;
    if (!display_open && !kit::host().open_display()) return gxERR_DISPLAY;
    display_open = true;
    std::memset(kit::screen_pixels(), 0, kit::screen_width * kit::screen_height);
    kit::screen_changed();
    return gxSUCCESS;
}

// The displayed page: mode 12h has one.
int16_t GXGETPAGE() {
    return 0;
}

// Creates a zeroed work buffer, charging its planar size to the conventional-memory budget.
int16_t GXCREATEVIRTUAL(int16_t memory, GXHEADER* vh, int16_t type, int16_t width, int16_t height) {
    if (!vh) return gxERR_BADARG;
    *vh = GXHEADER{};
    if (memory != 0 || type != gxVGA_12 || width <= 0 || height <= 0) return gxERR_BADARG;
    const uint32_t bytes = kit::planar_bytes(width, height);
    if (!kit::budget_take(bytes)) return gxERR_NOMEM;
    auto block = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height);
    uint8_t* px = block.get();
    buffers[px] = {std::move(block), width, height, bytes};
    *vh = GXHEADER{width, height, type, px};
    return gxSUCCESS;
}

// Frees a work buffer and gives its memory back; the header is emptied.
int16_t GXDESTROYVIRTUAL(GXHEADER* vh) {
    if (!buffer_surface(vh).valid()) return gxERR_NOTOPEN;
    auto it = buffers.find(vh->pixels);
    kit::budget_give(it->second.bytes);
    buffers.erase(it);
    *vh = GXHEADER{};
    return gxSUCCESS;
}

// Fills the whole buffer with one colour.
int16_t GXCLEARVIRTUAL(GXHEADER* vh, int16_t colour) {
    const Surface s = buffer_surface(vh);
    if (!s.valid()) return gxERR_NOTOPEN;
    std::memset(s.px, colour & 15, static_cast<size_t>(s.w) * s.h);
    return gxSUCCESS;
}

// Copies the buffer from (sx, sy) onto the screen rectangle, limited by the buffer's size.
int16_t GXVIRTUALDISPLAY(GXHEADER* vh, int16_t sx, int16_t sy, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, int16_t page) {
    const Surface src = buffer_surface(vh);
    if (!src.valid()) return gxERR_NOTOPEN;
    if (page != 0) return gxERR_BADARG;
    const Rect r = ordered(x1, y1, x2, y2);
    const Surface dst = screen_surface();
    pace_copy(dst, copy_block(src, sx, sy, dst, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1));
    return gxSUCCESS;
}

// Copies the screen rectangle into the buffer at (x, y), limited by the buffer's size.
int16_t GXDISPLAYVIRTUAL(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t page, GXHEADER* vh,
                         int16_t x, int16_t y) {
    const Surface dst = buffer_surface(vh);
    if (!dst.valid()) return gxERR_NOTOPEN;
    if (page != 0) return gxERR_BADARG;
    const Rect r = ordered(x1, y1, x2, y2);
    copy_block(screen_surface(), r.x1, r.y1, dst, x, y, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    return gxSUCCESS;
}

// Copies a rectangle of one buffer to (x, y) of another; op 0 (plain copy) is the only one.
int16_t GXVIRTUALVIRTUAL(GXHEADER* src, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                         GXHEADER* dst, int16_t x, int16_t y, int16_t op) {
    const Surface s = buffer_surface(src);
    const Surface d = buffer_surface(dst);
    if (!s.valid() || !d.valid()) return gxERR_NOTOPEN;
    if (op != 0) return gxERR_BADARG;
    const Rect r = ordered(x1, y1, x2, y2);
    copy_block(s, r.x1, r.y1, d, x, y, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
    return gxSUCCESS;
}

// Seeds the generator; the same seed gives the same sequence.
int16_t GXSETRANDOM(int16_t seed) {
    random_state = static_cast<uint16_t>(seed);
    return gxSUCCESS;
}

// (n × r) div 32767 for the next 15-bit r of a 32-bit linear congruential generator, so n
// itself comes only when r is 32767.
int16_t GXGETRANDOM(int16_t n) {
    random_state = random_state * 1103515245u + 12345u;
    const int32_t r = static_cast<int32_t>((random_state >> 16) & 0x7FFF);
    return static_cast<int16_t>(int32_t{n} * r / 32767);
}

namespace kit {

// Frees every buffer, image, sprite, font and library and puts every setting back as a fresh
// process has it.
static void gx_reset() {
    buffers.clear();
    display_open = false;
    random_state = 1;
    fill_debt_us = copy_debt_us = 0;
}
static const OnReset gx_reset_hook(gx_reset);

} // namespace kit
