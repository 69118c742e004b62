// A spoken take turned into a voice clip as the built-in clips are made: silence trimmed, the
// compander, 12048 samples a second, the peak at −1 dBFS, 30 ms of silence at both ends, written
// as an 8-bit unsigned Creative Voice file. Plain computation, for every host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kit::voice {

constexpr int clip_rate = 12048;              // time constant 173
constexpr double clip_seconds = 4.0;          // the longest clip, its silence included
constexpr size_t clip_samples = 48192;        // clip_seconds at clip_rate
constexpr double clip_peak = 0.891;           // −1 dBFS
constexpr int clip_pad = clip_rate * 3 / 100; // 30 ms

// What became of a take, or why there is no take to keep.
enum class Verdict {
    kept,
    silence,            // nothing louder than the room's noise
    clipped,            // the sound reached the top of the range and was flattened
    too_long,           // the words run longer than a clip may: the take is refused, not cut
    no_microphone,      // for the recorders: no capture device
    permission_refused, // for the recorders: the system or the user refused the microphone
    not_saved,          // for the recorders: a kept take that could not be written
};

// The sentence a recorder shows for a verdict.
std::string_view verdict_sentence(Verdict v);

struct Take {
    Verdict verdict = Verdict::silence;
    std::vector<uint8_t> voc; // the clip file when kept
    double seconds = 0;       // the clip's length when kept
};

// Processes `count` mono samples (−1…1) recorded at `rate` samples a second.
Take process_take(const float* samples, size_t count, int rate);

// The parts of the chain, for the tests and the bench.
// sox's `compand 0.005,0.1 6:-70,-70,-50,-26,-20,-11,0,-4 -4 -90 0.005`, at `rate`.
std::vector<double> compand(const std::vector<double>& in, int rate);
// Band-limited resampling from `from` to `to` samples a second.
std::vector<double> resample(const std::vector<double>& in, int from, int to);
// An 8-bit unsigned mono Creative Voice file at clip_rate.
std::vector<uint8_t> voc_file(const std::vector<double>& samples);

} // namespace kit::voice
