// Vevuzi Vivor played from the keyboard on the headless host: the board, the ring on the keypad,
// rewards, the hints and the full count, the empty board, Esc and the buffers.
#include "vivor_view.h"

#include <set>

namespace {

using namespace vivor_test;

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

    // The keypad picture, 126 × 320, at (330, 15), whole beside the title box.
    const std::vector<uint8_t> keypad = library_picture("keypad.pcx", 126, 320);
    ASSERT_EQ(keypad.size(), 126u * 320u);
    int differ = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 126; ++x)
            differ += at(board, 330 + x, 15 + y) != keypad[y * 126 + x];
    EXPECT_EQ(differ, 0);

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

// Alt+B, Alt+N and Alt+M are extended keys whose scan codes, 48 to 50, are the codes of the
// digits 0 to 2: after the 0 is read, the flush drops the scan code, so none answers.
TEST_F(Vivor, AltLetterKeysChangeNothing) {
    const uint16_t keys[] = {kit::bios_extended(0x30), kit::bios_extended(0x31),
                             kit::bios_extended(0x32), kit::key_escape};
    play([&](int, int) { return keys[std::min(waits.size(), std::size(keys) - 1)]; });
    ASSERT_EQ(status, headless::returned);
    ASSERT_EQ(waits.size(), std::size(keys));
    EXPECT_TRUE(spawned().empty());
    for (size_t w = 1; w < waits.size(); ++w)
        EXPECT_TRUE(waits[w].screen == waits[0].screen) << "at the wait after key " << w;
    EXPECT_TRUE(grab() == waits[0].screen);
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
        EXPECT_EQ(ended, 1);
        EXPECT_NE(said.find("Error - not enough conventional RAM.  Error code -2"),
                  std::string::npos)
            << said;
    }
}

} // namespace
