// Matching Pictures on the headless host: the board, the keys and their doors, a whole game played
// by a child who learns what each door hides, the bouncing lines, the parade and the buffers.
#include "fixture.h"

#include "activities/activities.h"
#include "kit/gx/gx.h"
#include "kit/keyboard/keys.h"
#include "kit/mem/budget.h"
#include "kit/video/screen.h"
#include "shell/shell.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>

namespace {

struct Rect {
    int x1, y1, x2, y2;
};
using Pixels = std::vector<uint8_t>;

constexpr Rect whole{0, 0, 639, 479};
constexpr Rect panel{15, 246, 627, 464};
constexpr Rect target{280, 15, 339, 104};
Rect face(int door) {
    return {60 * door + 20, 150, 60 * door + 79, 239};
}
Rect doorbox(int door) {
    return {60 * door + 20, 150, 60 * door + 80, 240};
}
Rect patch(int door) {
    return {60 * door + 23, 153, 60 * door + 77, 237};
}
char key_of_door(int door) {
    return door == 9 ? '0' : char('1' + door);
}

const char* const clip_exe[10] = {"ZERO.exe", "one.exe", "two.exe",   "three.exe", "four.exe",
                                  "five.exe", "six.exe", "seven.exe", "eight.exe", "nine.exe"};

Pixels grab(const uint8_t* from, int stride, const Rect& r) {
    Pixels p;
    for (int y = r.y1; y <= r.y2; ++y)
        p.insert(p.end(), from + y * stride + r.x1, from + y * stride + r.x2 + 1);
    return p;
}
Pixels grab(const Rect& r) {
    return grab(headless::pixels(), 640, r);
}

bool all_of(const Rect& r, uint8_t colour) {
    Pixels p = grab(r);
    return std::all_of(p.begin(), p.end(), [&](uint8_t c) { return c == colour; });
}

// The number card is up while its yellow face shows under its top edge.
bool card_shown() {
    return all_of({19, 250, 623, 252}, 14);
}

// Red counting dots of the card, at their centres.
int dots_shown() {
    int n = 0;
    for (int k = 0; k < 10; ++k)
        n += headless::pixel(450 + 25 * (k % 5), 324 + 30 * (k / 5)) == 4;
    return n;
}

// The fifty cells of the picture sheet.
std::vector<Pixels> sheet_cells() {
    Pixels sheet = library_picture("animals.pcx", 600, 450);
    std::vector<Pixels> cells;
    if (sheet.size() != 600u * 450u) return cells;
    for (int c = 0; c < 50; ++c)
        cells.push_back(
            grab(sheet.data(), 600,
                 {60 * (c % 10), 90 * (c / 10), 60 * (c % 10) + 59, 90 * (c / 10) + 89}));
    return cells;
}

class Match : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        setemup();
        maxkeep = 6;
        for (const char* name : clip_exe)
            make_clip_program(name);
        make_clip_program("i1gain.exe");
        fill_pace = kit::pace_fill_us_per_pixel;
        copy_pace = kit::pace_copy_us_per_pixel;
    }
    void TearDown() override {
        kit::pace_fill_us_per_pixel = fill_pace;
        kit::pace_copy_us_per_pixel = copy_pace;
        headless::on_present(nullptr);
        ProgramTest::TearDown();
    }

    // The cell of the sheet a 60 × 90 screen area shows, -1 for none.
    int cell_at(const Rect& r) const {
        Pixels p = grab(r);
        for (size_t c = 0; c < cells.size(); ++c)
            if (cells[c] == p) return int(c);
        return -1;
    }

    // Loads the sheet; false unless its fifty cells are all different.
    bool load_sheet() {
        cells = sheet_cells();
        return cells.size() == 50 && std::set<Pixels>(cells.begin(), cells.end()).size() == 50;
    }

    double fill_pace = 0, copy_pace = 0;
    std::vector<Pixels> cells;
};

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

// A child at the keyboard: learns each door's picture when it opens, asks for the door of the
// picture shown, and checks every opening, closing and find.
class Child {
  public:
    Child(std::function<int(const Rect&)> cell_at, std::function<std::vector<std::string>()> clips,
          double fill_pace, double copy_pace)
        : cell_at(std::move(cell_at)), clips(std::move(clips)), fill_pace(fill_pace),
          copy_pace(copy_pace) {
        known.fill(-1);
        found.fill(false);
    }

    void poll();
    void present();
    // Checks the last door opened when the game is over.
    void done() {
        if (pressing) finish();
    }

    int finds = 0, wrong = 0, ignored = 0;
    struct Lines {
        int finds, moving, frame_ms;
    };
    std::vector<Lines> lines;                     // seen before each press
    std::array<int, 10> known;                    // the sheet cell seen behind each door
    std::vector<std::pair<uint64_t, int>> parade; // presentation time and the one door open

