// The farewell picture, revealed from the centre outward, shown until a key is pressed.
#include "shell/shell.h"

#include "kit/keyboard/keyboard.h"

static char byename[] = "byebye.pcx";

void byebye() {
    displaytype = 7;
    retcode = createvirtual();
    checkcode(retcode);
    retcode = PCXLIBVIRTUAL(&lib, byename, &vhptr, 0, 0);
    retcode = FXSETDELAY(0);
    retcode = FXSETEFFECT(4);
    retcode = FXVIRTUALDISPLAY(&vhptr, 0, 0, 0, 0, 639, bottom, 1);
    while (!kbhit()) {
    }
    retcode = GXDESTROYVIRTUAL(&vhptr);
}
