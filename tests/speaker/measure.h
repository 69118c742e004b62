// Measures of captured sound for the speaker tests: level, power at a frequency, the dominant
// frequency.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace speaker_test {

// Root-mean-square of samples [from, to), `to` cut to the end of the samples.
double rms(const std::vector<int16_t>& a, size_t from, size_t to);

// Amplitude of the sine of `hz` in samples [from, to) at 48000 Hz (Goertzel, Hann window).
double tone_amplitude(const std::vector<int16_t>& a, size_t from, size_t to, double hz);

// The frequency between lo and hi hertz with the most power in samples [from, to), to 0.5 Hz.
double dominant_hz(const std::vector<int16_t>& a, size_t from, size_t to, double lo, double hi);

// 8-bit samples held from the given start frames on (the last for one more sample's length), as
// a speaker held at each level would sound, each sample's distance from 128, through a speaker's
// band: high-pass 120 Hz (second order), low-pass 4.3 kHz (fourth order). The result starts at
// frame floor(starts[0]).
std::vector<double> speaker_reference(const std::vector<uint8_t>& samples,
                                      const std::vector<double>& starts);

// How like the reference the captured sound is, at the best lag within ±max_lag frames of
// `from`: the correlation (its sign is the polarity) and the signal-to-noise ratio in dB.
struct Likeness {
    double correlation;
    double snr_db;
    long lag;
};
Likeness likeness(const std::vector<int16_t>& captured, size_t from,
                  const std::vector<double>& reference, long max_lag);

// The sound of a speaker line that starts low and toggles at each of the given times (in frames,
// rising), as an ideal speaker of the same band would make it: the time the line is high within
// each frame, through the band of `speaker_reference`, at full scale 1.
std::vector<double> line_sound(const std::vector<double>& toggles, size_t frames);

// The loudest moments of a clip program's sound, split at the frames where its output loop began
// and ended: the speech between them (`edge` frames in from each end), and the onset and the
// offset outside (everything before the speech, and everything after it).
struct ClipPeaks {
    double speech, onset, offset;
    size_t onset_at, offset_at; // frames of the onset's and the offset's peaks
    double click_ratio() const { return std::max(onset, offset) / speech; }
};
ClipPeaks clip_peaks(const std::vector<int16_t>& captured, size_t loop_from, size_t loop_to,
                     size_t edge);

} // namespace speaker_test
