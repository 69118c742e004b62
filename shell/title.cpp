// The title screen, built frame by frame on the visible screen, and the activity menu.
#include "shell/shell.h"

#include "data/picture/layout.h"
#include "kit/keyboard/keyboard.h"
#include "kit/pointer/pointer.h"
#include "kit/reset.h"
#include "sound/sound.h"

// Draws the title out of nested frames, puts the title picture in their middle and then waits for
// a menu choice. dotitle starts the jingle and registers the clickable cards, and menuget lets the
// jingle end before it takes a key. The choice travels in the global menukey, which tot1_main
// reads instead of menuget's return value.
int16_t firsttime = 1;

// Each array just fits its name and the closing zero; ".exe" is as long as ".voc", so playit can
// rewrite it in place.
char jingle[7] = "pt.voc";
char avoc[6] = "a.voc";
char bvoc[6] = "b.voc";
char cvoc[6] = "c.voc";
static char titlename[] = "title.pcx";
static const kit::ResetToInitial title_state(firsttime, jingle, avoc, bvoc, cvoc);

// A menu card of the title picture, where dotitle puts the picture, and the key it types.
static constexpr kit::Choice titlecard(int row, char key) {
    // 241 and 12 are the screen position where dotitle shows the picture, so the cards must move
    // with it.
    const data::title_layout::Card c = data::title_layout::card(row);
    return {int16_t(241 + c.x1), int16_t(12 + c.y1), int16_t(241 + c.x2), int16_t(12 + c.y2), key};
}
static constexpr kit::Choice titlechoices[] = {titlecard(0, 'a'), titlecard(1, 'b'),
                                               titlecard(2, 'c'), titlecard(3, 27)};

static void framerect(int16_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    retcode = GRSETFILLSTYLE(0, colour, 0);
    retcode = GRDRAWRECT(x1, y1, x2, y2, 3);
}

void dotitle() {
    GXHEADER title;
    // On the card route the frames are drawn while the clip plays; on the speaker route the clip
    // ends first.
    playit(jingle);
    kit::pointer_choices(titlechoices);
    int16_t mx1 = 6, my1 = 60, mx2 = 634, my2 = 360;
    checkcode(GXCREATEVIRTUAL(0, &title, 7, 164, 444));
    retcode = PCXLIBVIRTUAL(&lib, titlename, &title, 0, 0);
    retcode = GRSETVIRTUAL(0);
    retcode = GRSETCOLOR(3);
    framerect(3, 0, 0, 639, mbot + 21);
    for (int16_t pass = 0; pass < 33; ++pass) {
        framerect(4, mx1, my1, mx2, my2);
        framerect(14, mx1 + 4, my1 + 4, mx2 - 4, my2 - 4);
        framerect(1, mx1 + 8, my1 + 8, mx2 - 8, my2 - 8);
        // The sides cross on the way: after 33 passes x runs from 402 to 238 and y from 456 to 12,
        // which is just around the picture.
        mx1 += 12;
        my1 += 12;
        mx2 -= 12;
        my2 -= 12;
        if (my2 < 12) my2 = 12;
        if (my1 > mbot) my1 = mbot;
    }
    framerect(4, mx1 + 4, my1 + 8, mx2 - 4, my2 - 8);
    framerect(11, mx1, my1, mx2, my2);
    retcode = GXVIRTUALDISPLAY(&title, 0, 0, 241, 12, 402, 456, GXGETPAGE());
    retcode = GXDESTROYVIRTUAL(&title);
}

int16_t menuget() {
    if (firsttime) {
        waitplay();
        firsttime = 0;
    }
    waitplay();
    // Drops keys pressed during the jingle, so they don't answer the menu.
    flushkeys();
    for (;;) {
        while (!kbhit()) {
        }
        menukey = char(getch());
        // Folds small letters to capitals: 'a' is 97 and becomes 65. Other keys moved by this,
        // such as 'D' to 36, fail the test below.
        if (static_cast<signed char>(menukey) > 'C') menukey = char(menukey - 32);
        if ((menukey >= 'A' && menukey <= 'C') || menukey == 27) break;
    }
    if (menukey == 'A') playit(avoc);
    if (menukey == 'B') playit(bvoc);
    if (menukey == 'C') playit(cvoc);
    waitplay();
    return int16_t(static_cast<signed char>(menukey));
}
