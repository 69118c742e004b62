// A smiling sun and clouds in solid VGA colours.
#include "data/picture/scenery.h"

#include <cmath>
#include <numbers>

namespace data {

namespace {
// Builds the sun and the clouds from overlapping solid shapes, painted back to front, so the order
// of the fill calls decides what stays visible. Sizes are fractions of the radius or scale passed
// in, some with a minimum in pixels.
constexpr uint8_t black = 0, light_red = 12, yellow = 14, white = 15, brown = 6;
constexpr double pi = std::numbers::pi;
} // namespace

void draw_sun(Image& img, double cx, double cy, double r) {
    const double disc = r * 0.62;
    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        // Rays stand 30 degrees apart. The sine is subtracted because rows grow downwards.
        const double a = 2 * pi * i / rays;
        const double half = pi / rays * 0.75;
        // The rays start inside the disc, which is painted later and hides their flat ends.
        const double base = disc * 0.9;
        // outlined ray: a brown triangle and a slightly smaller yellow one on it
        fill_triangle(img, cx + r * std::cos(a), cy - r * std::sin(a),
                      cx + base * std::cos(a - half * 1.3), cy - base * std::sin(a - half * 1.3),
                      cx + base * std::cos(a + half * 1.3), cy - base * std::sin(a + half * 1.3),
                      light_red);
        // Pulls the yellow tip in so that the rim shows: at r = 50 it reaches 47. Small suns keep
        // at least 2 pixels.
        const double tip = r - std::max(2.0, r * 0.06);
        fill_triangle(img, cx + tip * std::cos(a), cy - tip * std::sin(a),
                      cx + base * std::cos(a - half), cy - base * std::sin(a - half),
                      cx + base * std::cos(a + half), cy - base * std::sin(a + half), yellow);
    }
    // A larger ellipse beneath the disc leaves a rim: at r = 50 the disc is 31 and this one 33.
    fill_ellipse(img, cx, cy, disc + std::max(1.5, r * 0.04), disc + std::max(1.5, r * 0.04),
                 light_red);
    fill_ellipse(img, cx, cy, disc, disc, yellow);
    // face: eyes, rosy cheeks, a smile
    const double eye = disc * 0.12;
    fill_ellipse(img, cx - disc * 0.36, cy - disc * 0.2, eye, eye * 1.4, black);
    fill_ellipse(img, cx + disc * 0.36, cy - disc * 0.2, eye, eye * 1.4, black);
    fill_ellipse(img, cx - disc * 0.6, cy + disc * 0.2, disc * 0.16, disc * 0.11, light_red);
    fill_ellipse(img, cx + disc * 0.6, cy + disc * 0.2, disc * 0.16, disc * 0.11, light_red);
    fill_arc(img, cx, cy + disc * 0.02, disc * 0.46, disc * 0.46 + std::max(2.0, disc * 0.1),
             -pi + 0.55, -0.55, brown);
}

// The four puffs together reach 1.8 s to either side, 1.15 s above cy and 0.8 s below it, so s =
// 20 gives a cloud about 72 pixels wide.
void draw_cloud(Image& img, double cx, double cy, double s) {
    fill_ellipse(img, cx, cy, 1.6 * s, 0.8 * s, white);
    fill_ellipse(img, cx - 0.9 * s, cy + 0.1 * s, 0.9 * s, 0.6 * s, white);
    fill_ellipse(img, cx + 0.9 * s, cy + 0.15 * s, 0.9 * s, 0.55 * s, white);
    fill_ellipse(img, cx - 0.2 * s, cy - 0.45 * s, 0.8 * s, 0.7 * s, white);
}

} // namespace data
