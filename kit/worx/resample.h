// Band-limited sample-rate conversion for the voice clips: a Kaiser-windowed sinc low-pass,
// evaluated at the exact rational position of every output sample.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

// Number of output samples for `n` input samples: every output instant that falls inside the
// input's span, ceil(n × out_rate / in_rate), so a clip keeps its duration.
int64_t resampled_length(int64_t n, int in_rate, int out_rate);

// Converts mono samples (int16 scale, as float) from in_rate to out_rate. Content above
// about 0.45 of the lower rate is removed, so no image or alias of it reaches the output.
// Values are saturated to int16.
std::vector<int16_t> resample(const std::vector<float>& in, int in_rate, int out_rate);

} // namespace kit
