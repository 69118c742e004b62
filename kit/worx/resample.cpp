// Band-limited sample-rate conversion: a Kaiser-windowed sinc kernel, tabulated finely and
// interpolated linearly, applied at each output sample's exact position in the input.
#include "kit/worx/resample.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kit {

namespace {

constexpr int half_width = 40;       // kernel half-length, in samples of the lower rate
constexpr int table_steps = 512;     // kernel table entries per sample of the lower rate
constexpr double cutoff = 0.45;      // -6 dB point, cycles per sample of the lower rate
constexpr double kaiser_beta = 8.96; // about 90 dB of stop-band attenuation
constexpr double pi = 3.14159265358979323846;
constexpr int64_t max_phases = 4096;     // rate pairs with more distinct positions skip the table
constexpr int64_t max_weights = 1 << 22; // and so do pairs whose table would be larger (16 MB)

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

// Kernel weight at a distance of `d` input samples; `scale` is kernel units per input sample.
double weight(double d, double scale) {
    const std::vector<float>& h = kernel();
    const double x = std::fabs(d) * scale * table_steps;
    if (x >= double(half_width) * table_steps) return 0.0;
    const int i = int(x);
    const double f = x - i;
    return (h[i] + f * (h[i + 1] - h[i])) * scale;
}

// Dot product with four running sums, so the additions need not wait on one another.
double dot(const float* w, const float* x, int64_t n) {
    float s[4] = {0, 0, 0, 0};
    int64_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k)
            s[k] += w[i + k] * x[i + k];
    for (; i < n; ++i)
        s[0] += w[i] * x[i];
    return double(s[0]) + s[1] + s[2] + s[3];
}

// The weights of every output position for one rate pair: output k lies `phase` / phases of
// the way between two input samples, phase = (k × in / gcd) mod phases. Kept for the last pair.
struct PhaseTable {
    int in_rate = 0, out_rate = 0;
    int64_t phases = 0, span = 0, taps = 0; // taps cover input samples whole - span ...
    std::vector<float> w;                   // phases × taps
};

const PhaseTable& phase_table(int in_rate, int out_rate, int64_t span, double scale) {
    static PhaseTable t;
    if (t.in_rate == in_rate && t.out_rate == out_rate) return t;
    t.in_rate = in_rate;
    t.out_rate = out_rate;
    t.phases = out_rate / std::gcd(in_rate, out_rate);
    t.span = span;
    t.taps = 2 * span + 2;
    t.w.assign(size_t(t.phases * t.taps), 0.0f);
    for (int64_t p = 0; p < t.phases; ++p)
        for (int64_t i = 0; i < t.taps; ++i)
            t.w[size_t(p * t.taps + i)] =
                float(weight(double(p) / t.phases + double(span - i), scale));
    return t;
}

} // namespace

int64_t resampled_length(int64_t n, int in_rate, int out_rate) {
    if (n <= 0 || in_rate <= 0 || out_rate <= 0) return 0;
    return (n * out_rate + in_rate - 1) / in_rate;
}

std::vector<int16_t> resample(const std::vector<float>& in, int in_rate, int out_rate) {
    const int64_t n = int64_t(in.size());
    std::vector<int16_t> out(size_t(resampled_length(n, in_rate, out_rate)));
    if (out.empty()) return out;
    // Kernel units per input sample: 1 when raising the rate, out/in when lowering it.
    const double scale = in_rate > out_rate ? double(out_rate) / in_rate : 1.0;
    const int64_t span = int64_t(std::ceil(half_width / scale)); // kernel reach in input samples
    const int64_t g = std::gcd(in_rate, out_rate);
    const int64_t phases = out_rate / g, taps = 2 * span + 2;
    const PhaseTable* table = phases <= max_phases && phases * taps <= max_weights
                                  ? &phase_table(in_rate, out_rate, span, scale)
                                  : nullptr;
    for (int64_t k = 0; k < int64_t(out.size()); ++k) {
        const int64_t num = k * in_rate;
        const int64_t whole = num / out_rate, first = whole - span;
        const int64_t lo = std::max<int64_t>(0, first);
        const int64_t hi = std::min<int64_t>(n, first + taps);
        double acc = 0.0;
        if (table) {
            const float* w = &table->w[size_t((num / g) % table->phases * table->taps)];
            acc = dot(w + (lo - first), in.data() + lo, hi - lo);
        } else {
            const double t = double(whole) + double(num % out_rate) / out_rate;
            for (int64_t j = lo; j < hi; ++j)
                acc += weight(t - double(j), scale) * in[size_t(j)];
        }
        out[size_t(k)] = saturate(acc);
    }
    return out;
}

} // namespace kit
