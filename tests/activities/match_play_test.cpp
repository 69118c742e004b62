// Matching Pictures played on the headless host: a whole game by a child who learns what each
// door hides, the bouncing lines, the closing parade, Escape and the memory the buffers take.
#include "match_screen.h"

#include "activities/activities.h"
#include "kit/keyboard/keys.h"
#include "kit/mem/budget.h"

#include <array>
#include <functional>

namespace {

using namespace matchtest;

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
    if (press.exact_panel) {
        EXPECT_EQ(press.panel_after, press.panel) << "door " << d;
    }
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
        if (finds < 10) {
            EXPECT_NE(cell_at(target), press.asked) << "a new picture after a find";
        }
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
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Error - not enough conventional RAM."), std::string::npos);
    EXPECT_FALSE(headless::display_open());
}

} // namespace
