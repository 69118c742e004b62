// How long the paced screen takes: the title build and the farewell transition, measured on the
// headless host's clock (the SDL host sleeps the same time). Run in the run directory.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keys.h"
#include "kit/video/screen.h"
#include "shell/shell.h"

#include <cstdio>

int main() {
    headless::start();
    uint64_t menu_ms = 0, escape_ms = 0, farewell_ms = 0;
    int presents_at_menu = 0, presents_at_farewell = 0;
    headless::on_empty_poll([&] {
        if (menu_ms == 0) {
            menu_ms = headless::now_ms();
            presents_at_menu = headless::presents();
            escape_ms = menu_ms;
            headless::press(kit::key_escape);
        } else if (farewell_ms == 0) {
            farewell_ms = headless::now_ms();
            presents_at_farewell = headless::presents();
            headless::press(kit::key_space);
        }
    });
    char name[] = "TOT1.EXE", route[] = "x";
    char* args[] = {name, route, nullptr};
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    headless::run([&] { tot1_main(2, args); });
    std::FILE* tty = std::fopen("/dev/tty", "w");
    std::FILE* out = tty ? tty : stderr;
    std::fprintf(out, "pacing: fill %.3f us/pixel, copy %.3f us/pixel\n",
                 kit::pace_fill_us_per_pixel, kit::pace_copy_us_per_pixel);
    std::fprintf(out, "title build: %llu ms, %d frames presented\n",
                 (unsigned long long)menu_ms, presents_at_menu);
    std::fprintf(out, "farewell transition: %llu ms, %d frames presented\n",
                 (unsigned long long)(farewell_ms - escape_ms),
                 presents_at_farewell - presents_at_menu);
    return quiet ? 0 : 1;
}
