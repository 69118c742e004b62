// The apple tree, 640 × 480, drawn without apples: a smiling tree whose round, bumpy crown holds
// the nine places where apples hang, a meadow below holding the nine places where they lie,
// and a yellow signboard on the right for the typed answer and the counting hints.
#include "data/picture/pictures.h"
#include "data/picture/scenery.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace data {

namespace {

constexpr uint8_t black = 0, blue = 1, green = 2, red = 4, brown = 6, light_green = 10,
                  light_cyan = 11, light_red = 12, light_magenta = 13, yellow = 14, white = 15;
constexpr double pi = std::numbers::pi;

struct Blob {
    double x, y, r;
};

// The crown: overlapping round bumps around the nine places where apples hang (their top-left
// corners run from (160, 68) to (408, 213), each apple 32 × 30).
constexpr Blob crown[] = {
    {300, 158, 100}, {192, 104, 50}, {252, 84, 50},  {336, 80, 48},  {398, 118, 44},
    {412, 168, 48},  {200, 188, 46}, {266, 226, 44}, {358, 216, 44}, {160, 150, 36},
};

void draw_crown(Image& img) {
    for (const Blob& b : crown)
        fill_ellipse(img, b.x, b.y, b.r + 2, b.r + 2, black);
    for (const Blob& b : crown)
        fill_ellipse(img, b.x, b.y, b.r, b.r, green);
    // a light rim on the upper left of each bump, so the crown reads as leafy and round
    for (const Blob& b : crown)
        fill_arc(img, b.x, b.y, b.r * 0.72, b.r * 0.72 + 4, pi * 0.55, pi * 0.95, light_green);
}

// The trunk with roots spreading on the grass, and a friendly face.
void draw_trunk(Image& img) {
    fill_triangle(img, 244, 390, 300, 330, 302, 390, black);
    fill_triangle(img, 356, 390, 300, 330, 298, 390, black);
    fill_rect(img, 268, 200, 332, 388, black);
    fill_triangle(img, 247, 388, 300, 332, 300, 388, brown);
    fill_triangle(img, 353, 388, 300, 332, 300, 388, brown);
    fill_rect(img, 270, 200, 330, 386, brown);
    // face
    fill_ellipse(img, 287, 296, 7, 9, white);
    fill_ellipse(img, 313, 296, 7, 9, white);
    fill_ellipse(img, 288, 298, 4, 5, black);
    fill_ellipse(img, 314, 298, 4, 5, black);
    fill_ellipse(img, 289, 296, 1.5, 1.5, white);
    fill_ellipse(img, 315, 296, 1.5, 1.5, white);
    fill_ellipse(img, 278, 318, 5, 3.5, light_magenta);
    fill_ellipse(img, 322, 318, 5, 3.5, light_magenta);
    fill_arc(img, 300, 312, 12, 15, -pi + 0.5, -0.5, black);
}

// The meadow from the horizon down, with flowers away from where apples lie.
void draw_meadow(Image& img) {
    fill_ellipse(img, 120, 400, 260, 50, light_green);
    fill_ellipse(img, 520, 395, 240, 50, light_green);
    fill_rect(img, 0, 392, 639, 479, light_green);
    const struct {
        int x, y;
        uint8_t petals;
    } flowers[] = {{40, 420, light_red}, {92, 452, yellow},     {128, 404, light_magenta},
                   {70, 378, white},     {470, 452, light_red}, {510, 420, light_magenta},
                   {598, 446, yellow},   {620, 400, white}};
    for (const auto& f : flowers) {
        fill_rect(img, f.x, f.y + 3, f.x, f.y + 12, green);
        for (int k = 0; k < 5; ++k) {
            const double a = 2 * pi * k / 5;
            fill_ellipse(img, f.x + 0.5 + 4 * std::cos(a), f.y + 0.5 - 4 * std::sin(a), 3, 3,
                         f.petals);
        }
        fill_ellipse(img, f.x + 0.5, f.y + 0.5, 2.5, 2.5, f.petals == yellow ? red : yellow);
    }
}

// The signboard on a post: the question on top, a framed box where the typed digit appears
// (the game fills (525, 115)–(575, 165) in yellow and draws the digit there), and plain yellow
// below, where the hints draw digits at (540, 200) and dots along y = 300.
void draw_sign(Image& img, Ink& ink, const Words& words) {
    fill_rect(img, 539, 320, 561, 402, black);
    fill_rect(img, 541, 320, 559, 400, brown);
    fill_round_rect(img, 464, 14, 636, 326, 14, black);
    fill_round_rect(img, 466, 16, 634, 324, 12, brown);
    fill_round_rect(img, 471, 21, 629, 319, 8, yellow);
    TextStyle lettering;
    lettering.px = 19;
    lettering.colours = {blue};
    // TRANSLATORS: on the tree's signboard, above the answer, in up to three short lines
    const std::string question = words("How many apples in the tree?");
    const int board = 629 - 471 - 6; // inside the yellow board
    const std::vector<std::string> lines = ink.balanced_lines(question, lettering, 3, board);
    lettering = ink.fitted(lines, lettering, board);
    int baseline = 70 - 11 * (int(lines.size()) - 1);
    for (const std::string& line : lines) {
        ink.text_centred(img, 550, baseline, line, lettering);
        baseline += 22;
    }
    fill_round_rect(img, 517, 107, 583, 177, 8, blue);
    fill_round_rect(img, 520, 110, 580, 174, 6, yellow);
}

} // namespace

Image draw_tree(Ink& ink, const Words& words) {
    Image img(640, 480, light_cyan);
    draw_sun(img, 62, 62, 50);
    draw_cloud(img, 90, 200, 22);
    draw_meadow(img);
    draw_trunk(img);
    draw_crown(img);
    draw_sign(img, ink, words);
    return img;
}

} // namespace data
