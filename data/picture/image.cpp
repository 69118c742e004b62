// Plain filled shapes for the generated pictures: rectangles, rounded boxes, ellipses, arcs.
#include "data/picture/image.h"

#include <algorithm>
#include <cmath>

namespace data {

// Rasterises filled shapes straight into an image's palette indices, without blending. Rounded
// boxes and ellipses are cut into one-row spans handed to fill_rect, which clips them and writes
// the pixels directly. Arcs and triangles instead test the centre of each pixel in a bounding box
// and write through Image::set, which ignores outside points. Outlining is a separate pass over
// shapes already drawn.
void fill_rect(Image& img, int x1, int y1, int x2, int y2, uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Clipping follows the swap, since it relies on ordered corners. A rectangle wholly outside
    // ends up with start beyond end, and the loops draw nothing.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, img.width - 1);
    y2 = std::min(y2, img.height - 1);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            img.px[size_t(y) * img.width + x] = colour;
}

void fill_round_rect(Image& img, int x1, int y1, int x2, int y2, int r, uint8_t colour) {
    for (int y = y1; y <= y2; ++y) {
        // how far the corner arc pulls this row in from each side
        int inset = 0;
        // Counts rows into the corner, from 1 beside the straight part to r at the outermost row;
        // 0 means full width.
        const int dy = y < y1 + r ? y1 + r - y : (y > y2 - r ? y - (y2 - r) : 0);
        if (dy > 0) {
            // Half a row is taken off to measure at the row's centre. With r = 10 the outermost
            // row has dx = sqrt(100 - 90.25), rounded to 3, so it is inset by 7.
            const double dx = std::sqrt(std::max(0.0, double(r) * r - (dy - 0.5) * (dy - 0.5)));
            inset = r - static_cast<int>(std::lround(dx));
        }
        fill_rect(img, x1 + inset, y, x2 - inset, y, colour);
    }
}

void fill_ellipse(Image& img, double cx, double cy, double rx, double ry, uint8_t colour) {
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        const double t = (y + 0.5 - cy) / ry;
        if (t * t > 1.0) continue;
        const double half = rx * std::sqrt(1.0 - t * t);
        const int xa = static_cast<int>(std::lround(cx - half));
        // The right end is inclusive, hence the -1: a half-width of 3 around 10 fills 7 to 12, six
        // pixels.
        const int xb = static_cast<int>(std::lround(cx + half)) - 1;
        // Without this test fill_rect would swap the reversed ends of an empty span and paint it.
        if (xa <= xb) fill_rect(img, xa, y, xb, y, colour);
    }
}

void fill_arc(Image& img, double cx, double cy, double r_in, double r_out, double a0, double a1,
              uint8_t colour) {
    const int x0 = static_cast<int>(std::floor(cx - r_out));
    const int x1 = static_cast<int>(std::ceil(cx + r_out));
    const int y0 = static_cast<int>(std::floor(cy - r_out));
    const int y1 = static_cast<int>(std::ceil(cy + r_out));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = cy - (y + 0.5); // screen y grows downward
            const double d = std::hypot(dx, dy);
            // The outer radius is excluded, so rings that share a radius meet without overlapping.
            if (d < r_in || d >= r_out) continue;
            const double a = std::atan2(dy, dx);
            // atan2 returns -pi to pi, so a0 and a1 must lie in that range with a0 <= a1.
            if (a >= a0 && a <= a1) img.set(x, y, colour);
        }
    }
}

void fill_triangle(Image& img, double x0, double y0, double x1, double y1, double x2, double y2,
                   uint8_t colour) {
    const int xa = static_cast<int>(std::floor(std::min({x0, x1, x2})));
    const int xb = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
    const int ya = static_cast<int>(std::floor(std::min({y0, y1, y2})));
    const int yb = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
    // the sign of each edge function tells which side of that edge a point lies on
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double e0 = edge(x0, y0, x1, y1, px, py);
            const double e1 = edge(x1, y1, x2, y2, px, py);
            const double e2 = edge(x2, y2, x0, y0, px, py);
            // Accepting all signs either way lets the corners come in either winding order. Zero
            // counts as inside, so triangles sharing an edge leave no gap.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                img.set(x, y, colour);
        }
}

void outline_shapes(Image& img, uint8_t background, uint8_t colour) {
    const Image before = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Only background pixels are repainted, so shapes keep their full size and get no
            // outline where they meet the picture's border.
            if (before.at(x, y) != background) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    if (!before.inside(x + dx, y + dy)) continue;
                    const uint8_t c = before.at(x + dx, y + dy);
                    // Ignoring `colour` keeps existing outlines from growing; a second identical
                    // call changes nothing.
                    touches = c != background && c != colour;
                }
            if (touches) img.set(x, y, colour);
        }
}

} // namespace data
