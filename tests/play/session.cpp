// Recorded sessions: reading them and running them on the headless host.
#include "session.h"

#include "kit/host/headless/headless.h"
#include "kit/keyboard/keys.h"
#include "shell/shell.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace play {

namespace fs = std::filesystem;

// Names are tried in order: the table, a single character, F keys, Alt and last a raw hex value;
// what fits none of them throws.
static uint16_t key_named(const std::string& name) {
    static const std::map<std::string, uint16_t> named = {
        {"Esc", kit::key_escape},           {"Enter", kit::key_enter},
        {"Space", kit::key_space},          {"Up", kit::bios_extended(0x48)},
        {"Down", kit::bios_extended(0x50)}, {"Left", kit::bios_extended(0x4B)},
        {"Right", kit::bios_extended(0x4D)}};
    if (auto it = named.find(name); it != named.end()) return it->second;
    if (name.size() == 1) return kit::bios_key_for_char(name[0]);
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(uint8_t(name[1]))) {
        // F1 gives 0x3B and F10 gives 0x44; a number outside 1 to 10 falls through to the throw.
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 10) return kit::bios_extended(uint8_t(0x3A + n));
    }
    // The high byte of a BIOS key is its scan code, so Alt+a becomes the extended key with the
    // scan code of 'a'.
    if (name.rfind("Alt+", 0) == 0 && name.size() == 5)
        return kit::bios_extended(uint8_t(kit::bios_key_for_char(name[4]) >> 8));
    if (name.rfind("0x", 0) == 0) return uint16_t(std::stoul(name, nullptr, 16));
    throw std::runtime_error("unknown key " + name);
}

// Keys are kept in file order, not sorted, and replay takes the last one's time to decide when to
// give up, so list them by rising time. Settings without a line keep the defaults of Session.
Session read_session(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Session s;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // With no '#' the whole line stays. The cut comes before parsing, so the '#' key itself
        // can only be given by its 0x value.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "route") {
            words >> word;
            s.speaker = word == "speaker";
        } else if (word == "time") {
            int h = 0, m = 0;
            double sec = 0;
            char colon;
            words >> h >> colon >> m >> colon >> sec;
            // 01:02:03.456 gives 3,720,000 + 3,456 = 3,723,456; adding 0.5 rounds, as the product
            // may fall just below a whole millisecond.
            s.time_of_day_ms = uint32_t((h * 3600 + m * 60) * 1000 + int(sec * 1000 + 0.5));
        } else if (word == "language") {
            words >> s.language;
        } else if (word == "key") {
            uint64_t ms;
            words >> ms >> word;
            s.keys.emplace_back(ms, key_named(word));
        } else {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + line);
        }
    }
    return s;
}

static fs::path copy_dir;

// The error code overload keeps a failed removal from throwing, which in an exit handler would
// terminate the process.
static void remove_copy() {
    std::error_code ignored;
    fs::remove_all(copy_dir, ignored);
}

void enter_run_copy(const std::string& run_dir, const std::string& session) {
    // A folder of its own, made anew and named after the session: replays run side by side, and
    // under WebAssembly every process has the same pid and mkdtemp's names can repeat between
    // processes started in the same millisecond.
    std::string name = (fs::temp_directory_path() / ("tot1-play-" + session + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside name itself, which then holds the real path.
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a folder for the run's copy");
    copy_dir = name;
    std::atexit(remove_copy);
    for (const auto& entry : fs::recursive_directory_iterator(run_dir)) {
        const fs::path name = fs::relative(entry.path(), run_dir);
        if (entry.is_directory()) fs::create_directories(copy_dir / name);
        if (!entry.is_regular_file()) continue;
        if (name.extension() == ".exe") {
            // A script without commands ends at once with status 0; it needs the execute
            // permission set below to be started.
            std::ofstream(copy_dir / name) << "#!/bin/sh\n";
            fs::permissions(copy_dir / name, fs::perms::owner_all);
        } else {
            fs::copy_file(entry.path(), copy_dir / name);
        }
    }
    // Changed only after the copying, so that a relative run_dir still resolves during the loop.
    fs::current_path(copy_dir);
}

void prepare_session(const Session& session) {
    headless::start({.keep_audio = false,
                     .time_of_day_ms = session.time_of_day_ms,
                     .language = session.language.c_str()});
    for (const auto& [ms, key] : session.keys)
        headless::press_at(ms, key);
}

// The speaker route passes argc 2 with "x"; the card route passes argc 1 and a null argv[1].
int run_session(const Session& session) {
    std::string word = "TOT1.EXE", arg = "x";
    char* argv[] = {word.data(), session.speaker ? arg.data() : nullptr, nullptr};
    return headless::run([&] { tot1_main(session.speaker ? 2 : 1, argv); });
}

} // namespace play
