// The title panel, 164 × 444 on light cyan (only columns 0–161 show): the program's name, a
// cheerful picture, and the menu keys A, B, C and Esc, each with a word and an emoji for what
// it starts, since the title screen carries no other text.
#include "data/picture/layout.h"
#include "data/picture/pictures.h"
#include "data/picture/scenery.h"

#include <string>
#include <vector>

namespace data {

namespace {

using namespace title_layout;
constexpr int mid = shown / 2;

constexpr uint8_t black = 0, blue = 1, green = 2, red = 4, magenta = 5, light_grey = 7,
                  dark_grey = 8, light_blue = 9, light_green = 10, light_cyan = 11, light_red = 12,
                  light_magenta = 13, yellow = 14, white = 15;

// A little counting board: a 3 × 3 grid with some tiles laid, as in the counting game.
void draw_board(Image& img, int x, int y, int size) {
    const int cell = size / 3;
    fill_rect(img, x, y, x + 3 * cell, y + 3 * cell, dark_grey);
    const uint8_t tiles[9] = {light_red, white, yellow, white,      light_blue,
                              white,     white, white,  light_green};
    for (int i = 0; i < 9; ++i) {
        const int cx = x + (i % 3) * cell, cy = y + (i / 3) * cell;
        fill_rect(img, cx + 1, cy + 1, cx + cell - 1, cy + cell - 1, tiles[i]);
    }
}

struct MenuRow {
    std::string key;
    std::string name; // shown in one or two lines
    std::vector<uint32_t> emoji;
    bool board; // a counting board and its count instead of emoji
    uint8_t border;
    uint8_t ink;
};

// A keyboard key seen from above: dark shadow, grey rim, light face, the legend in black, made
// smaller where it is wider than the face.
void draw_keycap(Image& img, Ink& ink, int x, int y, int w, int h, const std::string& legend,
                 int px) {
    fill_round_rect(img, x + 2, y + 3, x + w + 1, y + h + 2, 6, dark_grey);
    fill_round_rect(img, x, y, x + w - 1, y + h - 1, 6, black);
    fill_round_rect(img, x + 1, y + 1, x + w - 2, y + h - 2, 5, light_grey);
    fill_round_rect(img, x + 4, y + 3, x + w - 5, y + h - 7, 4, white);
    TextStyle style;
    style.px = px;
    style.colours = {black};
    style = ink.fitted({legend}, style, w - 10);
    const int cap = style.px * 73 / 100; // DejaVu capital height
    ink.text_centred(img, x + w / 2, y + 3 + (h - 10 + cap) / 2, legend, style);
}

// A white card with a rim of the given colour.
void draw_card(Image& img, const Card& card, uint8_t rim) {
    fill_round_rect(img, card.x1, card.y1, card.x2, card.y2, 9, rim);
    fill_round_rect(img, card.x1 + 3, card.y1 + 3, card.x2 - 3, card.y2 - 3, 7, white);
}

// One menu row: the key on the left; the words and a picture of what it starts on the right.
void draw_row(Image& img, Ink& ink, const Card& card, const MenuRow& row) {
    const int top = card.y1, bottom = card.y2;
    draw_card(img, card, row.border);
    const int key = 46;
    draw_keycap(img, ink, 10, (top + bottom) / 2 - key / 2 - 1, key, key, row.key, 36);

    TextStyle lettering;
    lettering.px = 18;
    lettering.colours = {row.ink};
    // between the key's shadow and the card's white edge, a pixel clear of it
    const int text_mid = (10 + key + shown - 6) / 2 + 2, text_width = 2 * (shown - 7 - text_mid);
    const std::vector<std::string> lines = ink.balanced_lines(row.name, lettering, 2, text_width);
    lettering = ink.fitted(lines, lettering, text_width);
    int baseline = lines.size() == 1 ? top + 31 : top + 22;
    for (const std::string& line : lines) {
        ink.text_centred(img, text_mid, baseline, line, lettering);
        baseline += 19;
    }
    const int size = 32, gap = 6, art_top = bottom - 5 - size * 128 / 136;
    if (row.board) {
        draw_board(img, text_mid - size - gap / 2, art_top, size - 2);
        TextStyle count;
        count.px = 34;
        count.colours = {row.ink};
        ink.text_centred(img, text_mid + gap + size / 2, art_top + size - 4, "4", count);
        return;
    }
    const int count = int(row.emoji.size());
    int x = text_mid - (count * size + (count - 1) * gap) / 2;
    for (uint32_t e : row.emoji) {
        ink.emoji(img, e, x, art_top, size);
        x += size + gap;
    }
}

} // namespace

Image draw_title(Ink& ink, const Words& words) {
    Image img(width, height, light_cyan);

    TextStyle name;
    name.px = 44;
    name.colours = {light_red, yellow, light_green, light_magenta};
    name.outline = 2;
    name.outline_colour = blue;
    ink.text_centred(img, mid, 44, "TOT 1", name);

    draw_sun(img, 29, 79, 26);
    ink.emoji(img, 0x1F9F8, 58, 54, 48);  // teddy bear
    ink.emoji(img, 0x1F430, 110, 54, 48); // rabbit

    const std::vector<MenuRow> rows = {
        // TRANSLATORS: the first activity's name on its card of the title, in one or two lines
        // broken at a space or at a soft hyphen (U+00AD) in a long word
        {"A", words("Matching Pictures"), {0x1F6AA, 0x1F431}, false, light_red, red},
        // TRANSLATORS: the second activity's name on its card, broken as the first
        {"B", words("Number Magic"), {}, true, light_blue, blue},
        // TRANSLATORS: the third activity's name on its card, broken as the first
        {"C", words("Apple tree"), {0x1F34E, 0x1F333}, false, light_green, green},
    };
    for (size_t r = 0; r < rows.size(); ++r)
        draw_row(img, ink, card(int(r)), rows[r]);

    // Esc: the way out
    const int top = card(cards - 1).y1;
    draw_card(img, card(cards - 1), light_magenta);
    // TRANSLATORS: the Escape key's legend as this language's keyboards print it
    draw_keycap(img, ink, 10, top + 10, 54, 40, words("Esc"), 20);
    TextStyle bye;
    bye.px = 18;
    bye.colours = {magenta};
    // TRANSLATORS: beside the Escape key on the title: the key ends the program
    const std::string farewell = words("bye-bye");
    // between the key's shadow and the card's white edge, two pixels clear of it
    bye = ink.fitted({farewell}, bye, 2 * (shown - 8 - 112));
    ink.text_centred(img, 112, top + 24, farewell, bye);
    ink.emoji(img, 0x1F44B, 96, top + 28, 30);
    return img;
}

} // namespace data
