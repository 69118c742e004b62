// Box-filter scaling, blending and 16-colour dithering of true-colour artwork.
#include "data/picture/dither.h"

#include "kit/video/palette.h"

#include <algorithm>
#include <cmath>

namespace data {

namespace {

// Weight of the source interval [a0, a1) inside the target pixel's span [b0, b1).
double overlap(double a0, double a1, double b0, double b1) {
    // Disjoint intervals give a negative difference, which becomes weight 0.
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Share of the quantisation error passed on: a little less than all keeps flat areas calm.
constexpr float damping = 0.8f;

} // namespace

// Compares squared distances, so no root is needed. On a tie the lower palette index wins.
uint8_t nearest_colour(float r, float g, float b) {
    uint8_t best = 0;
    float best_d = 1e9f;
    for (int i = 0; i < 16; ++i) {
        const float pr = kit::vga_palette[i].r / 255.0f;
        const float pg = kit::vga_palette[i].g / 255.0f;
        const float pb = kit::vga_palette[i].b / 255.0f;
        const float rm = (r + pr) / 2; // "red mean" weighting of the channels
        const float dr = r - pr, dg = g - pg, db = b - pb;
        // Red's weight rises from 2 to 3 and blue's falls from 3 to 2 as the mean red goes from 0
        // to 1; green stays at 4.
        const float d = (2 + rm) * dr * dr + 4 * dg * dg + (3 - rm) * db * db;
        if (d < best_d) {
            best_d = d;
            best = static_cast<uint8_t>(i);
        }
    }
    return best;
}

Rgba resample_box(const Rgba& src, int dw, int dh) {
    Rgba out(dw, dh);
    const double sx = double(src.w) / dw, sy = double(src.h) / dh;
    for (int y = 0; y < dh; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < dw; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double acc[4] = {0, 0, 0, 0}, total = 0;
            // Visits each source row the span touches, even partly. Shrinking 100 rows to 40 gives
            // a span of 2.5, so target row 1 covers 2.5 to 5: half of row 2, all of rows 3 and 4.
            for (int j = static_cast<int>(y0); j < std::min(src.h, static_cast<int>(std::ceil(y1)));
                 ++j) {
                const double wy = overlap(j, j + 1, y0, y1);
                for (int i = static_cast<int>(x0);
                     i < std::min(src.w, static_cast<int>(std::ceil(x1))); ++i) {
                    const double w = wy * overlap(i, i + 1, x0, x1);
                    const float* p = src.at(i, j);
                    for (int k = 0; k < 4; ++k)
                        acc[k] += w * p[k];
                    total += w;
                }
            }
            float* d = out.at(x, y);
            // Dividing by the summed weight makes this an average. Since colours are
            // premultiplied, transparent pixels add no colour of their own.
            for (int k = 0; k < 4; ++k)
                d[k] = total > 0 ? static_cast<float>(acc[k] / total) : 0;
        }
    }
    return out;
}

// Works in two passes: the first composites all the artwork with the old picture, the second
// quantises and writes. Diffused error can thus be added to neighbours that already hold their
// blended colour.
void blend_dithered(Image& img, const Rgba& art, int x, int y) {
    // composite over the picture's colours
    Rgba rgb(art.w, art.h);
    for (int j = 0; j < art.h; ++j)
        for (int i = 0; i < art.w; ++i) {
            const float* s = art.at(i, j);
            float* d = rgb.at(i, j);
            // The alpha slot is reused as a covered flag for the second pass. The inside test also
            // protects the unchecked img.at below.
            d[3] = (s[3] >= covered_alpha && img.inside(x + i, y + j)) ? 1.0f : 0.0f;
            if (d[3] == 0) continue;
            const kit::Rgb bg = kit::vga_palette[img.at(x + i, y + j)];
            // The artwork is premultiplied, so only the background is scaled: half-opaque white,
            // stored as 0.5, over black gives 0.5.
            d[0] = s[0] + (1 - s[3]) * bg.r / 255.0f;
            d[1] = s[1] + (1 - s[3]) * bg.g / 255.0f;
            d[2] = s[2] + (1 - s[3]) * bg.b / 255.0f;
        }
    for (int j = 0; j < art.h; ++j) {
        // Odd rows run right to left, so the error is not always pushed towards the same side.
        const bool backward = j % 2 == 1; // serpentine
        for (int n = 0; n < art.w; ++n) {
            const int i = backward ? art.w - 1 - n : n;
            float* d = rgb.at(i, j);
            if (d[3] == 0) continue;
            float c[3] = {d[0], d[1], d[2]};
            const uint8_t q = nearest_colour(c[0], c[1], c[2]);
            img.set(x + i, y + j, q);
            // Floyd–Steinberg: the error goes on to covered neighbours only
            const float e[3] = {c[0] - kit::vga_palette[q].r / 255.0f,
                                c[1] - kit::vga_palette[q].g / 255.0f,
                                c[2] - kit::vga_palette[q].b / 255.0f};
            // The neighbour offsets mirror with the row's direction, so error goes only to pixels
            // not yet quantised.
            const int fwd = backward ? -1 : 1;
            // The four weights add up to 1 before damping. An error of 0.5 sends 0.5 * 7/16 * 0.8
            // = 0.175 to the next pixel; shares aimed outside the artwork or at uncovered pixels
            // are dropped.
            auto spread = [&](int di, int dj, float w) {
                const int ii = i + di, jj = j + dj;
                if (ii < 0 || jj < 0 || ii >= art.w || jj >= art.h) return;
                float* t = rgb.at(ii, jj);
                if (t[3] == 0) return;
                for (int k = 0; k < 3; ++k)
                    t[k] += e[k] * w * damping;
            };
            spread(fwd, 0, 7 / 16.0f);
            spread(-fwd, 1, 3 / 16.0f);
            spread(0, 1, 5 / 16.0f);
            spread(fwd, 1, 1 / 16.0f);
        }
    }
}

} // namespace data
