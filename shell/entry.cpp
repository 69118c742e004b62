// TOT1.EXE: the program on the desktop's host. Where no window can be had the program says so,
// and one more line says why.
#include "kit/dos/dos.h"
#include "kit/host/host.h"
#include "kit/host/x11/desktop_host.h"
#include "kit/host/x11/x11_host.h"
#include "shell/shell.h"

#include <cstdlib>

static kit::Host chosen;

static void say_why_no_display(int) {
    kit::tell_why_no_display();
}

// A program with no window ends as soon as it sets its graphics mode: it opens no sound output
// before, so that no tune plays unseen and the sound libraries have nothing to complain about.
static bool no_audio(kit::AudioPull) {
    return false;
}

int main(int argc, char** argv) {
    // Started again while it runs (the launcher says so): the running window comes to the front
    // and this start ends.
    if (std::getenv("TOT1_RAISE")) {
        kit::x11_raise_running_window();
        return 0;
    }
    chosen = *kit::desktop_host();
    kit::set_host(&chosen);
    // The window shows at once, black, while the program starts (the sound card probe, the
    // tune's first bars on the card route); the program's setting of the graphics mode finds it
    // open.
    if (!chosen.open_display()) {
        chosen.open_audio = no_audio;
        kit::set_exit_hook(say_why_no_display);
    }
    tot1_main(argc, argv);
    return 0;
}
