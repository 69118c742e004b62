// Measures of captured sound for the speaker tests: level, power at a frequency, the dominant
// frequency.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace speaker_test {

// Root-mean-square of samples [from, to).
double rms(const std::vector<int16_t>& a, size_t from, size_t to);

// Amplitude of the sine of `hz` in samples [from, to) at 48000 Hz (Goertzel, Hann window).
double tone_amplitude(const std::vector<int16_t>& a, size_t from, size_t to, double hz);

// The frequency between lo and hi hertz with the most power in samples [from, to), to 0.5 Hz.
double dominant_hz(const std::vector<int16_t>& a, size_t from, size_t to, double lo, double hi);

} // namespace speaker_test
