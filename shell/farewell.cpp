// The farewell picture, revealed from the centre outward, shown until a key is pressed.
#include "shell/shell.h"

#include "kit/keyboard/keyboard.h"
#include "kit/pointer/pointer.h"

static char byename[] = "byebye.pcx";
// A click anywhere on the picture is a key, as any key ends it.
static constexpr kit::Choice anywhere[] = {{0, 0, 639, 479, ' '}};

void byebye() {
    displaytype = 7;
    kit::pointer_choices(anywhere);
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
