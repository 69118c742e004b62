// An indexed picture (one byte a pixel, VGA colours 0–15) and the plain shapes drawn into it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace data {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px; // row-major, width × height palette indices

    Image(int w, int h, uint8_t colour) : width(w), height(h), px(size_t(w) * h, colour) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t at(int x, int y) const { return px[size_t(y) * width + x]; }
    // Sets one pixel; points outside the picture are ignored.
    void set(int x, int y, uint8_t colour) {
        if (inside(x, y)) px[size_t(y) * width + x] = colour;
    }
};

// Fills the rectangle with corners (x1, y1) and (x2, y2), both inclusive.
void fill_rect(Image& img, int x1, int y1, int x2, int y2, uint8_t colour);
// Fills a rectangle with rounded corners of radius r (corners inclusive).
void fill_round_rect(Image& img, int x1, int y1, int x2, int y2, int r, uint8_t colour);
// Fills the ellipse centred on (cx, cy) with radii rx, ry.
void fill_ellipse(Image& img, double cx, double cy, double rx, double ry, uint8_t colour);
// Fills the ring between radii r_in and r_out around (cx, cy), for angles a0..a1 (radians,
// 0 = right, counter-clockwise as seen on screen).
void fill_arc(Image& img, double cx, double cy, double r_in, double r_out, double a0, double a1,
              uint8_t colour);

// Fills the triangle with the given corners.
void fill_triangle(Image& img, double x0, double y0, double x1, double y1, double x2, double y2,
                   uint8_t colour);

// Paints `colour` on each pixel of colour `background` that touches (side or corner) a pixel of
// another colour, except pixels of `colour` itself: a one-pixel outline around every shape.
void outline_shapes(Image& img, uint8_t background, uint8_t colour);

} // namespace data
