// Screen transitions: the effect settings, the effects' cell orders, and FXVIRTUALDISPLAY, which
// copies a buffer onto the screen step by step in an effect's order, paced like the old card.
#include "kit/gx/effects.h"
#include "kit/reset.h"

#include <algorithm>

#include "kit/gx/gx_internal.h"
#include "kit/host/host.h"
#include "kit/time/clock.h"

namespace kit::gx {

namespace {

int delay_ms = 0;
int effect = 0;
int grain_w = 8, grain_h = 8;

// Cells lo..hi of a line of n cells uncovered after k explode steps: the middle cell (odd n)
// or middle pair (even n) first, then one more on each side per step, clamped at the ends.
void explode_span(int n, int k, int& lo, int& hi) {
    if (k <= 0) {
        lo = 0, hi = -1;
        return;
    }
    lo = n % 2 ? n / 2 - (k - 1) : n / 2 - k;
    hi = n % 2 ? n / 2 + (k - 1) : n / 2 + k - 1;
    lo = std::max(lo, 0);
    hi = std::min(hi, n - 1);
}

} // namespace

Steps explode_steps(int cols, int rows, int direction) {
    const int count = std::max((cols + 1) / 2, (rows + 1) / 2);
    Steps steps;
    for (int k = 1; k <= count; ++k) {
        int c1, c2, r1, r2, pc1, pc2, pr1, pr2;
        explode_span(cols, k, c1, c2);
        explode_span(rows, k, r1, r2);
        explode_span(cols, k - 1, pc1, pc2);
        explode_span(rows, k - 1, pr1, pr2);
        std::vector<Cell> step;
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                const bool shown_before = r >= pr1 && r <= pr2 && c >= pc1 && c <= pc2;
                if (!shown_before) step.push_back({c, r});
            }
        }
        steps.push_back(std::move(step));
    }
    if (direction == 2) std::reverse(steps.begin(), steps.end());
    return steps;
}

Steps random_steps(int cols, int rows, int) {
    std::vector<Cell> all;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            all.push_back({c, r});
    // Fisher-Yates with the effect's own xorshift generator, seeded the same at every call: the
    // order looks random, repeats exactly and leaves GXGETRANDOM's sequence alone.
    uint32_t state = 0x2545F491u;
    for (size_t i = all.size(); i > 1; --i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        std::swap(all[i - 1], all[state % i]);
    }
    Steps steps;
    for (const Cell& c : all)
        steps.push_back({c});
    return steps;
}

Steps spiral_steps(int cols, int rows, int direction) {
    Steps steps;
    auto add = [&](int c, int r) { steps.push_back({{c, r}}); };
    for (int k = 0; 2 * k < cols && 2 * k < rows; ++k) {
        const int top = k, bottom = rows - 1 - k, left = k, right = cols - 1 - k;
        for (int c = left; c <= right; ++c)
            add(c, top);
        for (int r = top + 1; r <= bottom; ++r)
            add(right, r);
        if (bottom > top)
            for (int c = right - 1; c >= left; --c)
                add(c, bottom);
        if (left < right)
            for (int r = bottom - 1; r > top; --r)
                add(left, r);
    }
    if (direction != 2) std::reverse(steps.begin(), steps.end());
    return steps;
}

Steps split_steps(int cols, int rows, int direction) {
    const bool by_columns = direction == 1 || direction == 2;
    const int n = by_columns ? cols : rows, across = by_columns ? rows : cols;
    Steps steps;
    // Lines lo and hi of n: the middle one (odd n) or pair first, then a pair further out.
    auto add_line = [&](std::vector<Cell>& step, int line) {
        for (int a = 0; a < across; ++a)
            step.push_back(by_columns ? Cell{line, a} : Cell{a, line});
    };
    // The middle line (odd n) or pair first, then one line further out on each side a step.
    for (int lo = (n - 1) / 2, hi = n / 2; lo >= 0; --lo, ++hi) {
        std::vector<Cell> step;
        add_line(step, lo);
        if (hi != lo) add_line(step, hi);
        steps.push_back(std::move(step));
    }
    if (direction == 1 || direction == 3) std::reverse(steps.begin(), steps.end());
    return steps;
}

Steps plain_steps(int cols, int rows, int) {
    std::vector<Cell> all;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            all.push_back({c, r});
    return {all};
}

EffectFn effect_for(int number) {
    switch (number) {
    case 4:
        return explode_steps;
    case 5:
        return random_steps;
    case 8:
        return spiral_steps;
    case 9:
        return split_steps;
    default:
        return plain_steps;
    }
}

int fx_delay_ms() {
    return delay_ms;
}

static void fx_reset() {
    delay_ms = 0;
    effect = 0;
    grain_w = grain_h = 8;
}
static const OnReset fx_reset_hook(fx_reset);

} // namespace kit::gx

using namespace kit::gx;

// Pause in milliseconds after each step of a transition.
int16_t FXSETDELAY(int16_t ms) {
    delay_ms = std::max<int>(0, ms);
    return gxSUCCESS;
}

// The transition effect of FXVIRTUALDISPLAY.
int16_t FXSETEFFECT(int16_t number) {
    effect = number;
    return gxSUCCESS;
}

// The transition cell size; the step (the sprite grain) is not used by transitions.
int16_t FXSETGRAIN(int16_t cell_width, int16_t cell_height, int16_t step) {
    (void)step;
    if (cell_width <= 0 || cell_height <= 0) return gxERR_BADARG;
    grain_w = cell_width;
    grain_h = cell_height;
    return gxSUCCESS;
}

// Reveals the buffer from (sx, sy) on the screen rectangle cell by cell in the current effect's
// order, limited to the buffer's size and the screen; each step is shown and paced, then the
// delay follows.
int16_t FXVIRTUALDISPLAY(GXHEADER* vh, int16_t sx, int16_t sy, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, int16_t direction) {
    const Surface src = buffer_surface(vh);
    if (!src.valid()) return gxERR_NOTOPEN;
    const Surface dst = screen_surface();
    Rect r = ordered(x1, y1, x2, y2);
    int ox = sx, oy = sy; // buffer point under the area's top-left
    const int skip_x = std::max({0, -r.x1, -ox}), skip_y = std::max({0, -r.y1, -oy});
    r.x1 += skip_x, ox += skip_x, r.y1 += skip_y, oy += skip_y;
    r.x2 = std::min({r.x2, dst.w - 1, r.x1 + src.w - ox - 1});
    r.y2 = std::min({r.y2, dst.h - 1, r.y1 + src.h - oy - 1});
    if (r.empty()) return gxSUCCESS;
    const int w = r.x2 - r.x1 + 1, h = r.y2 - r.y1 + 1;
    const int cols = (w + grain_w - 1) / grain_w, rows = (h + grain_h - 1) / grain_h;
    for (const auto& step : effect_for(effect)(cols, rows, direction)) {
        long written = 0;
        for (const Cell& c : step) {
            const int cx = c.col * grain_w, cy = c.row * grain_h;
            const int cw = std::min(grain_w, w - cx), ch = std::min(grain_h, h - cy);
            written += copy_block(src, ox + cx, oy + cy, dst, r.x1 + cx, r.y1 + cy, cw, ch);
        }
        pace_copy(dst, written);
        if (delay_ms > 0) kit::sleep_ms(delay_ms);
    }
    return gxSUCCESS;
}
