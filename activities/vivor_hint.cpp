// Vevuzi Vivor's counting hint, given right of the keypad: beeps, dots with beeps, dots with
// spoken numbers, or digits shown and spoken, one per tile.
#include "activities/activities.h"

#include "common/globals.h"
#include "sound/sound.h"

// Centre of counting dot `i`.
static int16_t dotx(int16_t i) {
    return int16_t(474 + 15 * i);
}
constexpr int16_t doty = 300;

// Draws dot `i` in the fill colour.
static void drawdot(int16_t i) {
    retcode = GRDRAWCIRCLE(dotx(i), doty, 5, 2);
}

// Wipes the dots of every tile in the panel's yellow.
static void wipedots() {
    retcode = GRSETFILLSTYLE(0, 14, 0);
    for (int16_t i = 0; i < toguess; ++i)
        drawdot(i);
}

// The digit box (530, 270)–(580, 320), filled in the fill colour.
static void wipedigit() {
    retcode = GRDRAWSQUARE(530, 270, 50, 2);
}

void game2_hint(int16_t showhint) {
    int16_t i;
    char ch;
    retcode = GRSETFILLSTYLE(0, 14, 0);
    if (toguess == 0) {
        saythenumber(0);
        retcode = TXSETFONT(&tvbig);
        retcode = TXSETCOLOR(1, 14);
        retcode = TXPUTCHAR('0', 550, 300);
        dodelay(450);
        wipedigit();
        return;
    }
    if (showhint < 2) {
        for (i = 0; i < toguess; ++i) {
            retcode = FXPLAYTONE(1200, 50);
            dodelay(450);
        }
        return;
    }
    if (showhint == 2 || showhint == 3) {
        retcode = GRSETFILLSTYLE(0, 4, 0);
        for (i = 0; i < toguess; ++i) {
            drawdot(i);
            if (showhint == 2)
                retcode = FXPLAYTONE(1000, 50);
            else
                saythenumber(int16_t(i + 1));
            dodelay(450);
        }
        wipedots();
        return;
    }
    if (showhint == 4) {
        retcode = TXSETFONT(&tvbig);
        for (i = 0; i < toguess; ++i) {
            retcode = TXSETCOLOR(1, 14);
            ch = char('1' + i);
            retcode = TXPUTCHAR(ch, 550, 300);
            saythenumber(int16_t(i + 1));
            dodelay(450);
            wipedigit();
        }
        wipedigit();
        retcode = TXSETFONT(&tvsmall);
        retcode = TXSETCOLOR(4, 14);
        retcode = TXSETALIGN(1, 8);
    }
}
