// Child programs: run one through the host and wait for it.
#pragma once
#include <string>
#include <vector>

namespace kit {

// Runs the program at `path` (never through a shell or the search path) with `args`, forwarding
// keys to it and keeping the window alive; returns its exit status, -1 when it cannot run. A
// program image runs inside this process (kit/dos/program_image.h) and takes no arguments.
int spawn_program(const std::string& path, const std::vector<std::string>& args);

// Ends a child that is still running (when the program itself is ending).
void stop_child();

} // namespace kit
