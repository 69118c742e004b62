// How long the paced screen takes: the title build and the farewell transition, measured on the
// headless host's clock (the SDL host sleeps the same time). Usage: pacing RUN_DIR; it plays in a
// scratch copy of the run directory, so the program there is not stamped.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keys.h"
#include "kit/video/screen.h"
#include "shell/shell.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pacing RUN_DIR\n");
        return 2;
    }
    fs::path scratch = fs::temp_directory_path() / ("tot1-pacing-" + std::to_string(getpid()));
    fs::copy(argv[1], scratch, fs::copy_options::recursive);
    fs::current_path(scratch);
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
    fs::remove_all(scratch);
    std::FILE* out = stderr;
    std::fprintf(out, "pacing: fill %.3f us/pixel, copy %.3f us/pixel\n",
                 kit::pace_fill_us_per_pixel, kit::pace_copy_us_per_pixel);
    std::fprintf(out, "title build: %llu ms, %d frames presented\n", (unsigned long long)menu_ms,
                 presents_at_menu);
    std::fprintf(out, "farewell transition: %llu ms, %d frames presented\n",
                 (unsigned long long)(farewell_ms - escape_ms),
                 presents_at_farewell - presents_at_menu);
    return quiet ? 0 : 1;
}
