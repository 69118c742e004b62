// Child programs: run one and wait for it; the record of every program run.
#pragma once
#include <string>
#include <vector>

namespace kit {

// Runs the program at `path` (never through a shell or the search path) with `args`, forwarding
// keys to it and keeping the window alive; returns its exit status, -1 when it cannot run.
int spawn_program(const std::string& path, const std::vector<std::string>& args);

// Every program run so far, by full path.
const std::vector<std::string>& spawned_programs();

// Ends a child that is still running (when the program itself is ending).
void stop_child();

} // namespace kit
