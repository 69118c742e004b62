// Files opened for reading and writing, replaced whole when closed after a change.
#pragma once
#include <cstdio>
#include <string>

namespace kit {

// Opens an existing, writable file for "rb+" use; null when it is missing or read-only.
FILE* open_for_update(const std::string& name);

} // namespace kit
