// Measures of captured sound for the speaker tests.
#include "tests/speaker/measure.h"

#include <cmath>

namespace speaker_test {

double rms(const std::vector<int16_t>& a, size_t from, size_t to) {
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(a[i]) * a[i];
    return std::sqrt(sum / double(to - from));
}

double tone_amplitude(const std::vector<int16_t>& a, size_t from, size_t to, double hz) {
    const double pi = std::acos(-1.0);
    const double n = double(to - from);
    // The analysing sine and the Hann window turn by complex rotation, sample by sample.
    const double step = 2 * pi * hz / 48000.0, wstep = 2 * pi / n;
    double re = 0, im = 0, wsum = 0;
    double c = 1, s = 0, wc = std::cos(wstep / 2), ws = std::sin(wstep / 2);
    const double dc = std::cos(step), ds = std::sin(step), dwc = std::cos(wstep),
                 dws = std::sin(wstep);
    for (size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * wc;
        re += w * a[i] * c;
        im -= w * a[i] * s;
        wsum += w;
        const double c2 = c * dc - s * ds;
        s = s * dc + c * ds;
        c = c2;
        const double wc2 = wc * dwc - ws * dws;
        ws = ws * dwc + wc * dws;
        wc = wc2;
    }
    return 2 * std::hypot(re, im) / wsum;
}

double dominant_hz(const std::vector<int16_t>& a, size_t from, size_t to, double lo, double hi) {
    double best = lo, best_amp = -1;
    for (double f = lo; f <= hi; f += 10) {
        const double amp = tone_amplitude(a, from, to, f);
        if (amp > best_amp) best_amp = amp, best = f;
    }
    const double coarse = best;
    for (double f = coarse - 10; f <= coarse + 10; f += 0.5) {
        const double amp = tone_amplitude(a, from, to, f);
        if (amp > best_amp) best_amp = amp, best = f;
    }
    return best;
}

} // namespace speaker_test