  private:
    struct Press {
        int door = -1, digit = -1, asked = -1;
        Pixels panel, box, target;
        bool exact_panel = true;
        bool card = false, restored = false;
        int open = -1, dots = -1;
        Pixels panel_after, box_after;
        size_t clips = 0;
        std::vector<std::string> said;
    };
    bool choose();
    void finish();

    std::function<int(const Rect&)> cell_at;
    std::function<std::vector<std::string>()> clips;
    double fill_pace, copy_pace;
    std::array<bool, 10> found;
    bool pressing = false, in_parade = false;
    int polls = 0, presses = 0;
    int presents_at_window = 0, frame_ms = 0;
    uint64_t frame_start = 0;
    Press press;
};

void Child::poll() {
    if (pressing) finish();
    ++polls;
    // Time one frame of the lines with the screen unpaced: only their pauses take time.
    if (polls == 4) kit::pace_fill_us_per_pixel = kit::pace_copy_us_per_pixel = 0;
    if (polls == 5) frame_start = headless::now_ms();
    if (polls == 6) {
        frame_ms = int(headless::now_ms() - frame_start);
        kit::pace_fill_us_per_pixel = fill_pace;
        kit::pace_copy_us_per_pixel = copy_pace;
    }
    // Count the lines: with a line's drawing slower than a display frame every line drawn and
    // every trail position erased is presented on its own; in a frame each moving line does both
    // once its trail is full, which it is by its seventh frame.
    if (polls == 8) kit::pace_fill_us_per_pixel = 3000;
    if (polls == 9) presents_at_window = headless::presents();
    if (polls < 10) return;
    const int n = headless::presents() - presents_at_window;
    EXPECT_EQ(n % 2, 0);
    lines.push_back({finds, n / 2, frame_ms});
    kit::pace_fill_us_per_pixel = fill_pace;
    polls = 0;
    // A game gone wrong ends with Escape rather than going on for ever.
    if (::testing::Test::HasFatalFailure() || ++presses > 60 || !choose())
        headless::press(kit::key_escape);
}

bool Child::choose() {
    press = Press{};
    press.asked = cell_at(target);
    EXPECT_GE(press.asked, 0) << "the picture shown is a cell of the sheet";
    int door = -1;
    for (int d = 0; d < 10 && door < 0; ++d)
        if (!found[d] && known[d] == press.asked) door = d;
    if (door >= 0) {
        // The digit of a door already found goes first: ignored, and the keys behind it kept.
        for (int d = 0; d < 10; ++d)
            if (found[d]) {
                headless::press(kit::bios_key_for_char(key_of_door(d)));
                press.exact_panel = false; // a frame of the lines passes before the next key
                ++ignored;
                break;
            }
    } else {
        for (int d = 0; d < 10 && door < 0; ++d)
            if (!found[d] && known[d] < 0) door = d;
    }
    EXPECT_GE(door, 0) << "a door left for the picture shown";
    if (door < 0) return false;
    press.door = door;
    press.digit = door == 9 ? 0 : door + 1;
    press.panel = grab(panel);
    press.box = grab(doorbox(door));
    press.target = grab(target);
    press.clips = clips().size();
    headless::press(kit::bios_key_for_char(key_of_door(door)));
    // A key typed while the door is open is dropped by the flush after it.
    for (int d = 0; d < 10; ++d)
        if (!found[d] && d != door) {
            headless::press(kit::bios_key_for_char(key_of_door(d)));
            break;
        }
    pressing = true;
    return true;
}

void Child::present() {
    if (in_parade) {
        int open = -1, count = 0;
        for (int d = 0; d < 10; ++d)
            if (cell_at(face(d)) >= 0) open = d, ++count;
        parade.push_back({headless::now_ms(), count == 1 ? open : -1});
        return;
    }
    if (!pressing) return;
    if (card_shown()) {
        press.card = true;
        int cell = cell_at(face(press.door));
        if (cell >= 0) press.open = cell, press.dots = dots_shown();
    } else if (press.card && !press.restored) {
        press.restored = true;
        press.panel_after = grab(panel);
        press.box_after = grab(doorbox(press.door));
        press.said = clips();
        if (press.open == press.asked && finds == 9) {
            // The last find: the parade follows at once, timed without the card's pacing.
            in_parade = true;
            kit::pace_fill_us_per_pixel = 0;
            kit::pace_copy_us_per_pixel = 0;
        }
    }
}

