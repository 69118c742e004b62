// Vevuzi Vivor played from the keyboard on the headless host: the board, the ring on the keypad,
// rewards, the counting hints and the full count, Esc and the buffers.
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
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>

namespace {

using Screen = std::vector<uint8_t>;
Screen grab() {
    return Screen(headless::pixels(), headless::pixels() + 640 * 480);
}
uint8_t at(const Screen& s, int x, int y) {
    return s[y * 640 + x];
}

struct Point {
    int x, y;
};
// Centres of the keys on the keypad picture, by digit.
const Point key_centre[10] = {{424, 303}, {361, 47}, {361, 111}, {361, 175}, {361, 239},
                              {361, 303}, {424, 47}, {424, 111}, {424, 175}, {424, 239}};
// Where a digit is anchored (centred on x, baseline y): on the tile of each cell, in the hint box.
Point tile_anchor(int c) {
    return {100 * (c / 3) + 70, 100 * (c % 3) + 91};
}
constexpr Point box_anchor{550, 300};

// Blue ink around an anchor, in a window inside the big font's character cell that reaches up
// to the top of the hint's digit box, 30 rows above the baseline.
using Mask = std::vector<bool>;
Mask ink_mask(const uint8_t* pixels, int stride, Point a) {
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
            headless::press(key);
            const int ch = key & 0xFF;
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

std::vector<int> upto(int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k)
        v.push_back(k);
    return v;
}

int count_cells(const Look& l, Cell kind) {
    return int(std::count(l.cells.begin(), l.cells.end(), kind));
}

// The ring pixels of every key are as on the board before any answer.
bool keypad_clean(const Screen& s, const Screen& board) {
    for (int y = 15; y <= 335; ++y)
        for (int x = 329; x <= 456; ++x)
            if (at(s, x, y) != at(board, x, y)) return false;
    return true;
}

} // namespace

