// The apple tree's counting hint: beeps, red dots with beeps, red dots with the spoken count, or
// the count in large digits, one for each of the `j` apples in the tree.
#include "activities/activities.h"

#include "common/globals.h"
#include "sound/sound.h"

namespace {

// Dot k of the hint row, in the current fill.
void hintdot(int16_t k) {
    retcode = GRDRAWCIRCLE(480 + 13 * k, 300, 4, 2);
}

// Paints every dot of the row over in yellow.
void wipedots(int16_t n) {
    retcode = GRSETFILLSTYLE(0, 14, 0);
    for (i = 0; i < n; ++i)
        hintdot(i);
}

} // namespace

void game3_hint(int16_t showhint) {
    const int16_t n = j;
    dodelay(100);
    switch (showhint) {
    case 1:
        for (i = 0; i < n; ++i) {
            retcode = FXPLAYTONE(1200, 90);
            dodelay(450);
        }
        break;
    case 2:
        retcode = GRSETFILLSTYLE(0, 4, 0);
        for (i = 0; i < n; ++i) {
            hintdot(i);
            retcode = FXPLAYTONE(1000, 90);
            dodelay(450);
        }
        wipedots(n);
        break;
    case 3:
        retcode = GRSETFILLSTYLE(0, 4, 0);
        for (i = 0; i < n; ++i) {
            hintdot(i);
            saythenumber(int16_t(i + 1));
            dodelay(450);
        }
        wipedots(n);
        break;
    case 4:
        retcode = TXSETFONT(&tvbig);
        for (i = 0; i < n; ++i) {
            retcode = TXSETCOLOR(1, 14);
            ch = char(i + 1 + 48);
            retcode = TXPUTCHAR(ch, 540, 200);
            saythenumber(int16_t(i + 1));
            dodelay(450);
            retcode = GRDRAWSQUARE(520, 180, 70, 2);
        }
        retcode = GRDRAWSQUARE(520, 180, 70, 2);
        retcode = TXSETFONT(&tvsmall);
        break;
    default:
        break;
    }
}
