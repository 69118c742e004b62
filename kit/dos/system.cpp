// The DOS date, the keyboard flush call and the end of the program.
#include "kit/dos/dos.h"
#include "kit/dos/spawn.h"

#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"

#include <cstdlib>
#include <ctime>

void getdate(date* d) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    d->da_year = int16_t(local.tm_year + 1900);
    d->da_day = char(local.tm_mday);
    d->da_mon = char(local.tm_mon + 1);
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

void set_exit_hook(ExitHook hook) { exit_hook = hook; }

void exit_program(int status) {
    stop_child();
    host().close_audio();
    host().close_display();
    if (exit_hook) exit_hook(status);
    std::fflush(stdout);
    std::exit(status);
}

} // namespace kit