namespace {

// Where the pixels of one colour lie inside a rectangle.
struct Ink {
    int x1 = 640, y1 = 480, x2 = -1, y2 = -1, count = 0;
    double centre_x() const { return (x1 + x2) / 2.0; }
};
Ink ink(const Screen& s, int colour, int x1, int y1, int x2, int y2) {
    Ink k;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (at(s, x, y) == colour)
                k.x1 = std::min(k.x1, x), k.x2 = std::max(k.x2, x), k.y1 = std::min(k.y1, y),
                k.y2 = std::max(k.y2, y), ++k.count;
    return k;
}

TEST_F(Vivor, BoardAppearsThroughTheRandomEffectAndEscReleasesItsBuffers) {
    const uint32_t before = kit::budget_used();
    keep_early = true;
    play([](int, int) { return kit::key_escape; });
    ASSERT_EQ(status, headless::returned);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(kit::budget_used(), before);
    const Screen& board = waits[0].screen;
    EXPECT_EQ(grab(), board); // Esc leaves the screen as it is

    struct Spot {
        int x, y, colour;
    };
    const Spot spots[] = {
        {2, 240, 4},   {6, 240, 15},   {10, 240, 1},   {14, 240, 14},  // frame, left
        {637, 240, 4}, {633, 240, 15}, {629, 240, 1},  {625, 240, 14}, // frame, right
        {320, 477, 4}, {320, 473, 15}, {320, 469, 1},  {320, 465, 14}, // frame, bottom
        {21, 200, 0},  {24, 200, 3},   {121, 200, 0},  {218, 200, 0},  // grid columns
        {319, 200, 0}, {322, 200, 14}, {70, 31, 0},    {70, 131, 0},   // grid rows
        {70, 229, 0},  {70, 329, 0},   {70, 332, 14},  {25, 35, 3},    // and cells' cyan
        {125, 135, 3}, {225, 235, 3},  {315, 325, 3},                  //
        {465, 100, 0}, {467, 100, 0},  {624, 100, 0},  {545, 21, 0},   // title box outline
        {545, 211, 0}, {545, 214, 14}, {470, 115, 15},                 // and its white
    };
    for (const Spot& s : spots)
        EXPECT_EQ(at(board, s.x, s.y), s.colour) << s.x << "," << s.y;

    const Look l = look(board);
    EXPECT_EQ(count_cells(l, Cell::tile), waits[0].tiles);
    EXPECT_EQ(count_cells(l, Cell::blank), 9 - waits[0].tiles);

    // "Number" and "Magic" in red, centred on x 545 above their baselines 60 and 100.
    const Ink number = ink(board, 4, 460, 22, 630, 64), magic = ink(board, 4, 460, 66, 630, 104);
    EXPECT_NEAR(number.centre_x(), 545, 3);
    EXPECT_NEAR(magic.centre_x(), 545, 3);
    EXPECT_TRUE(number.y2 <= 60 && number.y2 >= 57) << number.y2; // no letter of it descends
    EXPECT_EQ(magic.y1 - number.y1, 40);                          // both begin with a capital
    // The instructions in blue, wrapped inside their viewport.
    const Ink words = ink(board, 1, 464, 20, 625, 212);
    EXPECT_GT(words.count, 300);
    EXPECT_TRUE(words.x1 >= 468 && words.x2 <= 620 && words.y1 >= 125)
        << words.x1 << " " << words.x2;
    EXPECT_GT(words.y2 - words.y1, 3 * 14); // several lines
    // The prompt in red on one line of the small font, from x 20 and y 342.
    const Ink prompt = ink(board, 4, 12, 334, 627, 362);
    EXPECT_TRUE(prompt.x1 >= 20 && prompt.x1 <= 23 && prompt.x2 <= 20 + 52 * 8) << prompt.x1;
    EXPECT_TRUE(prompt.y1 >= 342 && prompt.y2 <= 355) << prompt.y1 << " " << prompt.y2;

    // Before the tiles flash, the screen shows whole 8×8 blocks of the finished board over the
    // black screen, never a half-drawn board.
    int partial = 0;
    for (const Screen& s : early) {
        if (same_outside_board(s, board)) break;
        ++partial;
        for (int by = 0; by < 480; by += 8)
            for (int bx = 0; bx < 640; bx += 8) {
                bool black = true, shown = true, skip = false;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        skip |= in_board_or_prompt(x, y);
                        black &= at(s, x, y) == 0;
                        shown &= at(s, x, y) == at(board, x, y);
                    }
                if (!skip) {
                    ASSERT_TRUE(black || shown) << "block " << bx << "," << by;
                }
            }
    }
    EXPECT_GT(partial, 10); // the transition is seen step by step
}

TEST_F(Vivor, RightAnswerOnTheFirstTryBringsARewardAndANewQuestion) {
    play([](int question, int) { return question == 0 ? digit(toguess) : kit::key_escape; });
    ASSERT_EQ(status, headless::returned);
    ASSERT_EQ(waits.size(), 2u);
    const std::vector<std::string> clips = clips_of(0);
    ASSERT_EQ(clips.size(), 1u); // nothing is spoken but the reward
    EXPECT_TRUE(is_reward(clips[0])) << clips[0];
    EXPECT_TRUE(keypad_clean(waits[1].screen, pristine));
    const Look next = look(waits[1].screen);
    EXPECT_EQ(count_cells(next, Cell::tile), waits[1].tiles);
    EXPECT_EQ(count_cells(next, Cell::blank), 9 - waits[1].tiles);
    // The tiles flash in many arrangements, each seen on the screen.
    std::set<std::array<Cell, 9>> arrangements;
    for (const Look& l : looks_of(0))
        arrangements.insert(l.cells);
    EXPECT_GT(arrangements.size(), 30u);
}