void Child::finish() {
    pressing = false;
    const int d = press.door;
    ASSERT_TRUE(press.card && press.restored) << "door " << d;
    ASSERT_GE(press.open, 0) << "door " << d << " showed no picture of the sheet";
    known[d] = press.open;
    EXPECT_EQ(press.dots, press.digit);
    ASSERT_EQ(press.said.size(), press.clips + 1) << "one digit said for door " << d;
    EXPECT_EQ(press.said.back(), clip_exe[press.digit]);
    if (press.exact_panel) EXPECT_EQ(press.panel_after, press.panel) << "door " << d;
    if (press.open == press.asked) {
        found[d] = true;
        ++finds;
        // Inside the outline the door is plain yellow; the rest of it as before.
        for (int y = 150; y <= 240; ++y)
            for (int x = 60 * d + 20; x <= 60 * d + 80; ++x) {
                const size_t k = size_t(y - 150) * 61 + size_t(x - 60 * d - 20);
                const Rect p = patch(d);
                const bool inside = x >= p.x1 && x <= p.x2 && y >= p.y1 && y <= p.y2;
                ASSERT_EQ(press.box_after[k], inside ? 14 : press.box[k]) << x << "," << y;
            }
        if (finds < 10) EXPECT_NE(cell_at(target), press.asked);
    } else {
        ++wrong;
        EXPECT_EQ(press.box_after, press.box) << "door " << d << " closed as it was";
        EXPECT_EQ(grab(target), press.target) << "the picture asked for stays";
    }
}

TEST_F(Match, WholeGameWrongDoorsThenRightOnesUntilAllTenAreFound) {
    ASSERT_TRUE(load_sheet()) << "animals.pcx: fifty different 60 x 90 cells";
    const uint32_t budget = kit::budget_used();
    playmatch_1();
    const Pixels board = grab(whole);
    Child child([this](const Rect& r) { return cell_at(r); }, [this] { return recorded_clips(); },
                fill_pace, copy_pace);
    headless::on_empty_poll([&] { child.poll(); });
    headless::on_present([&] { child.present(); });
    playmatch_2();
    headless::on_present(nullptr);
    headless::on_empty_poll(nullptr);
    child.done();

    EXPECT_EQ(child.finds, 10);
    EXPECT_GT(child.wrong, 0);
    EXPECT_GT(child.ignored, 0);
    // After the n-th find n lines move; a frame of them pauses 7, 3, 2, 1, 1 ms a line for one to
    // five lines and not at all from six on, when only the keyboard poll's idle step passes.
    ASSERT_GE(child.lines.size(), 10u);
    EXPECT_EQ(child.lines.back().finds, 9);
    const int frame_ms[10] = {1, 7, 6, 6, 4, 5, 1, 1, 1, 1};
    for (const Child::Lines& l : child.lines) {
        EXPECT_EQ(l.moving, l.finds);
        EXPECT_EQ(l.frame_ms, frame_ms[l.finds]) << l.finds << " lines";
    }
    EXPECT_EQ(std::set<int>(child.known.begin(), child.known.end()).size(), 10u);
    EXPECT_EQ(recorded_clips().back(), "i1gain.exe");

    // The parade: each door's picture for 100 ms, left to right, twice.
    ASSERT_EQ(child.parade.size(), 20u);
    for (size_t k = 0; k < 20; ++k) {
        EXPECT_EQ(child.parade[k].second, int(k % 10)) << k;
        EXPECT_EQ(child.parade[k].first, child.parade[0].first + 100 * k) << k;
    }
    // Afterwards: plain yellow doors, the panel light grey, the rest of the board untouched.
    for (int d = 0; d < 10; ++d)
        EXPECT_TRUE(all_of(face(d), 14)) << d;
    EXPECT_TRUE(all_of({16, 247, 626, 463}, 7));
    const Pixels end = grab(whole);
    int changed = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool doors = x >= 20 && x <= 620 && y >= 150 && y <= 240;
            const bool band = x >= 11 && x <= 631 && y >= 246 && y <= 469;
            const bool picture =
                x >= target.x1 && x <= target.x2 && y >= target.y1 && y <= target.y2;
            if (!doors && !band && !picture) changed += end[y * 640 + x] != board[y * 640 + x];
        }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(kit::budget_used(), budget);
}

