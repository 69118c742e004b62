// A recorded session: the sound route, the language, the time of day the program starts at
// (which seeds its random choices) and the keys with the virtual times they are typed at; and
// running one on the headless host in a fresh copy of the run directory.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace play {

struct Session {
    bool speaker = false; // the speaker route (TOT1 started with an argument)
    uint32_t time_of_day_ms = 36'000'000;
    std::string language = "en";                     // its code, as the language's folder is named
    std::vector<std::pair<uint64_t, uint16_t>> keys; // virtual ms, BIOS key
};

// Reads a session file; lines: "route card|speaker", "language CODE", "time HH:MM:SS.mmm",
// "key MS NAME" where NAME is one character, Esc, Enter, Space, F1…F10, Up, Down, Left, Right,
// Alt+LETTER or a BIOS value 0xNNNN; '#' starts a comment. Throws std::runtime_error on a bad
// line.
Session read_session(const std::string& path);

// Makes a fresh copy of the run directory, in a folder named after SESSION, the current directory,
// with a clip program for every clip that only ends (the trace records that it was started). The
// copy is removed at exit.
void enter_run_copy(const std::string& run_dir, const std::string& session);

// Starts the headless host for the session and schedules its keys; the caller may add hooks,
// then calls run_session.
void prepare_session(const Session& session);

// Runs the program to its end; returns the headless run status.
int run_session(const Session& session);

} // namespace play