TEST_F(Vivor, EachDigitKeyIsRingedRoundItsCentre) {
    // Two wrong answers a question (hints 1 and 2 keep the ring), then the right one.
    std::vector<int> untried{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<std::pair<size_t, int>> ringed; // wait, key
    play([&](int, int attempt) -> uint16_t {
        auto d = std::find_if(untried.begin(), untried.end(), [](int k) { return k != toguess; });
        if (d == untried.end()) return untried.empty() ? kit::key_escape : digit(toguess);
        if (attempt >= 2) return digit(toguess);
        ringed.push_back({waits.size(), *d});
        const int key = *d;
        untried.erase(d);
        return digit(key);
    });
    ASSERT_EQ(ringed.size(), 10u);
    for (const auto& [w, key] : ringed) {
        EXPECT_EQ(sequence(looks_of(w), [](const Look& l) { return l.ring; }),
                  (std::vector<int>{key, -1}));
        EXPECT_TRUE(keypad_clean(waits[w + 1].screen, pristine)) << key;
    }
}

TEST_F(Vivor, FiveWrongAnswersBringEachHintThenTheFullCount) {
    const int wrong_keys[6] = {1, 7, 0, 5, 9, 3};
    auto wrong_for = [&](int attempt, int answer) {
        return wrong_keys[attempt] == answer ? (answer + 1) % 10 : wrong_keys[attempt];
    };
    int target = -1;
    size_t first = 0;
    play([&](int question, int attempt) -> uint16_t {
        if (target < 0 && toguess < 2) return digit(toguess);
        if (target < 0) target = question, first = waits.size();
        if (question > target) return kit::key_escape;
        return digit(attempt < 6 ? wrong_for(attempt, toguess) : toguess);
    });
    ASSERT_EQ(status, headless::returned);
    ASSERT_EQ(waits.size(), first + 8);
    const int n = waits[first].tiles;
    auto wrong = [&](int attempt) { return wrong_for(attempt, n); };
    const std::array<Cell, 9> cells = look(waits[first].screen).cells;
    for (size_t w = first; w <= first + 6; ++w) {
        EXPECT_EQ(look(waits[w].screen).cells, cells) << "the question stays, wait " << w - first;
        EXPECT_TRUE(keypad_clean(waits[w].screen, pristine)) << "ring gone, wait " << w - first;
        EXPECT_EQ(waits[w].tiles, n);
    }
    auto ring = [](const Look& l) { return l.ring; };
    auto dots = [](const Look& l) { return l.dots; };
    auto box = [](const Look& l) { return l.box_digit; };
    auto numbered = [](const Look& l) { return count_cells(l, Cell::numbered); };
    auto lasted = [&](size_t w) { return waits[w + 1].ms - waits[w].ms; };
    // Before hints 3 to 5 the ring goes, and that is seen before anything else.
    std::vector<int> dot_seq = upto(n), dot_seq_late{0}, box_seq{-1};
    dot_seq.push_back(0);
    dot_seq_late.insert(dot_seq_late.end(), dot_seq.begin(), dot_seq.end());
    for (int k = 1; k <= n; ++k)
        box_seq.push_back(k); // each digit replaces the one before
    box_seq.push_back(-1);
    const std::vector<int> none{-1}, no_dots{0};

    // Hint 1: beeps only, the ring stays meanwhile.
    for (size_t w : {first, first + 5}) {
        const std::vector<Look> seen = looks_of(w);
        EXPECT_EQ(sequence(seen, ring), (std::vector<int>{wrong(int(w - first)), -1}));
        EXPECT_EQ(sequence(seen, dots), no_dots);
        EXPECT_TRUE(clips_of(w).empty());
        EXPECT_GE(lasted(w), 500u * n + 20);
        EXPECT_LE(lasted(w), 500u * n + 80);
    }
    // Hint 2: dots with beeps, the ring stays meanwhile.
    EXPECT_EQ(sequence(looks_of(first + 1), dots), dot_seq);
    EXPECT_EQ(sequence(looks_of(first + 1), ring), (std::vector<int>{wrong(1), -1}));
    EXPECT_TRUE(clips_of(first + 1).empty());
    // Hint 3: the ring goes first; dots with the numbers spoken.
    EXPECT_EQ(sequence(looks_of(first + 2), ring), none);
    EXPECT_EQ(sequence(looks_of(first + 2), dots), dot_seq_late);
    EXPECT_EQ(clips_of(first + 2), counting(1, n));
    // Hint 4: the digits one after another in the box, spoken.
    EXPECT_EQ(sequence(looks_of(first + 3), ring), none);
    EXPECT_EQ(sequence(looks_of(first + 3), box), box_seq);
    EXPECT_EQ(clips_of(first + 3), counting(1, n));
    // Fifth: the tiles numbered one by one, the total spoken, the numbers wiped tile by tile.
    const std::vector<Look> count = looks_of(first + 4);
    EXPECT_EQ(sequence(count, ring), none);
    EXPECT_EQ(sequence(count, dots), no_dots);
    EXPECT_EQ(sequence(count, box), none);
    std::vector<int> numbering{0};
    for (int k = 1; k <= n; ++k)
        numbering.push_back(k);
    for (int k = n - 1; k >= 0; --k)
        numbering.push_back(k);
    EXPECT_EQ(sequence(count, numbered), numbering);
    for (const Look& l : count)
        for (int c = 0; c < 9; ++c)
            if (l.cells[c] != cells[c]) {
                EXPECT_TRUE(l.cells[c] == Cell::numbered && cells[c] == Cell::tile) << c;
            }
    // While the numbers go up, the tiles numbered so far carry 1, 2, … in the big font.
    const auto all_numbered =
        std::find_if(count.begin(), count.end(), [&](const Look& l) { return numbered(l) == n; });
    ASSERT_NE(all_numbered, count.end());
    for (auto l = count.begin(); l <= all_numbered; ++l) {
        std::vector<int> digits;
        for (int c = 0; c < 9; ++c)
            if (l->cells[c] == Cell::numbered) digits.push_back(l->tile_digit[c]);
        std::sort(digits.begin(), digits.end());
        EXPECT_EQ(digits, upto(numbered(*l)));
    }
    // A number every 550 ms (its clip and 300 ms, then 250 ms); after the last, 550 + 400 ms,
    // the total spoken (its clip and 300 ms) and 350 ms pass before the first tile is wiped.
    std::vector<uint64_t> changed;
    for (size_t k = 1; k < count.size(); ++k)
        if (numbered(count[k]) != numbered(count[k - 1])) changed.push_back(count[k].ms);
    ASSERT_EQ(changed.size(), size_t(2 * n));
    for (int k = 1; k < n; ++k)
        EXPECT_NEAR(double(changed[k] - changed[k - 1]), 550, 3) << k;
    EXPECT_GE(changed[n] - changed[n - 1], 1600u);
    EXPECT_LE(changed[n] - changed[n - 1], 1640u); // and the copy of one tile
    std::vector<std::string> full = counting(1, n);
    full.push_back(exe(numberclips[n]));
    EXPECT_EQ(clips_of(first + 4), full);
    // The right answer after all that.
    ASSERT_EQ(clips_of(first + 6).size(), 1u);
    EXPECT_TRUE(is_reward(clips_of(first + 6)[0]));
    EXPECT_TRUE(keypad_clean(waits[first + 7].screen, pristine));
}

} // namespace

