// The pointer: window positions taken through the scaling and the letterbox to screen points,
// choices that type their keys, and a click forwarded to a running child like a key.
#include "kit/dos/dos.h"
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/pointer/pointer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks the pointer in three stages: the arithmetic from window size to viewport to screen pixel,
// the choice rectangles that turn a click into a key, and that key's delivery while a child
// program runs. The first test calls the conversions directly; the other two start the headless
// host afresh, register choices and click in screen coordinates. Keys are read back with getch, so
// one left unread would upset the later counts.
TEST(Pointer, WindowPositionsTakeTheScalingAndTheLetterboxIntoAccount) {
    // This local name hides kit::Viewport inside the test, so the kit type has to be written with
    // its namespace.
    struct Viewport {
        int w, h;
        kit::Viewport expected;
    };
    // The smaller of the two scales wins and the rest is split into bars: 1000 x 600 allows 1.5625
    // across but 1.25 down, giving 800 x 600 with 100 left over on each side. At 1201 x 900 the
    // one spare pixel halves to a left bar of 0.
    const Viewport viewports[] = {
        {640, 480, {0, 0, 640, 480}},       {1280, 960, {0, 0, 1280, 960}},
        {1000, 600, {100, 0, 800, 600}},    {640, 800, {0, 160, 640, 480}},
        {1920, 1080, {240, 0, 1440, 1080}}, {1201, 900, {0, 0, 1200, 900}},
    };
    for (const Viewport& v : viewports) {
        const kit::Viewport got = kit::screen_viewport(v.w, v.h);
        EXPECT_EQ(std::tie(got.x, got.y, got.w, got.h),
                  std::tie(v.expected.x, v.expected.y, v.expected.w, v.expected.h))
            << v.w << "x" << v.h;
    }

    struct Case {
        int w, h;
        double px, py;
        int x, y; // -1: in the letterbox or outside the window
    };
    // Right and bottom edges are exclusive: with 1000 x 600, 899.9 is still column 639 and 900 is
    // off. The -0.1 row fails if a negative position is truncated towards zero, and the last row
    // covers an empty window.
    const Case cases[] = {
        {1280, 960, 0, 0, 0, 0},
        {1280, 960, 1.99, 1.99, 0, 0},
        {1280, 960, 2, 3, 1, 1},
        {1280, 960, 1279.5, 959.5, 639, 479},
        {1280, 960, 1280, 10, -1, -1},
        {1280, 960, -0.1, 10, -1, -1},
        {1000, 600, 99.9, 300, -1, -1},
        {1000, 600, 100, 0, 0, 0},
        {1000, 600, 500, 300, 320, 240},
        {1000, 600, 899.9, 599.9, 639, 479},
        {1000, 600, 900, 300, -1, -1},
        {640, 800, 320, 159.9, -1, -1},
        {640, 800, 320, 160, 320, 0},
        {640, 800, 320, 639.9, 320, 479},
        {640, 800, 320, 640, -1, -1},
        {1920, 1080, 239.9, 540, -1, -1},
        {1920, 1080, 240, 0, 0, 0},
        {1920, 1080, 1679.9, 1079.9, 639, 479},
        {1920, 1080, 1680, 540, -1, -1},
        {1920, 1080, 240 + 2.25 * 361.5, 2.25 * 47.5, 361, 47},
        {0, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        const bool on = kit::window_to_screen(kit::screen_viewport(c.w, c.h), c.px, c.py, x, y);
        EXPECT_EQ(on, c.x >= 0) << c.w << "x" << c.h << " at " << c.px << "," << c.py;
        if (on) {
            EXPECT_EQ(std::pair(x, y), std::pair(c.x, c.y)) << c.px << "," << c.py;
        }
    }
}

TEST(Pointer, AClickTypesTheKeyOfTheFirstChoiceUnderItAndOnlyThere) {
    headless::start();
    EXPECT_EQ(headless::click(5, 5), 0); // a fresh kit shows no choices
    // Corners are inclusive, so 19 belongs to the first choice and 20 to the second. The third
    // overlaps both, and list order decides: (15, 15) gives 'a', while (15, 20), below the first,
    // gives 27.
    const kit::Choice choices[] = {
        {10, 10, 19, 19, 'a'}, {20, 10, 29, 19, '5'}, {15, 15, 34, 25, 27}};
    kit::pointer_choices(choices);
    struct Case {
        int x, y;
        int ch; // 0: nothing typed
    };
    const Case cases[] = {
        {10, 10, 'a'}, {19, 19, 'a'}, {20, 10, '5'}, {29, 19, '5'}, {9, 10, 0},
        {10, 9, 0},    {30, 10, 0},   {15, 15, 'a'}, {25, 15, '5'}, {15, 20, 27},
        {34, 25, 27},  {35, 25, 0},   {34, 26, 0},
    };
    for (const Case& c : cases) {
        const uint16_t typed = headless::click(c.x, c.y);
        EXPECT_EQ(typed & 0xFF, c.ch) << c.x << "," << c.y;
        EXPECT_EQ(kit::keys_waiting(), c.ch ? 1 : 0) << c.x << "," << c.y;
        if (c.ch) {
            EXPECT_EQ(getch(), c.ch);
        }
    }
    EXPECT_EQ(headless::click(10, 10), kit::bios_key_for_char('a')); // the key a press stores
    EXPECT_EQ(getch(), 'a');

    // The click is scheduled for 50 ms, and the loop ends only when polling kbhit brings the key
    // in.
    headless::click_at(50, 25, 15);
    while (!kbhit()) {
    }
    EXPECT_EQ(headless::now_ms(), 50u);
    EXPECT_EQ(getch(), '5');

    kit::pointer_choices({});
    EXPECT_EQ(headless::click(10, 10), 0);
    EXPECT_EQ(kit::keys_waiting(), 0);
}

TEST(Pointer, AClickWhileAChildRunsReachesItAsAKeyAndStaysBuffered) {
    headless::start();
    const fs::path old = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("tot1-pointer-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ofstream("clip.exe") << "a clip program";
    fs::permissions("clip.exe", fs::perms::owner_all);
    // The scripted child would run 5000 ms unless a key ends it, so the clock reading below tells
    // the two endings apart.
    headless::on_spawn([](const std::string&, const std::vector<std::string>&) {
        return headless::Child{.runs_ms = 5000, .key_ends = true};
    });
    const kit::Choice key[] = {{100, 100, 140, 140, '5'}};
    kit::pointer_choices(key);
    headless::click_at(30, 120, 120); // clicked while the child runs
    EXPECT_EQ(spawnl(0, "clip.exe", nullptr), 0);
    EXPECT_LE(headless::now_ms(), 31u); // the click ended the child
    EXPECT_EQ(headless::child_keys(), (std::vector<uint8_t>{0x06, 0x86})); // make and break of "5"
    EXPECT_EQ(getch(), '5');
    // Leave the directory before deleting it, and give later tests in this process their old
    // working directory back.
    fs::current_path(old);
    fs::remove_all(dir);
}

} // namespace
