// Speaking a number and showing the number card: spelled name, digit and red counting dots.
#include "sound/sound.h"

#include "common/globals.h"
#include "kit/reset.h"

// Number clips, rewritten in place to "….exe" on the speaker route.
char numberclips[10][10] = {"ZERO.voc", "one.voc", "two.voc",   "three.voc", "four.voc",
                            "five.voc", "six.voc", "seven.voc", "eight.voc", "nine.voc"};
// Puts the ".voc" endings back after a speaker run has rewritten them.
static const kit::ResetToInitial number_state(numberclips);

static const char* const spelled[10] = {"Z E R O", "O N E", "T W O",     "T H R E E", "F O U R",
                                        "F I V E", "S I X", "S E V E N", "E I G H T", "N I N E"};

void saythenumber(int16_t j) {
    if (j >= 0 && j <= 9)
        playit(numberclips[j]);
    else
        retcode = 1;
    // Also reached when nothing was started, so an earlier clip still playing is waited for and
    // the pause is kept.
    waitplay();
    dodelay(300);
}

// j must be 0 to 9, as it indexes the spelled names directly and becomes a single digit.
void showthenumber(int16_t j) {
    const char* numberstring[10];
    for (int16_t k = 0; k < 10; ++k)
        numberstring[k] = spelled[k];
    retcode = GRSETFILLSTYLE(0, 0, 0);
    retcode = GRDRAWRECT(15, top - 4, 627, mbot + 6, 3);
    retcode = GRSETFILLSTYLE(0, 14, 0);
    // Lies 3 pixels inside the first rectangle on every side, which leaves that one visible as a
    // border.
    retcode = GRDRAWRECT(18, top - 1, 624, mbot + 3, 3);
    int16_t midpt = (mbot + atop) / 2 + 22;
    char numberdigit = char(j + 48);
    retcode = TXSETCOLOR(1, 14);
    retcode = TXPUTSTRING(numberstring[j], 310, midpt);
    retcode = TXPUTCHAR(numberdigit, 310, midpt + 60);
    drawcircle(j);
}

// For 7, five dots stand at x 450 to 550 and two more at 450 and 475, 30 pixels lower; 0 draws
// none.
void drawcircle(int16_t j) {
    int16_t midpt = (mbot + atop) / 2 + 20;
    retcode = GRSETFILLSTYLE(0, 4, 0);
    for (int16_t i = 0; i < j; ++i) {
        if (i < 5)
            retcode = GRDRAWCIRCLE(450 + 25 * i, midpt, 10, 2);
        else
            retcode = GRDRAWCIRCLE(450 + 25 * (i - 5), midpt + 30, 10, 2);
    }
}