namespace {

// The card route: the sound kit started and the card answering.
void use_card() {
    StartWorx();
    ASSERT_GT(DSPReset(), 0);
    CardPresent = 1;
}

TEST_F(Vivor, EmptyBoardIsAnsweredZero) {
    use_card();
    int empty_question = -1;
    play([&](int question, int attempt) -> uint16_t {
        if (empty_question < 0 && toguess != 0) return digit(toguess);
        if (empty_question < 0) empty_question = question;
        if (question > empty_question) return kit::key_escape;
        return digit(attempt == 0 ? 4 : 0);
    });
    CloseWorx();
    ASSERT_EQ(status, headless::returned);
    ASSERT_GE(waits.size(), 3u);
    const size_t w = waits.size() - 3; // "4", then "0", then Esc at the next question
    EXPECT_EQ(waits[w].tiles, 0);
    EXPECT_EQ(count_cells(look(waits[w].screen), Cell::blank), 9);
    // The wrong answer: "0" shown in the hint box for 450 ms while the ring stays round "4".
    const std::vector<Look> hint = looks_of(w);
    EXPECT_EQ(sequence(hint, [](const Look& l) { return l.box_digit; }),
              (std::vector<int>{-1, 0, -1}));
    auto shown =
        std::find_if(hint.begin(), hint.end(), [](const Look& l) { return l.box_digit == 0; });
    auto gone = std::find_if(shown, hint.end(), [](const Look& l) { return l.box_digit != 0; });
    ASSERT_NE(gone, hint.end());
    EXPECT_NEAR(double(gone->ms - shown->ms), 450, 20);
    for (auto l = hint.begin(); l != gone; ++l)
        EXPECT_EQ(l->ring, 4);
    EXPECT_EQ(gone->ring, -1);
    // The right answer: the ring round "0", the lowest key of the right column, while the reward
    // is heard; gone at the next question.
    const std::vector<Look> reward = looks_of(w + 1);
    EXPECT_EQ(sequence(reward, [](const Look& l) { return l.ring; }).front(), 0);
    EXPECT_TRUE(keypad_clean(waits[w + 2].screen, pristine));
}

TEST_F(Vivor, EscDuringAHintActsWhenTheHintHasEnded) {
    struct Case {
        const char* what;
        bool digit_first; // a right answer typed before the Esc
    };
    for (const Case c : {Case{"Esc alone", false}, Case{"a digit, then Esc", true}}) {
        SCOPED_TRACE(c.what);
        start();
        setemup();
        waits.clear();
        looks.clear();
        pristine.clear();
        const uint32_t before = kit::budget_used();
        size_t wrong_at = 0;
        int n = 0;
        play([&](int question, int) -> uint16_t {
            if (wrong_at) return kit::key_escape;
            if (toguess == 0) return digit(toguess);
            wrong_at = waits.size(), n = toguess;
            const uint64_t t = headless::now_ms();
            if (c.digit_first) headless::press_at(t + 100, digit(toguess));
            headless::press_at(t + 150, kit::key_escape);
            (void)question;
            return digit((toguess + 1) % 10);
        });
        ASSERT_EQ(status, headless::returned);
        EXPECT_EQ(kit::budget_used(), before);
        if (!c.digit_first) {
            // No further wait: the Esc waiting was read when the first hint's beeps had ended.
            EXPECT_EQ(waits.size(), wrong_at + 1);
            EXPECT_GE(headless::now_ms(), waits[wrong_at].ms + 500u * n);
        } else {
            // The digit answered the question, the Esc behind it was dropped, a new question came.
            ASSERT_EQ(waits.size(), wrong_at + 2);
            ASSERT_EQ(clips_of(wrong_at).size(), 1u);
            EXPECT_TRUE(is_reward(clips_of(wrong_at)[0]));
        }
    }
}

TEST_F(Vivor, BufferThatCannotBeMadeEndsTheProgram) {
    const uint32_t board = kit::planar_bytes(640, 480), tile = kit::planar_bytes(90, 90),
                   under_ring = kit::planar_bytes(64, 64);
    for (uint32_t budget : {board - 1, board + 2 * tile + under_ring - 1}) {
        SCOPED_TRACE(budget);
        headless::Options options;
        options.budget = budget;
        start(options);
        setemup();
        testing::internal::CaptureStdout();
        const int ended = headless::run(game2);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ended, 0);
        EXPECT_NE(said.find("Error - not enough conventional RAM.  Error code -2"),
                  std::string::npos)
            << said;
    }
}

