// Nearest-neighbour scaling of the screen into a window, shared by the desktop hosts.
#include "kit/host/desktop/scale.h"

#include "kit/host/host.h"
#include "kit/host/viewport.h"

#include <vector>

namespace kit {

// Maps each window row and column back to the screen pixel under its middle and hands finished
// rows to put from top to bottom. The column table and the row buffers are static and reused, so
// calls must not overlap.
void scale_screen(const uint8_t* pixels, int w, int h, const uint32_t colours[16], uint32_t black,
                  PutRow put, void* target) {
    const Viewport v = screen_viewport(w, h);
    if (v.w <= 0 || v.h <= 0) return;
    static std::vector<uint16_t> column_of; // screen column under each viewport column
    static std::vector<uint32_t> row, bar;
    column_of.resize(size_t(v.w));
    // With 1280 viewport columns, x = 1 gives 3 * 640 / 2560 = 0 and x = 2 gives 5 * 640 / 2560 =
    // 1.
    for (int x = 0; x < v.w; ++x)
        column_of[size_t(x)] = uint16_t(int64_t(2 * x + 1) * screen_width / (2 * int64_t(v.w)));
    row.assign(size_t(w), black);
    bar.assign(size_t(w), black);

    int built = -1;
    for (int y = 0; y < h; ++y) {
        const int vy = y - v.y;
        if (vy < 0 || vy >= v.h) {
            put(target, y, bar.data());
            continue;
        }
        const int sy = int(int64_t(2 * vy + 1) * screen_height / (2 * int64_t(v.h)));
        // The row buffer still holds the last screen row built, so an enlarged row costs one
        // build.
        if (sy != built) {
            const uint8_t* in = pixels + size_t(sy) * screen_width;
            uint32_t* out = row.data() + v.x;
            for (int x = 0; x < v.w; ++x)
                out[x] = colours[in[column_of[size_t(x)]] & 15];
            built = sy;
        }
        put(target, y, row.data());
    }
}

} // namespace kit
