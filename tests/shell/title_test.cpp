// The title screen's frames and picture, and the menu's keys.
#include "fixture.h"

#include "kit/gx/gx.h"
#include "kit/keyboard/keys.h"
#include "shell/shell.h"

#include <algorithm>

namespace {

// The title screen as its frames make it: every rectangle filled and outlined in cyan, corners
// taken in either order.
std::vector<uint8_t> expected_frames() {
    std::vector<uint8_t> screen(640 * 480, 0);
    // Clips to the screen while filling but tests the outline against the unclipped corners, so a
    // side lying off the screen leaves no line at the screen's edge.
    auto rect = [&](int colour, int x1, int y1, int x2, int y2) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        for (int y = std::max(y1, 0); y <= std::min(y2, 479); ++y)
            for (int x = std::max(x1, 0); x <= std::min(x2, 639); ++x)
                screen[y * 640 + x] = (x == x1 || x == x2 || y == y1 || y == y2) ? 3 : colour;
    };
    rect(3, 0, 0, 639, 479);
    int mx1 = 6, my1 = 60, mx2 = 634, my2 = 360;
    // Each pass moves the corners 12 pixels inwards until they cross: the rows at pass 13 (216 and
    // 204), the columns at pass 27 (330 and 310). After that the swap in rect makes the rectangles
    // grow again, and the insets of 4 and 8 widen them, so the order of drawing decides what stays
    // visible.
    for (int pass = 0; pass < 33; ++pass) {
        rect(4, mx1, my1, mx2, my2);
        rect(14, mx1 + 4, my1 + 4, mx2 - 4, my2 - 4);
        rect(1, mx1 + 8, my1 + 8, mx2 - 8, my2 - 8);
        mx1 += 12, my1 += 12, mx2 -= 12, my2 -= 12;
        // From pass 30 on this holds my2 at 12, where it would otherwise reach 0 and go negative.
        my2 = std::max(my2, 12);
        my1 = std::min(my1, 458);
    }
    // The panel comes last, over the passes; its corners are given right to left and bottom to
    // top, and cover columns 234 to 406 and rows 4 to 464.
    rect(4, 406, 464, 234, 4);
    rect(11, 402, 456, 238, 12);
    return screen;
}

class Title : public ProgramTest {};

TEST_F(Title, FramesAndPictureMatchPixelForPixel) {
    std::vector<uint8_t> at_menu;
    uint64_t menu_ms = 0;
    headless::on_empty_poll([&] {
        if (!at_menu.empty()) return;
        // A copy is needed because the screen changes after Escape. Once it is filled, later polls
        // return at once, and the space timed five seconds ahead answers the farewell.
        at_menu.assign(headless::pixels(), headless::pixels() + 640 * 480);
        menu_ms = headless::now_ms();
        headless::press(kit::key_escape);
        headless::press_at(menu_ms + 5000, kit::key_space);
    });
    run_program({"x"});
    ASSERT_FALSE(at_menu.empty());

    std::vector<uint8_t> expect = expected_frames();
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The picture covers the panel's right outline at column 402, so its area is left to
            // the comparison with title.pcx below.
            bool picture = x >= 241 && x <= 402 && y >= 12 && y <= 455;
            if (!picture && at_menu[y * 640 + x] != expect[y * 640 + x]) ++wrong;
        }
    EXPECT_EQ(wrong, 0);

    // A few landmarks: the first pass's bands, the panel's edges.
    struct Spot {
        int x, y, colour;
    };
    const Spot spots[] = {{6, 200, 3},    {7, 200, 4},    {11, 200, 14}, {15, 200, 1},
                          {19, 200, 4},   {234, 200, 3},  {235, 200, 4}, {238, 200, 3},
                          {239, 200, 11}, {240, 200, 11}, {405, 200, 4}, {300, 5, 4},
                          {300, 457, 4},  {300, 464, 3}};
    for (const Spot& s : spots)
        EXPECT_EQ(at_menu[s.y * 640 + s.x], s.colour) << s.x << "," << s.y;

    // The picture: columns 0 to 161 and rows 0 to 443 of title.pcx.
    std::vector<uint8_t> title = library_picture("title.pcx", 164, 444);
    ASSERT_EQ(title.size(), 164u * 444u);
    int differ = 0;
    // Rows are 164 bytes apart in the picture though only 162 columns are shown; its last shown
    // pixel, (161, 443), lands at (402, 455).
    for (int y = 0; y < 444; ++y)
        for (int x = 0; x < 162; ++x)
            differ += at_menu[(12 + y) * 640 + 241 + x] != title[y * 164 + x];
    EXPECT_EQ(differ, 0);
}

TEST_F(Title, MenuFoldsCaseAndAcceptsOnlyTheActivityLettersAndEscape) {
    struct Case {
        std::vector<uint16_t> keys;
        char chosen;
    };
    const Case cases[] = {
        {{kit::bios_key_for_char('a')}, 'A'},
        {{kit::bios_key_for_char('b')}, 'B'},
        {{kit::bios_key_for_char('C')}, 'C'},
        {{kit::bios_key_for_char('D'), kit::bios_key_for_char('z'), kit::bios_key_for_char('1'),
          kit::key_space, kit::key_enter, 0x0082, kit::bios_key_for_char('B')},
         'B'},
        {{kit::bios_extended(97)}, 'A'}, // Ctrl+F4: 0 is ignored, 97 folds to "A"
        {{kit::bios_extended(99)}, 'C'},
        {{kit::bios_extended(0x3B), kit::key_escape}, 27}, // F1 (0, 59) is ignored
    };
    for (const Case& c : cases) {
        start();
        size_t next = 0;
        headless::on_empty_poll([&] {
            if (next < c.keys.size()) headless::press(c.keys[next++]);
        });
        EXPECT_EQ(menuget(), int16_t(c.chosen));
        EXPECT_EQ(menukey, c.chosen);
        // Keys are fed one per empty poll, so a menu that accepted an earlier key would return
        // with next short of the list's size.
        EXPECT_EQ(next, c.keys.size());
    }
}

TEST_F(Title, KeysTypedBeforeTheMenuAreDiscarded) {
    headless::press(kit::bios_key_for_char('a'));
    // This key is pressed only once the buffer is empty, so a result of "A" would mean the early
    // key had survived.
    headless::on_empty_poll([] { headless::press(kit::bios_key_for_char('c')); });
    EXPECT_EQ(menuget(), 'C');
}

} // namespace
