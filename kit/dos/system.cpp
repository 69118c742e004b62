// The DOS date, the keyboard flush call and the end of the program.
#include "kit/dos/dos.h"
#include "kit/dos/spawn.h"

#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"

#include <cstdlib>

void getdate(date* d) {
    const kit::HostDate today = kit::host().today();
    d->da_year = today.year;
    d->da_day = char(today.day);
    d->da_mon = char(today.month);
}

int intdos(REGS* in, REGS* out) {
    *out = *in;
    if (in->h.ah == 0x0C) { // flush the keyboard buffer; sub-function 0 reads nothing after
        kit::flush_keys();
        out->h.al = 0;
    }
    return out->x.ax;
}

namespace kit {

static ExitHook exit_hook = nullptr;

void set_exit_hook(ExitHook hook) {
    exit_hook = hook;
}

void exit_program(int status) {
    stop_child();
    host().close_audio();
    host().close_display();
    if (exit_hook) exit_hook(status);
    std::fflush(stdout);
    std::exit(status);
}

} // namespace kit
