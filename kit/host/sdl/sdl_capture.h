// The recorder's microphone: SDL's default capture device, mono float samples at a rate asked
// for (SDL converts). SDL's disk driver (SDL_AUDIODRIVER=disk, SDL_DISKAUDIOFILEIN) reads them
// from a file instead.
#pragma once
#include <cstddef>

namespace kit::sdl_capture {

enum class Opened { ok, no_device, refused };

// Opens the capture device and starts it; samples collect until taken.
Opened open(int rate);
// Moves up to `max` of the samples captured so far into `out`, waiting up to `wait_ms` of real
// time for the first; returns how many.
size_t take(float* out, size_t max, int wait_ms);
// Stops and closes the device; samples not taken are dropped.
void close();

} // namespace kit::sdl_capture
