// Vevuzi Vivor: a three-by-three board of tiles to count, a keypad picture that rings the key
// pressed, a reward clip for a right answer and counting hints for wrong ones.
#include "activities/activities.h"

#include "common/globals.h"
#include "data/picture/layout.h"
#include "kit/keyboard/keyboard.h"
#include "kit/pointer/pointer.h"
#include "kit/reset.h"
#include "sound/sound.h"

int16_t toguess;

static char keypadname[] = "keypad.pcx";
static char instructions[] =
    "How many objects do you see?  Count them if you can -- or take a guess and I'll help!";
static char prompt[] = "How many do you see? Pick a number or ESCAPE to quit";
static char blankline[] = "                                                      "; // 54 blanks
static_assert(sizeof blankline == 55, "54 blanks and the terminating zero");

// The activity's buffers and the state of the question being asked.
static GXHEADER object, blankobject, smallblank;
static int16_t picknumber[10];
static int16_t thispage;
static int16_t gameover, goodkey, showhint;
static const kit::ResetToInitial vivor_state(toguess, object, blankobject, smallblank, picknumber,
                                             thispage, gameover, goodkey, showhint);

// Copies a tile-sized buffer into cell `c` of the board (cells run down each column).
static void showcell(GXHEADER* tile, int16_t c) {
    int16_t x = int16_t(30 + 100 * (c / 3));
    int16_t y = int16_t(40 + 100 * (c % 3));
    retcode = GXVIRTUALDISPLAY(tile, 0, 0, x, y, int16_t(x + 80), int16_t(y + 80), thispage);
}

static void fillrect(int16_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    retcode = GRSETFILLSTYLE(0, colour, 0);
    retcode = GRDRAWRECT(x1, y1, x2, y2, 3);
}

static void fillsquare(int16_t colour, int16_t x, int16_t y, int16_t side) {
    retcode = GRSETFILLSTYLE(0, colour, 0);
    retcode = GRDRAWSQUARE(x, y, side, 2);
}

// Frame, tile, board and grid, keypad, title box and instructions, drawn into vhptr.
static void drawboard() {
    fillrect(4, 0, 0, 639, int16_t(mbot + 21));
    fillrect(15, 4, 4, 635, int16_t(mbot + 17));
    fillrect(1, 8, 8, 631, int16_t(mbot + 13));
    fillrect(14, 12, 12, 627, int16_t(mbot + 9));
    fillsquare(14, 30, 40, 80);
    fillsquare(1, 40, 50, 60);
    fillsquare(2, 50, 60, 40);
    fillsquare(4, 60, 70, 20);
    retcode = GXVIRTUALVIRTUAL(&vhptr, 30, 40, 110, 120, &object, 0, 0, 0);
    fillsquare(3, 20, 30, 300);
    retcode = GRSETLINESTYLE(65535, 4);
    retcode = GRSETCOLOR(0);
    retcode = GRDRAWSQUARE(20, 30, 200, 1);
    retcode = GRDRAWSQUARE(120, 30, 200, 1);
    retcode = GRDRAWSQUARE(20, 130, 200, 1);
    retcode = GRDRAWSQUARE(120, 130, 200, 1);
    retcode = PCXLIBVIRTUAL(&lib, keypadname, &vhptr, 330, 15);
    retcode = GRSETFILLSTYLE(0, 15, 0);
    retcode = TXSETFONT(&tvsmall);
    retcode = TXSETCOLOR(1, 15);
    retcode = GRDRAWRECT(464, 20, 625, 212, 3);
    retcode = TXSETVIEWPORT(468, 125, 620, 212);
    int16_t mx = 0, my = 0;
    retcode = TXWRAPSTRING(instructions, &mx, &my);
    retcode = TXSETVIEWPORT(0, 0, 639, int16_t(mbot + 21));
    retcode = TXSETFONT(&tvbig);
    retcode = TXSETCOLOR(4, 15);
    retcode = TXSETALIGN(2, 2);
    retcode = TXPUTSTRING("Number", 545, 60);
    retcode = TXPUTSTRING("Magic", 545, 100);
    retcode = GRSETLINESTYLE(65535, 1);
}

// Centre of the key of `value` (0 to 9) on the keypad: "1" to "5" down the left column, "6" to
// "9" and "0" down the right one.
static void keycentre(int16_t value, int16_t& x, int16_t& y) {
    y = value == 0 ? 10 : value;
    x = y > 5 ? 424 : 361;
    if (y > 5) y -= 5;
    y = int16_t((y - 1) * 64 + 47);
}

// The keypad's keys as pointer choices: a click on a key types its digit.
static void keypadchoices() {
    constexpr int16_t half = data::keypad_layout::key_half;
    kit::Choice keys[10];
    for (int16_t value = 0; value <= 9; ++value) {
        int16_t x, y;
        keycentre(value, x, y);
        keys[value] = {int16_t(x - half), int16_t(y - half), int16_t(x + half), int16_t(y + half),
                       char('0' + value)};
    }
    kit::pointer_choices(keys);
}

