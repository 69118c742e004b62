// Plays the program on the headless host and saves the screens a software catalogue shows as
// PNG files: the title, each activity as it waits for the first answer, and the farewell.
#include "kit/host/headless/headless.h"
#include "kit/keyboard/keys.h"
#include "shell/shell.h"

#include <cstdio>
#include <string>

namespace {

struct Stage {
    const char* picture; // file name in the output folder, or nullptr for none
    uint16_t key;        // the key pressed once the screen is saved
};

// Virtual time given to each screen to be drawn and spoken before it is saved.
constexpr uint64_t settle_ms = 15000;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots FOLDER (run in the run directory)\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Stage stages[] = {
        {"title.png", kit::bios_key_for_char('a')},
        {"matching.png", kit::key_escape},
        {nullptr, kit::bios_key_for_char('b')},
        {"counting.png", kit::key_escape},
        {nullptr, kit::bios_key_for_char('c')},
        {"apples.png", kit::key_escape},
        {nullptr, kit::key_escape},
        {"farewell.png", kit::key_space},
    };
    headless::start();
    size_t stage = 0;
    uint64_t due = settle_ms;
    bool ok = true;
    headless::on_empty_poll([&] {
        if (stage == std::size(stages) || headless::now_ms() < due) return;
        if (stages[stage].picture)
            ok = headless::save_png(folder + "/" + stages[stage].picture) && ok;
        headless::press(stages[stage].key);
        ++stage;
        due = headless::now_ms() + settle_ms;
    });
    char name[] = "TOT1.EXE";
    char* args[] = {name, nullptr};
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    headless::run([&] { tot1_main(1, args); });
    return quiet && ok && stage == std::size(stages) ? 0 : 1;
}
