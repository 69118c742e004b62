// Matching Pictures played by clicks on the doors: a click opens its door as its digit does, and
// clicks made while the door's card shows are dropped with the keys.
#include "match_screen.h"

#include "activities/activities.h"
#include "kit/keyboard/keys.h"

#include <array>

namespace {

using namespace matchtest;

TEST_F(Match, AClickOpensItsDoorAndClicksWhileTheCardShowsAreDropped) {
    ASSERT_TRUE(load_sheet());
    playmatch_1();
    std::array<Pixels, 10> closed;
    for (int d = 0; d < 10; ++d)
        closed[d] = grab(face(d));
    std::set<int> opened;
    int shown = -1, dots = -1;
    bool clicked_on_card = false;
    headless::on_present([&] {
        if (!card_shown()) return;
        if (!clicked_on_card) {
            clicked_on_card = true;
            EXPECT_EQ(headless::click(170, 160), kit::bios_key_for_char('3'));
            EXPECT_EQ(headless::click(500, 230), kit::bios_key_for_char('9'));
        }
        for (int d = 0; d < 10; ++d)
            if (grab(face(d)) != closed[d]) opened.insert(d);
        if (cell_at(face(4)) >= 0) shown = cell_at(face(4));
        dots = std::max(dots, dots_shown());
    });
    int polls = 0;
    headless::on_empty_poll([&] {
        if (polls++ == 0)
            EXPECT_EQ(headless::click(290, 200), kit::bios_key_for_char('5')); // door "5"
        else
            headless::press(kit::key_escape);
    });
    playmatch_2();
    headless::on_present(nullptr);
    headless::on_empty_poll(nullptr);
    EXPECT_TRUE(clicked_on_card);
    EXPECT_EQ(opened, std::set<int>{4});
    EXPECT_GE(shown, 0) << "the open door shows a picture of the sheet";
    EXPECT_EQ(dots, 5);
    EXPECT_EQ(recorded_clips(), std::vector<std::string>{"five.exe"});
    EXPECT_EQ(polls, 2); // nothing was left waiting after the card
}

} // namespace
