// Matching Pictures: the board of ten numbered doors, the title panel and its explanation, built
// in the full-screen work buffer and revealed with the spiral transition.
#include "activities/activities.h"

#include "common/globals.h"
#include "kit/pointer/pointer.h"
#include "kit/reset.h"

int16_t offset;
char key;
int16_t mx, my;
static const kit::ResetToInitial board_state(offset, key, mx, my);

static char explain1[] = "I have ten different objects behind these doors. When I ";
static char explain2[] = "show you a picture, see if you can find the matching door.";

static void fillrect(int16_t colour, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode) {
    retcode = GRSETFILLSTYLE(0, colour, 0);
    retcode = GRDRAWRECT(x1, y1, x2, y2, mode);
}

// Red, yellow, blue and light grey, each inside the previous one.
static void drawframe() {
    fillrect(4, 0, 0, 639, 479, 2);
    fillrect(14, 3, 3, 636, 476, 2);
    fillrect(1, 6, 6, 633, 473, 2);
    fillrect(7, 9, 9, 630, 470, 2);
}

// Ten yellow doors with thick black outlines and red knobs.
static void drawdoors() {
    retcode = GRSETLINESTYLE(0xFFFF, 4);
    retcode = GRSETCOLOR(0);
    for (i = 0; i < 10; ++i) {
        offset = int16_t(i * 60);
        fillrect(14, int16_t(offset + 20), atop, int16_t(offset + 80), abot, 3);
        retcode = GRSETFILLSTYLE(0, 4, 0);
        retcode = GRDRAWCIRCLE(int16_t(offset + 72), 200, 2, 2);
    }
}

// The white panel, the explanation wrapped in its right part and the two title words.
static void drawpanel() {
    retcode = GRSETFILLSTYLE(0, 15, 0);
    retcode = TXSETFONT(&tvsmall);
    retcode = TXSETCOLOR(1, 15);
    retcode = GRDRAWRECT(90, 12, 579, int16_t(abot - atop + 17), 3);
    retcode = TXSETVIEWPORT(354, 22, 574, int16_t(abot - atop + 14));
    mx = 0;
    my = 0;
    retcode = TXWRAPSTRING(explain1, &mx, &my);
    retcode = TXWRAPSTRING(explain2, &mx, &my);
    retcode = TXSETVIEWPORT(0, 0, 639, bottom);
    retcode = TXSETFONT(&tvbig);
    retcode = TXSETCOLOR(1, 15);
    retcode = TXSETALIGN(2, 2);
    retcode = TXPUTSTRING("Matching", 180, 52);
    retcode = TXPUTSTRING("Pictures", 180, 95);
}

// The door labels "1" to "9" and "0", light red on yellow; a click on a door's face types its
// label.
static void drawlabels() {
    kit::Choice doors[10];
    retcode = TXSETCOLOR(12, 14);
    for (i = 0; i < 10; ++i) {
        offset = int16_t(i * 60);
        key = char('1' + i);
        if (key == ':') key = '0';
        retcode = TXPUTCHAR(key, int16_t(offset + 48), int16_t(atop + 40));
        doors[i] = {int16_t(offset + 20), atop, int16_t(offset + 79), int16_t(abot - 1), key};
    }
    kit::pointer_choices(doors);
}

void playmatch_1() {
    retcode = createvirtual();
    checkcode(retcode);
    retcode = GXCLEARVIRTUAL(&vhptr, 0);
    retcode = GRSETACTIVEVIRTUAL(&vhptr);
    retcode = GRSETVIRTUAL(1);
    retcode = TXSETACTIVEVIRTUAL(&vhptr);
    retcode = TXSETVIRTUAL(1);
    drawframe();
    drawdoors();
    drawpanel();
    drawlabels();
    retcode = FXSETDELAY(0);
    retcode = FXSETEFFECT(8);
    retcode = FXSETGRAIN(8, 8, 1);
    retcode = FXVIRTUALDISPLAY(&vhptr, 0, 0, 0, 0, 639, bottom, 2);
    retcode = GRSETLINESTYLE(0xFFFF, 1);
    retcode = TXSETVIRTUAL(0);
}
