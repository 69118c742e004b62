// The desktop hosts' audio output, through SDL's audio alone (no SDL video needed), and the
// signal handling SDL is started with.
#pragma once
#include "kit/host/host.h"

namespace kit::sdl_audio {

// Leaves SIGINT and SIGTERM to end the process as they do any process, before SDL starts.
void keep_default_signals();

bool open(AudioPull pull); // false when no audio device opens
void close();
void lock(bool locked);

} // namespace kit::sdl_audio
