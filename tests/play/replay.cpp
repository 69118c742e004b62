// Replays a recorded session on the headless host and writes its trace: each line a virtual time
// in milliseconds and what happened then (a place entered, a clip played, a clip program
// started, a tone, the tune, a presented frame that differs from the one before, by its hash).
// Usage: replay RUN_DIR SESSION TRACE
#include "observe.h"
#include "session.h"

#include "kit/host/headless/headless.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

// FNV-1a, 64 bits, of the screen's palette indices.
uint64_t screen_hash() {
    uint64_t h = 0xcbf29ce484222325u;
    const uint8_t* p = headless::pixels();
    for (int k = 0; k < 640 * 480; ++k)
        h = (h ^ p[k]) * 0x100000001b3u;
    return h;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: replay RUN_DIR SESSION TRACE\n");
        return 2;
    }
    try {
        const play::Session session = play::read_session(argv[2]);
        std::ofstream trace(argv[3]);
        play::enter_run_copy(argv[1], std::filesystem::path(argv[2]).stem().string());
        play::prepare_session(session);
        auto line = [&](const std::string& what) {
            trace << headless::now_ms() << ' ' << what << '\n';
        };
        observe::on_sound(line);
        observe::on_place([&](observe::Place place, bool entering) {
            if (entering) line(std::string("enter ") + observe::place_name(place));
        });
        uint64_t shown = 0;
        headless::on_present([&] {
            const uint64_t h = screen_hash();
            if (h == shown) return;
            shown = h;
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
            line(std::string("frame ") + hex);
        });
        // A session that does not lead the program to its end has its window closed.
        const uint64_t give_up = (session.keys.empty() ? 0 : session.keys.back().first) + 120'000;
        headless::on_poll_events([&] {
            if (headless::now_ms() < give_up) return;
            line("window closed");
            headless::close_window();
        });
        const int status = play::run_session(session);
        line(status == headless::returned ? "end" : "exit " + std::to_string(status));
        return trace ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "replay: %s\n", e.what());
        return 1;
    }
}
