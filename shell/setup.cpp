// The screen, the shared resources and their release; the fatal exits; the keyboard flush.
#include "shell/shell.h"

#include "kit/dos/dos.h"
#include "kit/reset.h"
#include "kit/worx/worx.h"

// Holds the state that the screens share and brings the display, fonts and picture library up and
// down. setemup must run before any drawing, since it sets the panel edges that other files read.
// closeshop releases what was set up, and both fatal exits go through it before they end the
// program.
int16_t retcode;
int16_t displaytype;
int16_t bottom, bottom1, mbot, atop, abot, top, top1;
TXHEADER tvbig, tvsmall;
char txfontbig[10] = "hed44.gft";
GXLIB lib;
uint8_t index_buffer[600];
GXHEADER vhptr;

static char libname[] = "playtote.gxx";
static const kit::ResetToInitial setup_state(retcode, displaytype, bottom, bottom1, mbot, atop,
                                             abot, top, top1, tvbig, tvsmall, lib, index_buffer,
                                             vhptr);

void setemup() {
    retcode = TXFILEFONT(0, txfontbig, &tvbig);
    retcode = TXROMFONT(0, 2, &tvsmall);
    retcode = GXSETDISPLAY(7);
    bottom = 479;
    bottom1 = 465;
    // Still the result of GXSETDISPLAY, as the two assignments between leave retcode alone.
    if (retcode != 0) {
        dos_printf("Sorry, you must have at least a VGA display\n\n");
        closeshop();
        kit::exit_program(1);
    }
    retcode = GXSETMODE(1);
    mbot = 458;
    atop = 150;
    abot = 240;
    top = 250;
    top1 = 250;
    retcode = GXOPENLIB(1, libname, &lib, index_buffer, 500);
}

void closeshop() {
    retcode = TXFREEFONT(&tvbig);
    retcode = TXFREEFONT(&tvsmall);
    retcode = GXCLOSELIB(&lib);
    // On the speaker route startsound has already closed the card.
    if (CardPresent == 1) {
        DSPClose();
        CloseWorx();
    }
}

void checkcode(int16_t code) {
    if (code == 0) return;
    // Text mode comes first, so that the message can be read.
    GXSETMODE(0);
    dos_printf("Error - not enough conventional RAM.  Error code %d\n\n", code);
    closeshop();
    kit::exit_program(1);
}

int16_t createvirtual() {
    retcode = GXCREATEVIRTUAL(0, &vhptr, 7, 640, 480);
    return retcode;
}

void flushkeys() {
    REGS regs;
    // DOS function 0Ch empties the keyboard buffer; with 0 in AL it reads no key afterwards.
    regs.h.ah = 0x0C;
    regs.h.al = 0x00;
    retcode = int16_t(intdos(&regs, &regs));
}
