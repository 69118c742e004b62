// The choices of the current screen and the way from a window position to the key they type.
#include "kit/pointer/pointer.h"

#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/kit_reset.h"

#include <cmath>
#include <vector>

namespace kit {

static std::vector<Choice> shown;

void pointer_reset() {
    shown.clear();
}

void pointer_choices(std::span<const Choice> choices) {
    shown.assign(choices.begin(), choices.end());
}

uint16_t pointer_click(int x, int y) {
    for (const Choice& c : shown) {
        if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) continue;
        const uint16_t bios = bios_key_for_char(c.key);
        const uint8_t scan = uint8_t(bios >> 8);
        key_event(scan, false, true, bios);
        key_event(scan, false, false, 0);
        return bios;
    }
    return 0;
}

Viewport screen_viewport(int w, int h) {
    // wider than 4:3 → bars left and right; taller → bars above and below
    if (int64_t(w) * screen_height >= int64_t(h) * screen_width) {
        const int sw = int(int64_t(h) * screen_width / screen_height);
        return {(w - sw) / 2, 0, sw, h};
    }
    const int sh = int(int64_t(w) * screen_height / screen_width);
    return {0, (h - sh) / 2, w, sh};
}

bool window_to_screen(const Viewport& v, double px, double py, int& x, int& y) {
    if (v.w <= 0 || v.h <= 0) return false;
    const double sx = std::floor((px - v.x) * screen_width / v.w);
    const double sy = std::floor((py - v.y) * screen_height / v.h);
    if (sx < 0 || sx >= screen_width || sy < 0 || sy >= screen_height) return false;
    x = int(sx);
    y = int(sy);
    return true;
}

} // namespace kit
