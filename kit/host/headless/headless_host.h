// The headless host's table and the state that the harness (headless.cpp) sets and reads.
#pragma once
#include "kit/host/headless/headless.h"
#include "kit/host/host.h"

#include <deque>

namespace headless {

struct ScriptedByte {
    uint64_t at_us;
    uint8_t byte;
};

struct ScriptedClick {
    uint64_t at_us;
    int x, y;
};

struct RunningChild {
    bool running = false;
    bool key_ended = false;
    uint64_t end_us = 0;
    Child script;
};

// Everything the headless host keeps; a fresh one at each start.
struct HostState {
    Options options;
    uint64_t virtual_us = 0;
    bool display_is_open = false;
    int64_t display_opened_us = -1;
    int present_count = 0;
    kit::AudioPull audio_pull = nullptr;
    bool audio_running = true; // false: the open output takes no sound
    std::vector<int16_t> captured;
    std::deque<ScriptedByte> script;  // keyboard bytes due at given times
    std::deque<ScriptedClick> clicks; // clicks due at given times
    std::function<void()> present_hook;
    std::function<void()> poll_hook; // called at each poll, before the script
    bool close_requested = false;    // the window is to be closed at the next poll
    std::vector<int16_t> dropped;    // audio mixed when it is not kept
    kit::HostDate date{2024, 5, 17};
    SpawnScript spawn_script;
    RunningChild child;
    std::vector<std::string> spawn_log;
    std::vector<uint8_t> forwarded; // keyboard bytes sent to child programs
    uint64_t polled_us = 0;         // the clock at the last poll
    uint32_t still_polls = 0;       // polls in a row since the clock last moved
};
extern HostState state;

extern const kit::Host host_table;

} // namespace headless
