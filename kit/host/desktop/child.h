// Child programs of the real host: posix_spawn by exact path, keyboard bytes on a pipe to the
// child's standard input, the end polled with waitpid.
#pragma once
#include <cstdint>

namespace kit::posix_child {

bool start(const char* path, const char* const* argv);
void key(uint8_t byte);
bool ended(int* status);
void stop();

} // namespace kit::posix_child
