// TOT1.EXE: the program on the X host where an X display is named, else on the SDL host.
#include "kit/host/host.h"
#include "kit/host/sdl/sdl_host.h"
#include "kit/host/x11/x11_host.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    kit::set_host(kit::x11_display_named() ? kit::x11_host() : kit::sdl_host());
    // The window shows at once, black, while the program starts (the sound card probe, the
    // tune's first bars on the card route); the program's setting of the graphics mode finds it
    // open.
    kit::host().open_display();
    tot1_main(argc, argv);
    return 0;
}
