// Band-limited sample-rate conversion: a Kaiser-windowed sinc kernel, tabulated finely and
// interpolated linearly, applied at each output sample's exact position in the input.
#include "kit/worx/resample.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr int half_width = 40;       // kernel half-length, in samples of the lower rate
constexpr int table_steps = 512;     // kernel table entries per sample of the lower rate
constexpr double cutoff = 0.45;      // -6 dB point, cycles per sample of the lower rate
constexpr double kaiser_beta = 8.96; // about 90 dB of stop-band attenuation
constexpr double pi = 3.14159265358979323846;

// Modified Bessel function of the first kind, order 0 (power series).
double bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= q / (double(k) * k);
        sum += term;
    }
    return sum;
}

// One side of the low-pass kernel, h(u) for u = i / table_steps, with one guard entry.
const std::vector<float>& kernel() {
    static const std::vector<float> table = [] {
        std::vector<float> t(half_width * table_steps + 2, 0.0f);
        const double norm = bessel_i0(kaiser_beta);
        for (int i = 0; i <= half_width * table_steps; ++i) {
            const double u = double(i) / table_steps;
            const double x = 2.0 * cutoff * u;
            const double sinc = i == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double r = u / half_width;
            const double window = bessel_i0(kaiser_beta * std::sqrt(std::max(0.0, 1.0 - r * r)));
            t[i] = float(2.0 * cutoff * sinc * window / norm);
        }
        return t;
    }();
    return table;
}

int16_t saturate(double v) {
    const long r = std::lround(v);
    return int16_t(std::clamp<long>(r, INT16_MIN, INT16_MAX));
}

} // namespace

int64_t resampled_length(int64_t n, int in_rate, int out_rate) {
    if (n <= 0 || in_rate <= 0 || out_rate <= 0) return 0;
    return (n * out_rate + in_rate - 1) / in_rate;
}

std::vector<int16_t> resample(const std::vector<float>& in, int in_rate, int out_rate) {
    const int64_t n = int64_t(in.size());
    std::vector<int16_t> out(size_t(resampled_length(n, in_rate, out_rate)));
    const std::vector<float>& h = kernel();
    // Kernel units per input sample: 1 when raising the rate, out/in when lowering it.
    const double scale = in_rate > out_rate ? double(out_rate) / in_rate : 1.0;
    const double reach = half_width / scale; // kernel half-length in input samples
    const int64_t span = int64_t(std::ceil(reach));
    for (int64_t k = 0; k < int64_t(out.size()); ++k) {
        const int64_t num = k * in_rate;
        const int64_t whole = num / out_rate;
        const double t = double(whole) + double(num % out_rate) / out_rate;
        const int64_t first = std::max<int64_t>(0, whole - span);
        const int64_t last = std::min<int64_t>(n - 1, whole + span + 1);
        double acc = 0.0;
        for (int64_t j = first; j <= last; ++j) {
            const double x = std::fabs(t - double(j)) * scale * table_steps;
            if (x >= double(half_width) * table_steps) continue;
            const int i = int(x);
            const double f = x - i;
            acc += (h[i] + f * (h[i + 1] - h[i])) * in[size_t(j)];
        }
        out[size_t(k)] = saturate(acc * scale);
    }
    return out;
}

} // namespace kit
