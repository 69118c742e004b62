// Matching Pictures: the play on the board. Ten pictures hide behind the doors; the child finds
// the door of the picture shown, and every find sets one more line bouncing in the lower panel.
#include "activities/activities.h"

#include "common/globals.h"
#include "kit/keyboard/keyboard.h"
#include "kit/reset.h"
#include "sound/sound.h"

#include <algorithm>

int16_t activity;
int16_t ich;

static char i1gain[] = "i1gain.voc";
static char animalsname[] = "animals.pcx";

// The pictures behind the doors, and the saved face of the door being opened.
static GXHEADER animal[10];
static GXHEADER keepdoor;

// Bouncing lines 1 to 10 (entry 0 unused) and their trails, slots 1 to the trail length.
constexpr int16_t trailslots = 16;
static int16_t x11[11], y11[11], x21[11], y21[11];
static int16_t dx11[11], dy11[11], dx21[11], dy21[11];
static int16_t color1[11], count1[11];
static int16_t ax11[11][trailslots + 1], ay11[11][trailslots + 1];
static int16_t ax21[11][trailslots + 1], ay21[11][trailslots + 1];
static int16_t s11[11], s21[11], startit[11];
// Positions a line leaves visible: maxkeep, kept within the trail's slots.
static int16_t keep;
static const kit::ResetToInitial play_state(activity, ich, i1gain, animal, keepdoor, x11, y11, x21,
                                            y21, dx11, dy11, dx21, dy21, color1, count1, ax11, ay11,
                                            ax21, ay21, s11, s21, startit, keep);

// Ten different cells of the picture sheet, cut into the door pictures.
static void cutpictures() {
    int16_t pickanimal[50];
    retcode = PCXLIBVIRTUAL(&lib, animalsname, &vhptr, 0, 0);
    for (int16_t i = 0; i < 50; ++i)
        pickanimal[i] = i;
    for (int16_t i = 0; i < 10; ++i) {
        int16_t r = GXGETRANDOM(int16_t(49 - i));
        int16_t toget = pickanimal[r];
        pickanimal[r] = pickanimal[49 - i];
        int16_t thex = int16_t((toget % 10) * 60);
        int16_t they = int16_t((toget / 10) * 90);
        retcode = GXVIRTUALVIRTUAL(&vhptr, thex, they, int16_t(thex + 59), int16_t(they + 89),
                                   &animal[i], 0, 0, 0);
    }
}

// Random start points and steps of the ten lines, all moving right and down.
static void setuplines() {
    keep = std::clamp<int16_t>(maxkeep, 1, trailslots);
    for (int16_t n = 1; n <= 10; ++n) {
        startit[n] = 0;
        x11[n] = int16_t(GXGETRANDOM(580) + 15);
        x21[n] = int16_t(GXGETRANDOM(580) + 15);
        y11[n] = int16_t(GXGETRANDOM(100) + top);
        y21[n] = int16_t(GXGETRANDOM(100) + top);
        dx11[n] = int16_t(GXGETRANDOM(4) + 1);
        dx21[n] = int16_t(GXGETRANDOM(2) + 1);
        dy11[n] = int16_t(GXGETRANDOM(3) + 1);
        dy21[n] = int16_t(GXGETRANDOM(4) + 1);
        count1[n] = 0;
        color1[n] = int16_t(GXGETRANDOM(14) + 1);
        s11[n] = 1;
        s21[n] = 2;
    }
}

// One step of a coordinate: it turns after passing either limit.
static void bounce(int16_t& v, int16_t& dv, int16_t lo, int16_t hi) {
    v = int16_t(v + dv);
    if (v <= lo || v >= hi) dv = int16_t(-dv);
}

// One frame of line n: draw it, erase its oldest trail position, move, turn, change colour.
static void moveline(int16_t n, int16_t lines) {
    if (color1[n] == 7) color1[n] = 8; // light grey only erases
    retcode = GRSETCOLOR(color1[n]);
    retcode = GRDRAWLINE(x11[n], y11[n], x21[n], y21[n]);
    if (startit[n] == 1) {
        int16_t s = s21[n];
        retcode = GRSETCOLOR(7);
        retcode = GRDRAWLINE(ax11[n][s], ay11[n][s], ax21[n][s], ay21[n][s]);
        s21[n] = int16_t(s + 1 > keep ? 1 : s + 1);
    }
    s11[n] = int16_t(s11[n] + 1);
    if (s11[n] > keep) {
        startit[n] = 1;
        s11[n] = 1;
    }
    ax11[n][s11[n]] = x11[n];
    ay11[n][s11[n]] = y11[n];
    ax21[n][s11[n]] = x21[n];
    ay21[n][s11[n]] = y21[n];
    bounce(x11[n], dx11[n], 15, 627);
    bounce(y11[n], dy11[n], top, bottom1);
    bounce(x21[n], dx21[n], 15, 627);
    bounce(y21[n], dy21[n], top, bottom1);
    count1[n] = int16_t(count1[n] + 1);
    if (count1[n] > 63) {
        color1[n] = int16_t(color1[n] >= 15 ? 1 : color1[n] + 1);
        count1[n] = 0;
    }
    dodelay(thedelay(lines));
}

