// The SDL2 host backend for normal play.
#pragma once
#include "kit/host/host.h"

namespace kit {
// The SDL2 host table.
const Host* sdl_host();
} // namespace kit