// Amplitude of the sine of `hz` in samples [from, to) at 48000 Hz (Goertzel).
double amplitude(const std::vector<int16_t>& a, size_t from, size_t to, double hz) {
    const double w = 2 * 3.14159265358979 * hz / 48000, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = a[i] + k * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(to - from);
}

// Stretches of sound in the capture from `from` on: first sample and length, in samples.
std::vector<std::pair<size_t, size_t>> bursts(const std::vector<int16_t>& a, size_t from) {
    std::vector<std::pair<size_t, size_t>> found;
    size_t quiet = 0;
    for (size_t i = from; i < a.size(); ++i) {
        if (std::abs(a[i]) < 500) {
            ++quiet;
            continue;
        }
        if (found.empty() || quiet > 480) found.push_back({i, 0}); // 10 ms of quiet parts them
        found.back().second = i + 1 - found.back().first;
        quiet = 0;
    }
    return found;
}

TEST_F(Vivor, BeepsOfTheFirstTwoHints) {
    use_card();
    GRSETFILLSTYLE(0, 14, 0);
    GRDRAWRECT(0, 0, 639, 479, 2);
    toguess = 3;
    for (const auto& [kind, hz, other] :
         {std::tuple{1, 1200.0, 1000.0}, std::tuple{2, 1000.0, 1200.0}}) {
        SCOPED_TRACE(kind);
        const size_t from = headless::audio().size();
        game2_hint(int16_t(kind));
        dodelay(100);
        const std::vector<int16_t>& a = headless::audio();
        const auto found = bursts(a, from);
        ASSERT_EQ(found.size(), 3u);
        for (size_t b = 0; b < found.size(); ++b) {
            const auto [start, length] = found[b];
            EXPECT_NEAR(length / 48.0, 50, 4) << "beep " << b;
            if (b) {
                EXPECT_NEAR((start - found[b - 1].first) / 48.0, 500, 3) << "beep " << b;
            }
            const double heard = amplitude(a, start, start + length, hz);
            EXPECT_GT(heard, 4 * amplitude(a, start, start + length, other)) << "beep " << b;
            EXPECT_GT(heard, 2000) << "beep " << b;
        }
    }
    CloseWorx();
}

