// The apple tree: apples hang in the tree or lie on the ground; the child types the number in the
// tree; a right answer is praised and some apples fall or fly back up, a wrong one brings a hint.
#include "activities/activities.h"

#include "common/globals.h"
#include "kit/keyboard/keyboard.h"
#include "kit/pointer/pointer.h"
#include "kit/reset.h"
#include "sound/sound.h"

GXHEADER gate;
FXIMAGE fx_gate;
FXSPRITE sp_gate;
static const kit::ResetToInitial apple_state(gate, fx_gate, sp_gate);

namespace {

constexpr int16_t apple_width = 32;
constexpr int16_t apple_height = 30;

// The tree picture in vhptr and the apple as buffer, image and sprite.
void makepictures() {
    displaytype = 7;
    checkcode(createvirtual());
    retcode = GXCREATEVIRTUAL(0, &gate, displaytype, apple_width, apple_height);
    checkcode(retcode);
    retcode = PCXLIBVIRTUAL(&lib, "apple.pcx", &gate, 0, 0);
    retcode = FXSETKEYCOLOR(15);
    retcode = FXCREATEIMAGE(&fx_gate, &gate, 0);
    checkcode(retcode);
    retcode = FXCREATESPRITE(&sp_gate, &fx_gate, 0);
    checkcode(retcode);
    retcode = PCXLIBVIRTUAL(&lib, "tree.pcx", &vhptr, 0, 0);
}

// Big blue-on-yellow digits centred on x with their top at y, anywhere on the screen.
void settext() {
    retcode = TXSETVIEWPORT(0, 0, 639, 479);
    retcode = TXSETFONT(&tvbig);
    retcode = TXSETCOLOR(1, 14);
    retcode = TXSETALIGN(2, 8);
}

// The empty yellow answer box.
void answerbox() {
    retcode = GRSETFILLSTYLE(0, 14, 0);
    retcode = GRDRAWSQUARE(525, 115, 50, 2);
}

// Wipes the apple at (x, y) with the bare tree of vhptr.
void wipeapple(int16_t x, int16_t y, int16_t thepage) {
    retcode = GXVIRTUALDISPLAY(&vhptr, x, y, x, y, x + apple_width, y + apple_height, thepage);
}

// Each apple moves with a chance of one in three: down with step 3, up with step 2. Leaves j
// holding the apples in the tree.
void moveapples(int16_t appleis[9], const int16_t intree[2][9], const int16_t ground[2][9],
                int16_t thepage) {
    j = 0;
    for (i = 0; i < 9; ++i) {
        if (GXGETRANDOM(3) == 1) {
            if (appleis[i] == 1) {
                wipeapple(intree[0][i], intree[1][i], thepage);
                retcode = FXFLYSPRITE(&sp_gate, intree[0][i], intree[1][i], ground[0][i],
                                      ground[1][i], 3, 2);
                appleis[i] = 0;
            } else {
                wipeapple(ground[0][i], ground[1][i], thepage);
                retcode = FXFLYSPRITE(&sp_gate, ground[0][i], ground[1][i], intree[0][i],
                                      intree[1][i], 2, 2);
                appleis[i] = 1;
            }
        }
        j += appleis[i];
    }
}

// Releases the activity's buffers, sprite and image.
void releaseall() {
    retcode = GXDESTROYVIRTUAL(&gate);
    retcode = GXDESTROYVIRTUAL(&vhptr);
    retcode = FXDESTROYSPRITE(&sp_gate);
    retcode = FXDESTROYIMAGE(&fx_gate);
}

} // namespace

void game3() {
    int16_t appleis[9];
    int16_t intree[2][9];
    int16_t ground[2][9];
    for (int16_t row = 0; row < 2; ++row) {
        for (int16_t place = 0; place < 9; ++place) {
            intree[row][place] = treeplaces[row][place];
            ground[row][place] = groundplaces[row][place];
        }
    }

    j = 0;
    for (i = 0; i < 9; ++i)
        appleis[i] = GXGETRANDOM(2) == 0 ? 0 : 1;
    for (i = 0; i < 9; ++i)
        j += appleis[i];

    makepictures();
    settext();
    retcode = FXSETDELAY(0);
    retcode = FXSETEFFECT(9);
    kit::pointer_choices({}); // the tree shows no keys to point at
    retcode = FXVIRTUALDISPLAY(&vhptr, 0, 0, 0, 0, 639, bottom, 4);
    int16_t thepage = GXGETPAGE();
    for (i = 0; i < 9; ++i) {
        if (appleis[i] != 0)
            retcode = FXPUTIMAGE(&fx_gate, intree[0][i], intree[1][i], thepage);
        else
            retcode = FXPUTIMAGE(&fx_gate, ground[0][i], ground[1][i], thepage);
    }
    int16_t showhint = 0;

    for (;;) {
        answerbox();
        while (!kbhit()) {
        }
        ch = char(getch());
        flushkeys();
        if (ch == 27) {
            releaseall();
            return;
        }
        if (ch < '0' || ch > '9') continue;

        retcode = TXSETFONT(&tvbig);
        retcode = TXSETCOLOR(1, 14);
        retcode = TXPUTCHAR(ch, 540, 125);
        ch = char(ch - 48);
        if (ch != j) {
            if (++showhint > 4) showhint = 1;
            game3_hint(showhint);
            continue;
        }
        saythenumber(j);
        showhooray();
        saythenumber(j);
        showhint = 0;
        answerbox();
        moveapples(appleis, intree, ground, thepage);
    }
}
