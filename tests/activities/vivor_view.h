// What a player of Vevuzi Vivor sees on the headless host: the cells of the board, the ring on
// the keypad, the counting dots and digits; a fixture that plays the activity from the keyboard.
#pragma once
#include "fixture.h"

#include "activities/activities.h"
#include "kit/gx/gx.h"
#include "kit/keyboard/keys.h"
#include "kit/mem/budget.h"
#include "kit/worx/worx.h"
#include "shell/shell.h"
#include "sound/sound.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace vivor_test {

using Screen = std::vector<uint8_t>;
inline Screen grab() {
    return Screen(headless::pixels(), headless::pixels() + 640 * 480);
}
inline uint8_t at(const Screen& s, int x, int y) {
    return s[y * 640 + x];
}

struct Point {
    int x, y;
};
// Centres of the keys on the keypad picture, by digit.
inline constexpr Point key_centre[10] = {{424, 303}, {361, 47}, {361, 111}, {361, 175}, {361, 239},
                                         {361, 303}, {424, 47}, {424, 111}, {424, 175}, {424, 239}};
// Where a digit is anchored (centred on x, baseline y): on the tile of each cell, in the hint box.
inline Point tile_anchor(int c) {
    return {100 * (c / 3) + 70, 100 * (c % 3) + 91};
}
inline constexpr Point box_anchor{550, 300};

// Blue ink around an anchor, in a window inside the big font's character cell that reaches up
// to the top of the hint's digit box, 30 rows above the baseline.
using Mask = std::vector<bool>;
inline Mask ink_mask(const uint8_t* pixels, int stride, Point a) {
    Mask m;
    for (int y = a.y - 30; y <= a.y + 8; ++y)
        for (int x = a.x - 12; x <= a.x + 12; ++x)
            m.push_back(pixels[y * stride + x] == 1);
    return m;
}

enum class Cell { tile, blank, numbered, other };

// What the player sees at one moment.
struct Look {
    uint64_t ms;
    std::array<Cell, 9> cells;
    std::array<int, 9> tile_digit; // digit written on a numbered tile, -1 none
    int ring;                      // digit whose key is ringed in red, -1 none
    int dots;                      // red counting dots standing from the left
    int box_digit;                 // digit in the hint box, -1 none, -2 unreadable ink
};

