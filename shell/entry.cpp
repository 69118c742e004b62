// TOT1.EXE: the program on the X host where an X display is named, else on the SDL host, loaded
// from beside the program. Where neither can be had, the X host finds no display and the program
// says so.
#include "kit/host/host.h"
#include "kit/host/sdl/sdl_module.h"
#include "kit/host/x11/x11_host.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    const kit::Host* sdl = kit::x11_display_named() ? nullptr : kit::loaded_sdl_host();
    kit::set_host(sdl ? sdl : kit::x11_host());
    // The window shows at once, black, while the program starts (the sound card probe, the
    // tune's first bars on the card route); the program's setting of the graphics mode finds it
    // open.
    kit::host().open_display();
    tot1_main(argc, argv);
    return 0;
}