// Shows a 60 × 90 buffer on the screen rectangle; the copy stops at the buffer's size.
static void showbuffer(GXHEADER* vh, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    retcode = GXVIRTUALDISPLAY(vh, 0, 0, x1, y1, x2, y2, 0);
}

static void freepictures() {
    for (int16_t i = 0; i < 10; ++i)
        retcode = GXDESTROYVIRTUAL(&animal[i]);
}

// Opens door `thex` for the digit `thekey`, shows and says the digit, and closes the door again,
// marking it found when it hides the picture `toget`. Returns 1 for a find.
static int16_t opendoor(int16_t thekey, int16_t thex, int16_t toget) {
    const int16_t left = int16_t(60 * thex + 20);
    int16_t found = 0;
    retcode = GXDISPLAYVIRTUAL(15, int16_t(top - 4), 627, int16_t(mbot + 6), 0, &vhptr, 0, 0);
    retcode = GXDISPLAYVIRTUAL(left, 150, int16_t(left + 60), 240, 0, &keepdoor, 0, 0);
    showbuffer(&animal[thex], left, 150, int16_t(left + 60), 239);
    showthenumber(thekey);
    saythenumber(thekey);
    showbuffer(&keepdoor, left, 150, int16_t(left + 60), 240);
    if (thex == toget) {
        found = 1;
        retcode = GXCLEARVIRTUAL(&keepdoor, 14);
        showbuffer(&keepdoor, int16_t(left + 3), 153, int16_t(left + 57), 237);
    }
    retcode = GXVIRTUALDISPLAY(&vhptr, 0, 0, 15, int16_t(top - 4), 627, int16_t(mbot + 6), 0);
    flushkeys();
    return found;
}

// All ten found: the clip, the panel cleared to light grey, the doors' pictures paraded twice.
static void parade() {
    playit(i1gain);
    retcode = GXCLEARVIRTUAL(&keepdoor, 14);
    retcode = GRSETFILLSTYLE(0, 7, 0);
    retcode = GRDRAWRECT(15, int16_t(top - 4), 627, int16_t(mbot + 6), 3);
    for (ich = 0; ich <= 1; ++ich) {
        for (int16_t j = 0; j < 10; ++j) {
            const int16_t left = int16_t(60 * j + 20);
            showbuffer(&animal[j], left, 150, int16_t(left + 60), 239);
            dodelay(100);
            showbuffer(&keepdoor, left, 150, int16_t(left + 60), 239);
        }
    }
    retcode = GXDESTROYVIRTUAL(&vhptr);
    freepictures();
    retcode = GXDESTROYVIRTUAL(&keepdoor);
    waitplay();
}

void playmatch_2() {
    int16_t pickdoor[10], picks[10];
    int16_t toget = 0, j = 0, picknew = 1;
    displaytype = 7;
    for (int16_t i = 0; i < 10; ++i)
        checkcode(GXCREATEVIRTUAL(0, &animal[i], displaytype, 60, 90));
    cutpictures();
    checkcode(GXCREATEVIRTUAL(0, &keepdoor, displaytype, 60, 90));
    retcode = TXSETACTIVEPAGE(GXGETPAGE());
    retcode = TXSETVIEWPORT(0, 0, 639, bottom);
    retcode = TXSETFONT(&tvbig);
    setuplines();
    activity = 0;
    retcode = GRSETACTIVEVIRTUAL(&vhptr);
    retcode = GRSETVIRTUAL(0);
    for (int16_t i = 0; i < 10; ++i) {
        pickdoor[i] = 0;
        picks[i] = i;
    }
    while (activity == 0) {
        for (int16_t n = 1; n <= j; ++n)
            moveline(n, j);
        if (picknew) {
            int16_t r = GXGETRANDOM(int16_t(9 - j));
            toget = picks[r];
            picks[r] = picks[9 - j];
            showbuffer(&animal[toget], 280, 15, 339, 104);
            picknew = 0;
        }
        if (kbhit()) {
            char ch = char(getch());
            if (ch == 27) {
                freepictures();
                retcode = GXDESTROYVIRTUAL(&keepdoor);
                retcode = GXDESTROYVIRTUAL(&vhptr);
                return;
            }
            if (ch >= '0' && ch <= '9') {
                int16_t thekey = int16_t(ch - '0');
                int16_t thex = int16_t(thekey == 0 ? 9 : thekey - 1);
                if (pickdoor[thekey] == 0 && opendoor(thekey, thex, toget)) {
                    j = int16_t(j + 1);
                    picknew = 1;
                    pickdoor[thekey] = 1;
                }
            }
        }
        if (j == 10) activity = 1;
    }
    parade();
}
