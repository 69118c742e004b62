// Speaking a number and the number card.
#include "fixture.h"

#include "kit/gx/gx.h"
#include "kit/worx/worx.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

class Number : public ProgramTest {
  protected:
    // The card is drawn on the screen with the big font centred on x, y on the baseline, as
    // Matching Pictures leaves it.
    void card(int16_t n) {
        setemup();
        retcode = GRSETFILLSTYLE(0, 3, 0);
        retcode = GRDRAWRECT(0, 0, 639, 479, 2); // a cyan screen around the card
        retcode = GRSETCOLOR(0);
        retcode = TXSETFONT(&tvbig);
        retcode = TXSETALIGN(2, 2);
        showthenumber(n);
    }
};

TEST_F(Number, SaysTheClipOfTheNumberThenPauses) {
    make_clip_program("ZERO.exe");
    make_clip_program("seven.exe");
    struct Case {
        int16_t n;
        const char* clip;
    };
    const Case cases[] = {{0, "ZERO.exe"}, {7, "seven.exe"}, {10, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        retcode = 0;
        size_t spawns = recorded_clips().size();
        uint64_t t0 = headless::now_ms();
        saythenumber(c.n);
        EXPECT_EQ(headless::now_ms() - t0, 300u) << c.n;
        if (c.clip) {
            ASSERT_EQ(recorded_clips().size(), spawns + 1) << c.n;
            EXPECT_EQ(recorded_clips().back(), c.clip);
        } else {
            EXPECT_EQ(recorded_clips().size(), spawns) << c.n;
        }
    }
    // On the card route the pause leaves retcode alone: a number without a clip leaves 1.
    StartWorx();
    ASSERT_GT(DSPReset(), 0);
    CardPresent = 1;
    retcode = 0;
    saythenumber(10);
    EXPECT_EQ(retcode, 1);
    CloseWorx();
}

TEST_F(Number, CardHasItsFrameYellowFaceAndRowsOfDots) {
    card(9);
    struct Spot {
        int x, y, colour;
    };
    const Spot spots[] = {
        {15, 246, 0},   {16, 300, 0},  {17, 460, 0},   {627, 464, 0}, // outer card, black
        {18, 249, 0},   {19, 250, 14}, {623, 460, 14},                // inner card outline, face
        {450, 324, 4},  {550, 324, 4}, {450, 354, 4},  {525, 354, 4}, // nine dots
        {550, 354, 14}, {460, 324, 4}, {461, 324, 14},                // no tenth; radius 10
        {14, 246, 3},                                                 // nothing outside the card
    };
    for (const Spot& s : spots)
        EXPECT_EQ(headless::pixel(s.x, s.y), s.colour) << s.x << "," << s.y;
    // The spelled name and the digit stand centred on x 310 above their baselines 326 and 386.
    auto ink = [](int y1, int y2) {
        int left = 640, right = -1;
        for (int y = y1; y <= y2; ++y)
            for (int x = 20; x < 440; ++x)
                if (headless::pixel(x, y) == 1)
                    left = std::min(left, x), right = std::max(right, x);
        return std::pair{left, right};
    };
    auto [name_left, name_right] = ink(290, 325);
    auto [digit_left, digit_right] = ink(350, 385);
    EXPECT_NEAR((name_left + name_right) / 2.0, 310, 3);
    EXPECT_NEAR((digit_left + digit_right) / 2.0, 310, 3);
    EXPECT_GT(name_right - name_left, 105);        // "N I N E", spaced: "NINE" alone is under 90
    EXPECT_EQ(headless::pixel(310, 327 + 12), 14); // nothing of the name far below its baseline
}

TEST_F(Number, DotsForZeroAndForMoreThanTen) {
    card(0);
    for (int x = 440; x <= 600; ++x)
        EXPECT_EQ(headless::pixel(x, 324), 14) << x;
    drawcircle(11); // the second row goes on to the right: the 11th dot at (575, 354)
    EXPECT_EQ(headless::pixel(575, 354), 4);
    EXPECT_EQ(headless::pixel(575, 324), 14);
    drawcircle(0); // draws nothing, leaves the fill solid red
    GRDRAWRECT(600, 300, 602, 302, 2);
    EXPECT_EQ(headless::pixel(601, 301), 4);
}

} // namespace