TEST_F(Vivor, HintsTakeTheirTimeSpeakInOrderAndLeaveNothingBehind) {
    // The panel yellow as on the board; the fonts aligned as the board leaves them.
    GRSETFILLSTYLE(0, 14, 0);
    GRDRAWRECT(0, 0, 639, 479, 2);
    TXSETFONT(&tvbig);
    TXSETALIGN(2, 2);
    TXSETFONT(&tvsmall);
    TXSETALIGN(1, 8);
    const Screen panel = grab();
    const uint64_t per_tile[6] = {0, 500, 500, 750, 750, 0}; // by kind; an empty board 750
    for (int16_t n : {0, 1, 5, 9}) {
        for (int16_t kind = 1; kind <= 5; ++kind) {
            SCOPED_TRACE(testing::Message() << n << " tiles, hint " << kind);
            toguess = n;
            looks.clear();
            Screen fullest;
            headless::on_present([&] {
                looks.push_back(look(grab()));
                if (looks.back().dots == n && n) fullest = grab();
            });
            GRSETFILLSTYLE(0, 5, 0);
            const size_t clips = spawned().size();
            const uint64_t t0 = headless::now_ms();
            game2_hint(kind);
            const uint64_t took = headless::now_ms() - t0;
            headless::on_present(nullptr);

            const uint64_t expect = n == 0 ? 750 : per_tile[kind] * n;
            EXPECT_GE(took, expect);
            EXPECT_LE(took, expect + 10);
            std::vector<std::string> said = spawned();
            said.erase(said.begin(), said.begin() + long(clips));
            if (n == 0)
                EXPECT_EQ(said, counting(0, 0));
            else if (kind == 3 || kind == 4)
                EXPECT_EQ(said, counting(1, n));
            else
                EXPECT_TRUE(said.empty());
            int most_dots = 0;
            for (const Look& l : looks)
                most_dots = std::max(most_dots, l.dots);
            EXPECT_EQ(most_dots, n && (kind == 2 || kind == 3) ? n : 0);
            std::vector<int> digits;
            for (const Look& l : looks)
                if (l.box_digit != -1 && (digits.empty() || digits.back() != l.box_digit))
                    digits.push_back(l.box_digit);
            EXPECT_EQ(digits, n == 0      ? std::vector<int>{0}
                              : kind == 4 ? upto(n)
                                          : std::vector<int>{});
            if (n == 9 && kind == 2) { // dots 11 pixels across, centres 474 to 594
                EXPECT_EQ(ink(fullest, 4, 460, 290, 610, 310).x1, 469);
                EXPECT_EQ(ink(fullest, 4, 460, 290, 610, 310).x2, 599);
                EXPECT_EQ(ink(fullest, 4, 460, 290, 610, 310).y1, 295);
                EXPECT_EQ(ink(fullest, 4, 460, 290, 610, 310).y2, 305);
            }
            // Nothing is left behind, but for what of the digits stands above the box.
            const Screen after = grab();
            int left = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    left += at(after, x, y) != at(panel, x, y) &&
                            !(x >= 530 && x <= 580 && y >= 260 && y < 270);
            EXPECT_EQ(left, 0);
            GRDRAWRECT(0, 479, 0, 479, 2);
            EXPECT_EQ(headless::pixel(0, 479), 14);
        }
    }
}

} // namespace
