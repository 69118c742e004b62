// Where the 640×480 screen lies in a window of any size: the host draws it there, and a click in
// the window is taken back to the screen point it lands on.
#pragma once
#include "kit/host/host.h"

#include <cmath>
#include <cstdint>

namespace kit {

// Where the 640×480 screen lies in a window of w × h pixels: as large as fits, its shape kept,
// centred, with black bars (the letterbox) on the two other sides.
struct Viewport {
    int x, y, w, h;
};

inline Viewport screen_viewport(int w, int h) {
    // wider than 4:3 → bars left and right; taller → bars above and below
    if (int64_t(w) * screen_height >= int64_t(h) * screen_width) {
        const int sw = int(int64_t(h) * screen_width / screen_height);
        return {(w - sw) / 2, 0, sw, h};
    }
    const int sh = int(int64_t(w) * screen_height / screen_width);
    return {0, (h - sh) / 2, w, sh};
}

// The screen pixel shown at a window position in pixels (fractions allowed, the pixel's top left
// corner being whole); false when the position lies in the letterbox or outside the window.
inline bool window_to_screen(const Viewport& v, double px, double py, int& x, int& y) {
    if (v.w <= 0 || v.h <= 0) return false;
    const double sx = std::floor((px - v.x) * screen_width / v.w);
    const double sy = std::floor((py - v.y) * screen_height / v.h);
    if (sx < 0 || sx >= screen_width || sy < 0 || sy >= screen_height) return false;
    x = int(sx);
    y = int(sy);
    return true;
}

} // namespace kit
