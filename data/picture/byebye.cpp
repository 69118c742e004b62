// The farewell picture, 640 × 480: a sunny sky with a rainbow, "Bye-bye!" in big coloured
// letters between two waving hands, "See you soon!", animals on a green meadow, and a small
// "Press any key" line.
#include "data/picture/pictures.h"
#include "data/picture/scenery.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace data {

namespace {

// Paints the scene back to front on one indexed image, so each call covers what earlier ones left.
// The sky comes first, the meadow then hides the lower ends of the rainbow, and sun, lettering and
// emoji go on top. Positions are fixed for a 640 × 480 canvas, apart from the animal row, which is
// centred from its count.
constexpr uint8_t blue = 1, green = 2, light_blue = 9, light_green = 10, light_cyan = 11,
                  light_red = 12, light_magenta = 13, yellow = 14, white = 15;

constexpr double pi = std::numbers::pi;

void draw_sky(Image& img) {
    const uint8_t bands[] = {light_red, yellow, light_green, light_blue, light_magenta};
    // Outer radius of the current band; five bands of 16 take it from 330 down to 250.
    double r = 330;
    for (uint8_t c : bands) {
        // Angles 0 to pi cover just the upper half of the ring.
        fill_arc(img, 320, 420, r - 16, r, 0, pi, c);
        r -= 16;
    }
    draw_cloud(img, 540, 70, 34);
    draw_cloud(img, 420, 40, 22);
    draw_cloud(img, 90, 300, 26);
}

void draw_meadow(Image& img) {
    fill_ellipse(img, 150, 470, 320, 110, light_green);
    fill_ellipse(img, 520, 480, 300, 120, light_green);
    fill_rect(img, 0, 448, 639, 479, green);
}

} // namespace

Image draw_byebye(Ink& ink, const Words& words) {
    Image img(640, 480, light_cyan);
    draw_sky(img);
    draw_meadow(img);
    draw_sun(img, 72, 66, 60);

    TextStyle big;
    big.px = 98;
    big.colours = {light_red, yellow, light_green, light_magenta, light_blue, yellow, light_red};
    big.outline = 4;
    big.outline_colour = blue;
    // TRANSLATORS: the farewell picture's big words, between two waving hands
    const std::string bye = words("Bye-bye!");
    big = ink.fitted({bye}, big, 564 - 76 - 4); // between the hands
    ink.text_centred(img, 320, 236, bye, big);
    ink.emoji(img, 0x1F44B, 2, 150, 74);
    ink.emoji(img, 0x1F44B, 564, 150, 74);

    TextStyle soon;
    soon.px = 46;
    soon.colours = {blue};
    soon.outline = 3;
    soon.outline_colour = white;
    // TRANSLATORS: under the farewell's big words
    const std::string soon_words = words("See you soon!");
    soon = ink.fitted({soon_words}, soon, 620);
    ink.text_centred(img, 320, 320, soon_words, soon);

    const std::vector<uint32_t> animals = {0x1F436, 0x1F431, 0x1F430, 0x1F43C,
                                           0x1F438, 0x1F425, 0x1F43B}; // dog, cat, rabbit, ...
    const int size = 70, step = 86;
    int x = 320 - (int(animals.size()) * step - (step - size)) / 2;
    for (uint32_t a : animals) {
        ink.emoji(img, a, x, 368, size);
        x += step;
    }

    TextStyle small;
    small.px = 18;
    small.colours = {white};
    // TRANSLATORS: small, at the foot of the farewell picture
    const std::string press = words("Press any key");
    small = ink.fitted({press}, small, 620);
    ink.text_centred(img, 320, 470, press, small);
    return img;
}

} // namespace data
