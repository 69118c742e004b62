// Matching Pictures: the board at its coordinates, revealed by the spiral, and the keys that
// open the doors.
#include "match_screen.h"

#include "activities/activities.h"
#include "kit/keyboard/keys.h"

#include <array>
#include <functional>

namespace {

using namespace matchtest;

// Kit text drawn on a plain background in a scratch buffer: the reference for text on the board.
Pixels reference_text(const Rect& box, uint8_t background, const std::function<void()>& draw) {
    GXHEADER ref;
    EXPECT_EQ(GXCREATEVIRTUAL(0, &ref, 7, 640, 480), 0);
    GXCLEARVIRTUAL(&ref, background);
    TXSETACTIVEVIRTUAL(&ref);
    TXSETVIRTUAL(1);
    draw();
    TXSETVIRTUAL(0);
    Pixels p = grab(ref.pixels, 640, box);
    GXDESTROYVIRTUAL(&ref);
    return p;
}

TEST_F(Match, BoardStandsAtItsCoordinates) {
    playmatch_1();
    struct Spot {
        int x, y, colour;
    };
    const Spot spots[] = {
        {0, 0, 4},      {2, 240, 4},    {3, 240, 14},   {5, 240, 14},  {6, 240, 1},   {8, 240, 1},
        {9, 240, 7},    {639, 479, 4},  {636, 476, 14}, {633, 473, 1}, {630, 470, 7}, // frame
        {19, 195, 7},   {20, 195, 0},   {23, 195, 0},   {24, 195, 14}, // door 0, left
        {50, 150, 0},   {50, 153, 0},   {50, 154, 14},  {50, 236, 14}, {50, 237, 0},  {50, 240, 0},
        {50, 241, 7},   {76, 195, 14},  {77, 195, 0},   {83, 195, 0},  {84, 195, 14}, // doors 0, 1
        {616, 195, 14}, {617, 195, 0},  {620, 195, 0},  {621, 195, 7},                // door 9
        {72, 200, 4},   {74, 200, 4},   {75, 200, 14},  {72, 198, 4},  {72, 197, 14}, // knob 0
        {612, 200, 4},  {615, 200, 14},                                               // knob 9
        {90, 12, 0},    {93, 105, 0},   {94, 103, 15},  {579, 107, 0}, {576, 60, 0},  {575, 60, 15},
        {300, 104, 0},  {300, 103, 15}, {300, 108, 7}, // panel
        {300, 300, 7},  {20, 460, 7},                  // lower panel, empty
    };
    for (const Spot& s : spots)
        EXPECT_EQ(headless::pixel(s.x, s.y), s.colour) << s.x << "," << s.y;

    // Labels "1" … "9", "0", light red on the yellow doors, centred on x 60d + 48, baseline 190.
    for (int d = 0; d < 10; ++d) {
        Rect box{60 * d + 24, 154, 60 * d + 66, 236};
        Pixels expect = reference_text(box, 14, [&] {
            TXSETFONT(&tvbig);
            TXSETALIGN(2, 2);
            TXSETCOLOR(12, 14);
            TXPUTCHAR(key_of_door(d), int16_t(60 * d + 48), 190);
        });
        EXPECT_EQ(grab(box), expect) << "door " << d;
    }
    // The title words in the panel's left part, the explanation as one text wrapped in its right.
    Rect title{94, 16, 279, 103};
    EXPECT_EQ(grab(title), reference_text(title, 15, [] {
                  TXSETFONT(&tvbig);
                  TXSETALIGN(2, 2);
                  TXSETCOLOR(1, 15);
                  TXPUTSTRING("Matching", 180, 52);
                  TXPUTSTRING("Pictures", 180, 95);
              }));
    Rect text{354, 22, 574, 103};
    EXPECT_EQ(grab(text), reference_text(text, 15, [] {
                  TXSETFONT(&tvsmall);
                  TXSETALIGN(1, 8);
                  TXSETCOLOR(1, 15);
                  TXSETVIEWPORT(354, 22, 574, 104);
                  int16_t x = 0, y = 0;
                  TXWRAPSTRING("I have ten different objects behind these doors. When I show you a "
                               "picture, see if you can find the matching door.",
                               &x, &y);
                  TXSETVIEWPORT(0, 0, 639, 479);
              }));
    const Pixels words = grab(text);
    EXPECT_GT(std::count(words.begin(), words.end(), 1), 500);
}

// Cells of 8 × 8 pixels in the order the spiral reveals them: rings from the edge inwards, each
// clockwise from its top-left cell.
std::vector<std::pair<int, int>> spiral_cells() {
    std::vector<std::pair<int, int>> order;
    for (int k = 0; k < 30; ++k) {
        const int l = k, t = k, r = 79 - k, b = 59 - k;
        for (int c = l; c <= r; ++c)
            order.push_back({c, t});
        for (int w = t + 1; w <= b; ++w)
            order.push_back({r, w});
        for (int c = r - 1; c >= l && b > t; --c)
            order.push_back({c, b});
        for (int w = b - 1; w > t && l < r; --w)
            order.push_back({l, w});
    }
    return order;
}

TEST_F(Match, BoardIsRevealedFromTheEdgeInwardsAndNeverHalfDrawn) {
    std::vector<Pixels> shown;
    headless::on_present([&] { shown.push_back(grab(whole)); });
    playmatch_1();
    headless::on_present(nullptr);
    const Pixels board = grab(whole);
    ASSERT_GT(shown.size(), 10u) << "the transition is seen step by step";
    const auto order = spiral_cells();
    ASSERT_EQ(order.size(), 80u * 60u);
    for (size_t f = 0; f < shown.size(); ++f) {
        // Each cell is still black or final; the final ones come first in the spiral's order.
        size_t first_hidden = order.size();
        for (size_t k = 0; k < order.size(); ++k) {
            const Rect cell{order[k].first * 8, order[k].second * 8, order[k].first * 8 + 7,
                            order[k].second * 8 + 7};
            const Pixels now = grab(shown[f].data(), 640, cell);
            const Pixels end = grab(board.data(), 640, cell);
            const bool black =
                std::all_of(now.begin(), now.end(), [](uint8_t c) { return c == 0; });
            const bool ambiguous =
                std::all_of(end.begin(), end.end(), [](uint8_t c) { return c == 0; });
            ASSERT_TRUE(black || now == end) << "frame " << f << " cell " << k;
            if (ambiguous) continue;
            if (black)
                first_hidden = std::min(first_hidden, k);
            else
                ASSERT_LT(k, first_hidden) << "frame " << f << ": cell " << k << " out of order";
        }
    }
}

// One key on a fresh game, Escape after it: the doors seen open under the card, the clip said.
TEST_F(Match, KeysOpenTheDoorOfTheirDigit) {
    struct Case {
        uint16_t key;
        int door; // -1: the key is ignored
        const char* clip;
    };
    const Case cases[] = {
        {kit::bios_key_for_char('1'), 0, "one.exe"},
        {kit::bios_key_for_char('5'), 4, "five.exe"},
        {kit::bios_key_for_char('9'), 8, "nine.exe"},
        {kit::bios_key_for_char('0'), 9, "ZERO.exe"},
        {kit::bios_extended(0x31), 0, "one.exe"}, // the scan code after the 0 reads as "1"
        {kit::bios_key_for_char('a'), -1, nullptr},
        {kit::bios_extended(59), -1, nullptr}, // F1: 0 and ";"
    };
    for (const Case& c : cases) {
        start();
        setemup();
        maxkeep = 6;
        playmatch_1();
        std::array<Pixels, 10> closed;
        for (int d = 0; d < 10; ++d)
            closed[d] = grab(face(d));
        std::set<int> opened;
        bool card = false;
        headless::on_present([&] {
            if (!card_shown()) return;
            card = true;
            for (int d = 0; d < 10; ++d)
                if (grab(face(d)) != closed[d]) opened.insert(d);
        });
        int polls = 0;
        headless::on_empty_poll([&] { headless::press(polls++ == 0 ? c.key : kit::key_escape); });
        const size_t clips = recorded_clips().size();
        playmatch_2();
        headless::on_present(nullptr);
        headless::on_empty_poll(nullptr);
        if (c.door < 0) {
            EXPECT_FALSE(card) << c.key;
            EXPECT_EQ(recorded_clips().size(), clips) << c.key;
            EXPECT_EQ(polls, 2) << c.key;
        } else {
            EXPECT_EQ(opened, std::set<int>{c.door}) << c.key;
            ASSERT_EQ(recorded_clips().size(), clips + 1) << c.key;
            EXPECT_EQ(recorded_clips().back(), c.clip);
        }
    }
}

} // namespace
