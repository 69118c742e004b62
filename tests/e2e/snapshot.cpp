// Plays the program on the headless host and saves what the screen shows at the menu and at the
// farewell as PNG files: the pictures a real window must show.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keys.h"
#include "shell/shell.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snapshot TITLE.png FAREWELL.png (run in the run directory)\n");
        return 2;
    }
    std::string title_png = argv[1], farewell_png = argv[2];
    headless::start();
    int stage = 0;
    bool ok = true;
    headless::on_empty_poll([&] {
        if (stage == 0) {
            ok = headless::save_png(title_png) && ok;
            headless::press(kit::key_escape);
        } else if (stage == 1) {
            ok = headless::save_png(farewell_png) && ok;
            headless::press(kit::key_space);
        }
        ++stage;
    });
    char name[] = "TOT1.EXE", route[] = "x";
    char* args[] = {name, route, nullptr};
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    headless::run([&] { tot1_main(2, args); });
    return quiet && ok && stage >= 2 ? 0 : 1;
}
