// Voice clip processing: silence trimming, loudness, and Creative Voice output through
// libsndfile.
#pragma once
#include <string>
#include <vector>

namespace data {

constexpr int voc_rate = 12048; // time constant 173: 1 000 000 / (256 − 173) samples a second

// Reads a mono sound file (any format libsndfile knows) as samples −1..1 and its rate; mixes
// several channels down. Empty on failure.
std::vector<double> read_sound(const std::string& path, int& rate);

// Cuts leading and trailing silence (below 2 % of the peak), keeping `lead` samples before
// the first sound and `tail` after the last, with short fades at the cuts.
std::vector<double> trim_silence(const std::vector<double>& in, int lead, int tail);

// Scales so that the highest peak reaches `peak` (e.g. 0.891 for −1 dBFS).
void normalise(std::vector<double>& samples, double peak);

// Adds `n` samples of silence at both ends.
void pad_silence(std::vector<double>& samples, int n);

// Writes a Creative Voice file, 8-bit unsigned mono at voc_rate: one sound data block and the
// terminator. False on failure.
bool write_voc(const std::string& path, const std::vector<double>& samples);

} // namespace data