// One line after the first find, each of its drawings presented on its own: the pixels one
// drawing changed, their colour (7 for an erased position) and their bounding box.
TEST_F(Match, LineKeepsSixPositionsTurnsInsideItsBandAndNeverDrawsGrey) {
    playmatch_1();
    const Rect band{11, 246, 631, 469};
    const int width = band.x2 - band.x1 + 1;
    struct Stroke {
        int colour;
        Rect box;
    };
    std::vector<Stroke> strokes;
    Pixels last;
    bool watching = false;
    int next = 0, polls = 0;
    headless::on_present([&] {
        if (!watching) return;
        Pixels now = grab(band);
        Stroke s{-1, {640, 480, -1, -1}};
        for (size_t k = 0; k < now.size(); ++k) {
            if (now[k] == last[k]) continue;
            EXPECT_TRUE(s.colour < 0 || s.colour == now[k]) << "one colour a drawing";
            s.colour = now[k];
            const int x = band.x1 + int(k) % width, y = band.y1 + int(k) / width;
            s.box = {std::min(s.box.x1, x), std::min(s.box.y1, y), std::max(s.box.x2, x),
                     std::max(s.box.y2, y)};
        }
        if (s.colour >= 0) strokes.push_back(s);
        last = std::move(now);
    });
    headless::on_empty_poll([&] {
        if (watching) {
            if (++polls == 1000) headless::press(kit::key_escape); // a whole colour cycle
            return;
        }
        for (int d = 0; d < 10; ++d)
            if (all_of(patch(d), 14)) { // the first find: one line moves
                watching = true;
                last = grab(band);
                kit::pace_fill_us_per_pixel = 3000;
                return;
            }
        headless::press(kit::bios_key_for_char(key_of_door(next++)));
    });
    playmatch_2();
    headless::on_present(nullptr);
    headless::on_empty_poll(nullptr);

    // Watching began after the line's first frame: frames 2 to 6 draw, from the seventh on each
    // frame draws and then erases the position drawn six frames before.
    std::vector<Stroke> drawn(2), erased(7); // indexed by frame
    size_t k = 0;
    for (int frame = 2; k < strokes.size(); ++frame) {
        drawn.push_back(strokes[k++]);
        ASSERT_NE(drawn.back().colour, 7) << "frame " << frame;
        if (frame < 7) continue;
        ASSERT_LT(k, strokes.size());
        erased.push_back(strokes[k++]);
        ASSERT_EQ(erased.back().colour, 7) << "frame " << frame;
    }
    ASSERT_GT(drawn.size(), 900u);
    for (size_t f = 8; f < erased.size(); ++f) {
        const Rect e = erased[f].box, d = drawn[f - 6].box;
        EXPECT_TRUE(e.x1 >= d.x1 && e.x2 <= d.x2 && e.y1 >= d.y1 && e.y2 <= d.y2) << "frame " << f;
    }
    // Colours: one for 64 frames, then the next, 7 left out.
    std::vector<size_t> changes;
    for (size_t f = 3; f < drawn.size(); ++f)
        if (drawn[f].colour != drawn[f - 1].colour) {
            changes.push_back(f);
            const int before = drawn[f - 1].colour;
            const int after = before >= 15 ? 1 : before + 1 == 7 ? 8 : before + 1;
            EXPECT_EQ(drawn[f].colour, after) << "frame " << f;
        }
    ASSERT_GE(changes.size(), 14u);
    for (size_t c = 1; c < changes.size(); ++c)
        EXPECT_EQ(changes[c] - changes[c - 1], 64u);
    // The ends turn once past x 15 or 627, y 250 or 465, by less than a step.
    int low = 480, high = 0;
    for (size_t f = 2; f < drawn.size(); ++f) {
        const Rect b = drawn[f].box;
        EXPECT_TRUE(b.x1 >= 12 && b.x2 <= 630 && b.y1 >= 247 && b.y2 <= 468) << "frame " << f;
        low = std::min(low, b.y1);
        high = std::max(high, b.y2);
    }
    EXPECT_GE(high, 465);
    EXPECT_LE(low, 250);
}

TEST_F(Match, EscapeMidGameFreesEveryBufferAtOnce) {
    const uint32_t budget = kit::budget_used();
    playmatch_1();
    EXPECT_GT(kit::budget_used(), budget);
    int next = 0;
    uint64_t escape_ms = 0;
    headless::on_empty_poll([&] {
        if (escape_ms) return;
        for (int d = 0; d < 10; ++d)
            if (all_of(patch(d), 14)) { // a find: a line moves
                escape_ms = headless::now_ms();
                headless::press(kit::key_escape);
                return;
            }
        headless::press(kit::bios_key_for_char(key_of_door(next++)));
    });
    playmatch_2();
    headless::on_empty_poll(nullptr);
    ASSERT_GT(escape_ms, 0u);
    EXPECT_LE(headless::now_ms() - escape_ms, 1u);
    EXPECT_EQ(kit::budget_used(), budget);
    for (const std::string& clip : recorded_clips())
        EXPECT_NE(clip, "i1gain.exe");
}

TEST_F(Match, TooLittleMemoryForTheDoorsEndsTheProgram) {
    // Room for the board and the ten pictures, none for the saved door face.
    start({.budget = kit::planar_bytes(640, 480) + 10 * kit::planar_bytes(60, 90) + 100});
    setemup();
    testing::internal::CaptureStdout();
    const int status = headless::run([] {
        playmatch_1();
        playmatch_2();
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Error - not enough conventional RAM."), std::string::npos);
    EXPECT_FALSE(headless::display_open());
}

} // namespace