// Creates the buffers, builds the board off-screen and reveals it with the random effect.
static void setupboard() {
    checkcode(createvirtual());
    displaytype = 7;
    retcode = GXCREATEVIRTUAL(0, &object, displaytype, 90, 90);
    checkcode(retcode);
    retcode = GXCREATEVIRTUAL(0, &blankobject, displaytype, 90, 90);
    checkcode(retcode);
    retcode = GXCREATEVIRTUAL(0, &smallblank, displaytype, 64, 64);
    checkcode(retcode);
    retcode = GRSETACTIVEVIRTUAL(&vhptr);
    retcode = TXSETACTIVEVIRTUAL(&vhptr);
    retcode = GRSETVIRTUAL(1);
    retcode = TXSETVIRTUAL(1);
    drawboard();
    retcode = FXSETDELAY(0);
    retcode = FXSETEFFECT(5);
    retcode = FXSETGRAIN(8, 8, 1);
    keypadchoices();
    retcode = FXVIRTUALDISPLAY(&vhptr, 0, 0, 0, 0, 639, bottom, 2);
    retcode = GRSETVIRTUAL(0);
    retcode = TXSETVIRTUAL(0);
    thispage = GXGETPAGE();
    retcode = TXSETACTIVEPAGE(thispage);
    showcell(&object, 0);
    retcode = GXDISPLAYVIRTUAL(130, 140, 210, 220, thispage, &blankobject, 0, 0);
    retcode = TXSETVIEWPORT(0, 0, 639, bottom);
}

// Wipes the prompt, shuffles the cells, flashes tiles, then lays out a new count of tiles.
static void setquestion() {
    retcode = TXSETFONT(&tvsmall);
    retcode = TXSETCOLOR(4, 14);
    retcode = TXSETALIGN(1, 8);
    retcode = TXPUTSTRING(blankline, 20, 342);
    for (i = 0; i <= 8; ++i)
        picknumber[i] = i;
    for (i = 0; i <= 8; ++i) {
        j = GXGETRANDOM(int16_t(8 - i));
        toguess = picknumber[j];
        picknumber[j] = picknumber[8 - i];
        picknumber[8 - i] = toguess;
    }
    for (int16_t flash = 0; flash < 100; ++flash) {
        showcell(&object, GXGETRANDOM(8));
        showcell(&blankobject, GXGETRANDOM(8));
    }
    for (int16_t c = 0; c <= 8; ++c)
        showcell(&blankobject, c);
    toguess = GXGETRANDOM(9);
    for (j = 0; j < toguess; ++j)
        showcell(&object, picknumber[j]);
    retcode = TXPUTSTRING(prompt, 20, 342);
    gameover = 0;
    goodkey = 0;
    showhint = 0;
}

// Polls the keyboard every 20 ms until a digit or Esc comes; later keys waiting are dropped.
static char getdigit() {
    char ch = 0;
    while (goodkey == 0) {
        dodelay(20);
        if (kbhit()) {
            ch = char(getch());
            flushkeys();
            if (ch == 27) return ch;
            if (ch >= '0' && ch <= '9') goodkey = 1;
        }
    }
    return ch;
}

// Numbers the tiles on the board one by one, speaks the total, then wipes the numbers.
static void fullcount() {
    showhint = 0;
    for (j = 0; j < toguess; ++j) {
        i = picknumber[j];
        int16_t mx = int16_t(100 * (i / 3) + 70);
        int16_t my = int16_t(100 * (i % 3) + 91);
        retcode = TXSETFONT(&tvbig);
        retcode = TXSETCOLOR(1, 14);
        retcode = TXPUTCHAR('1' + j, mx, my);
        saythenumber(int16_t(j + 1));
        dodelay(250);
    }
    dodelay(400);
    saythenumber(toguess);
    dodelay(350);
    for (j = 0; j < toguess; ++j)
        showcell(&object, picknumber[j]);
}

// Rings the key of `value` on the keypad, then praises a right answer or gives a hint.
static void answer(int16_t value) {
    int16_t x, y;
    keycentre(value, x, y);
    retcode = GXDISPLAYVIRTUAL(int16_t(x - 32), int16_t(y - 32), int16_t(x + 31), int16_t(y + 31),
                               thispage, &smallblank, 0, 0);
    retcode = GRSETCOLOR(4);
    retcode = GRDRAWCIRCLE(x, y, 30, 1);
    retcode = GRDRAWCIRCLE(x, y, 29, 1);
    retcode = GRDRAWCIRCLE(x, y, 28, 1);
    if (value == toguess) {
        gameover = 1;
        showhooray();
    } else {
        ++showhint;
        goodkey = 0;
        if (showhint > 2)
            retcode = GXVIRTUALDISPLAY(&smallblank, 0, 0, int16_t(x - 32), int16_t(y - 32),
                                       int16_t(x + 31), int16_t(y + 31), thispage);
        game2_hint(showhint);
        if (showhint > 4) fullcount();
    }
    retcode = GXVIRTUALDISPLAY(&smallblank, 0, 0, int16_t(x - 32), int16_t(y - 32), int16_t(x + 31),
                               int16_t(y + 31), thispage);
}

void game2() {
    setupboard();
    for (;;) {
        setquestion();
        while (gameover == 0) {
            char ch = getdigit();
            if (ch == 27) {
                retcode = GXDESTROYVIRTUAL(&object);
                retcode = GXDESTROYVIRTUAL(&blankobject);
                retcode = GXDESTROYVIRTUAL(&vhptr);
                retcode = GXDESTROYVIRTUAL(&smallblank);
                return;
            }
            answer(int16_t(ch - 48));
        }
    }
}