class Vivor : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (char* name : numberclips)
            make_clip_program(exe(name));
        for (char* name : hooraytable)
            make_clip_program(exe(name));
        setemup();
        make_glyphs();
    }

    static std::string exe(const char* voc) {
        std::string s = voc;
        return s.substr(0, s.size() - 3) + "exe";
    }

    // The big font's digits, blue on yellow, as the program draws them.
    void make_glyphs() {
        GXHEADER buffer;
        ASSERT_EQ(GXCREATEVIRTUAL(0, &buffer, 7, 60, 60), 0);
        TXSETACTIVEVIRTUAL(&buffer);
        TXSETVIRTUAL(1);
        TXSETFONT(&tvbig);
        TXSETCOLOR(1, 14);
        TXSETALIGN(2, 2);
        for (int d = 0; d < 10; ++d) {
            GXCLEARVIRTUAL(&buffer, 14);
            TXPUTCHAR('0' + d, 30, 45);
            glyph[d] = ink_mask(buffer.pixels, 60, {30, 45});
        }
        TXSETVIRTUAL(0);
        GXDESTROYVIRTUAL(&buffer);
    }

    int read_digit(const Screen& s, Point a) const {
        Mask m = ink_mask(s.data(), 640, a);
        if (std::none_of(m.begin(), m.end(), [](bool b) { return b; })) return -1;
        for (int d = 0; d < 10; ++d)
            if (m == glyph[d]) return d;
        return -2;
    }

    Look look(const Screen& s) const {
        Look l{headless::now_ms(), {}, {}, -1, 0, read_digit(s, box_anchor)};
        for (int c = 0; c < 9; ++c) {
            const int x = 30 + 100 * (c / 3), y = 40 + 100 * (c % 3); // the tile's top-left
            const bool edge = at(s, x + 2, y + 2) == 14 && at(s, x + 12, y + 12) == 1 &&
                              at(s, x + 22, y + 22) == 2 && at(s, x + 78, y + 78) == 14;
            const uint8_t mid = at(s, x + 40, y + 40);
            l.tile_digit[c] = -1;
            if (edge && mid == 4 && at(s, x + 32, y + 32) == 4)
                l.cells[c] = Cell::tile;
            else if (edge && (mid == 1 || mid == 14))
                l.cells[c] = Cell::numbered, l.tile_digit[c] = read_digit(s, tile_anchor(c));
            else if (at(s, x + 2, y + 2) == 3 && at(s, x + 40, y + 40) == 3 &&
                     at(s, x + 78, y + 78) == 3)
                l.cells[c] = Cell::blank;
            else
                l.cells[c] = Cell::other;
        }
        for (int d = 0; d < 10; ++d) {
            const Point k = key_centre[d];
            // Red from radius 28 to 30 on the four axes; at 27 and 31 the board as it was.
            bool ring = !pristine.empty();
            for (int r = 27; r <= 31 && ring; ++r)
                for (const Point p :
                     {Point{k.x + r, k.y}, {k.x - r, k.y}, {k.x, k.y + r}, {k.x, k.y - r}})
                    ring &= r >= 28 && r <= 30 ? at(s, p.x, p.y) == 4
                                               : at(s, p.x, p.y) == at(pristine, p.x, p.y);
            if (ring) l.ring = d;
        }
        while (l.dots < 9 && at(s, 474 + 15 * l.dots, 300) == 4)
            ++l.dots;
        return l;
    }

    // One wait of the activity for an answer, and the key given to it.
    struct Wait {
        uint64_t ms;
        int16_t tiles;
        Screen screen;
        size_t looks, clips; // sizes of `looks` and of the spawn log when it began
        uint16_t key;
    };

    // Plays the activity: `choose(question, attempt)` gives the key for each wait, with
    // `toguess` holding the question's answer. Every presented screen is looked at.
    void play(std::function<uint16_t(int question, int attempt)> choose) {
        int question = 0, attempt = 0;
        headless::on_present([&] {
            Screen s = grab();
            looks.push_back(look(s));
            if (keep_early && waits.empty() &&
                (early.empty() || !same_outside_board(s, early.back())))
                early.push_back(std::move(s));
        });
        headless::on_empty_poll([&] {
            const uint16_t key = choose(question, attempt);
            if (pristine.empty()) pristine = grab();
            waits.push_back(
                {headless::now_ms(), toguess, grab(), looks.size(), spawned().size(), key});
            const int ch = key & 0xFF;
            if (by_click && ch >= '0' && ch <= '9') {
                const Point k = key_centre[ch - '0'];
                EXPECT_EQ(headless::click(k.x + click_offset.x, k.y + click_offset.y), key);
            } else {
                headless::press(key);
            }
            if (ch == '0' + toguess)
                ++question, attempt = 0;
            else if (ch >= '0' && ch <= '9')
                ++attempt;
        });
        status = headless::run(game2);
        headless::on_present(nullptr);
        headless::on_empty_poll(nullptr);
    }

    static uint16_t digit(int d) { return kit::bios_key_for_char(char('0' + d)); }

    // Clip programs run, by name.
    static std::vector<std::string> spawned() {
        std::vector<std::string> names;
        for (const std::string& path : headless::spawned())
            names.push_back(path.substr(path.rfind('/') + 1));
        return names;
    }
    // Clip programs run while answering wait `w`, and the looks until the next wait.
    std::vector<std::string> clips_of(size_t w) const {
        std::vector<std::string> all = spawned();
        size_t end = w + 1 < waits.size() ? waits[w + 1].clips : all.size();
        return {all.begin() + long(waits[w].clips), all.begin() + long(end)};
    }
    std::vector<Look> looks_of(size_t w) const {
        size_t end = w + 1 < waits.size() ? waits[w + 1].looks : looks.size();
        return {looks.begin() + long(waits[w].looks), looks.begin() + long(end)};
    }

    static std::vector<std::string> counting(int from, int to) {
        std::vector<std::string> names;
        for (int n = from; n <= to; ++n)
            names.push_back(exe(numberclips[n]));
        return names;
    }
    static bool is_reward(const std::string& name) {
        for (const char* h : hooraytable)
            if (exe(h) == name) return true;
        return false;
    }

    // Screens differing outside the board, shown before the first wait, kept when asked.
    static bool same_outside_board(const Screen& a, const Screen& b) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (!in_board_or_prompt(x, y) && at(a, x, y) != at(b, x, y)) return false;
        return true;
    }
    static bool in_board_or_prompt(int x, int y) {
        return (x >= 20 && x <= 320 && y >= 30 && y <= 330) || (y >= 342 && y <= 355);
    }

    Screen pristine; // the board at the first wait, before any ring
    bool keep_early = false;
    bool by_click = false; // digits are given by clicks on their keys, off their centres by:
    Point click_offset{0, 0};
    std::vector<Screen> early;
    std::array<Mask, 10> glyph;
    std::vector<Look> looks;
    std::vector<Wait> waits;
    int status = 0;
};

// Values seen one after another, repeats dropped.
template <class F> std::vector<int> sequence(const std::vector<Look>& looks, F value) {
    std::vector<int> seq;
    for (const Look& l : looks)
        if (seq.empty() || seq.back() != value(l)) seq.push_back(value(l));
    return seq;
}

inline std::vector<int> upto(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k)
        v.push_back(k);
    return v;
}

inline int count_cells(const Look& l, Cell kind) {
    return int(std::count(l.cells.begin(), l.cells.end(), kind));
}

// The ring pixels of every key are as on the board before any answer.
inline bool keypad_clean(const Screen& s, const Screen& board) {
    for (int y = 15; y <= 335; ++y)
        for (int x = 329; x <= 456; ++x)
            if (at(s, x, y) != at(board, x, y)) return false;
    return true;
}

// Where the pixels of one colour lie inside a rectangle. A screen never grabbed (no frame showed
// what was looked for) is a failure of the test, and has no ink.
struct Ink {
    int x1 = 640, y1 = 480, x2 = -1, y2 = -1, count = 0;
    double centre_x() const { return (x1 + x2) / 2.0; }
};
inline Ink ink(const Screen& s, int colour, int x1, int y1, int x2, int y2) {
    Ink k;
    if (s.size() != size_t(640 * 480)) {
        ADD_FAILURE() << "no screen to find ink on";
        return k;
    }
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (at(s, x, y) == colour)
                k.x1 = std::min(k.x1, x), k.x2 = std::max(k.x2, x), k.y1 = std::min(k.y1, y),
                k.y2 = std::max(k.y2, y), ++k.count;
    return k;
}

// The card route: the sound kit started and the card answering.
inline void use_card() {
    StartWorx();
    ASSERT_GT(DSPReset(), 0);
    CardPresent = 1;
}

} // namespace vivor_test
