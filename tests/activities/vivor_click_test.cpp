// Vevuzi Vivor played by clicks on the keypad's keys: the same game as by the digit keys, and
// clicks made while a hint runs wait like keys, the first taken and the rest dropped.
#include "vivor_view.h"

#include <algorithm>

namespace {

using namespace vivor_test;

TEST_F(Vivor, QuestionsPlayedByClicksGoExactlyAsByKeys) {
    // When each wait for an answer came, what the screen showed then, and the clips played.
    struct Run {
        std::vector<std::pair<uint64_t, Screen>> waits;
        std::vector<std::string> clips;
    };
    auto record = [&](bool click) {
        start();
        setemup();
        waits.clear();
        looks.clear();
        pristine.clear();
        by_click = click;
        click_offset = {17, -19}; // off the centre, still on the key
        // The first question: five wrong answers, so every hint and the full count, then the
        // right one; the second right at once; then Esc.
        play([](int question, int attempt) -> uint16_t {
            if (question >= 2) return kit::key_escape;
            if (question == 0 && attempt < 5) return digit((toguess + 1 + attempt) % 10);
            return digit(toguess);
        });
        Run run;
        for (const Wait& w : waits)
            run.waits.emplace_back(w.ms, w.screen);
        run.clips = spawned();
        EXPECT_EQ(status, headless::returned);
        return run;
    };
    const Run keys = record(false);
    const Run clicks = record(true);
    ASSERT_EQ(waits.size(), 8u);
    // The keys clicked for the first two answers stay ringed through their hints.
    for (size_t w = 0; w < 2; ++w) {
        const std::vector<int> rings = sequence(looks_of(w), [](const Look& l) { return l.ring; });
        EXPECT_NE(std::find(rings.begin(), rings.end(), (waits[w].key & 0xFF) - '0'), rings.end())
            << "answer " << w;
    }
    EXPECT_TRUE(clicks.waits == keys.waits);
    EXPECT_EQ(clicks.clips, keys.clips);
}

TEST_F(Vivor, ClicksDuringAHintWaitAndOnlyTheFirstIsTaken) {
    by_click = true;
    size_t wrong_at = 0;
    int wrong = -1, right = -1, dropped = -1;
    play([&](int, int) -> uint16_t {
        if (wrong_at) return kit::key_escape;
        if (toguess == 0) return digit(0);
        wrong_at = waits.size();
        wrong = (toguess + 1) % 10, right = toguess, dropped = (toguess + 2) % 10;
        const uint64_t t = headless::now_ms(); // the first hint beeps for 500 ms a tile
        headless::click_at(t + 100, key_centre[right].x, key_centre[right].y);
        headless::click_at(t + 150, key_centre[dropped].x, key_centre[dropped].y);
        return digit(wrong);
    });
    ASSERT_EQ(status, headless::returned);
    ASSERT_EQ(waits.size(), wrong_at + 2); // the clicked answer was taken without a wait
    // The wrong key rings through the hint; the dropped one never does. (The right key's ring
    // lasts only while the reward's clip program runs, which takes no time on the test's clock.)
    const std::vector<int> rings =
        sequence(looks_of(wrong_at), [](const Look& l) { return l.ring; });
    EXPECT_EQ(rings.front(), wrong);
    EXPECT_EQ(std::find(rings.begin(), rings.end(), dropped), rings.end());
    ASSERT_EQ(clips_of(wrong_at).size(), 1u);
    EXPECT_TRUE(is_reward(clips_of(wrong_at)[0]));
}

} // namespace
