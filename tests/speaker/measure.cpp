// Measures of captured sound for the speaker tests.
#include "tests/speaker/measure.h"

#include <cmath>

namespace speaker_test {

double rms(const std::vector<int16_t>& a, size_t from, size_t to) {
    to = std::min(to, a.size());
    // An empty or reversed range gives 0, before the unsigned subtraction below could wrap or
    // divide by zero.
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(a[i]) * a[i];
    return std::sqrt(sum / double(to - from));
}

// Correlates the windowed samples with a cosine and a sine, so the result does not depend on the
// tone's phase. The range is not cut as in `rms`: it must be non-empty and lie within the samples.
double tone_amplitude(const std::vector<int16_t>& a, size_t from, size_t to, double hz) {
    const double pi = std::acos(-1.0);
    const double n = double(to - from);
    // The analysing sine and the Hann window turn by complex rotation, sample by sample.
    const double step = 2 * pi * hz / 48000.0, wstep = 2 * pi / n;
    double re = 0, im = 0, wsum = 0;
    // The window starts half a step in, which makes its weights symmetrical over the n samples.
    double c = 1, s = 0, wc = std::cos(wstep / 2), ws = std::sin(wstep / 2);
    const double dc = std::cos(step), ds = std::sin(step), dwc = std::cos(wstep),
                 dws = std::sin(wstep);
    for (size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * wc;
        re += w * a[i] * c;
        im -= w * a[i] * s;
        wsum += w;
        // The new cosine waits in `c2` because the sine's update still needs the old one.
        const double c2 = c * dc - s * ds;
        s = s * dc + c * ds;
        c = c2;
        const double wc2 = wc * dwc - ws * dws;
        ws = ws * dwc + wc * dws;
        wc = wc2;
    }
    // A sine of amplitude A leaves A/2 of the window's weight in the correlation, hence the
    // doubling.
    return 2 * std::hypot(re, im) / wsum;
}

// Scans in 10 Hz steps, then in 0.5 Hz steps around the loudest: a tone at 503 Hz is first found
// near 500, then between 490 and 510. The second scan may go up to 10 Hz outside lo and hi.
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

namespace {

// A second-order filter whose `z1` and `z2` carry over between calls, so each signal needs fresh
// sections and its samples in order.
struct Section {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Coefficients are divided by a0, so `run` needs no division. The high-pass blocks a constant
// level; the low-pass passes it at gain 1.
Section section(double hz, double q, bool high) {
    const double w = 2 * std::acos(-1.0) * hz / 48000, alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (high ? (1 + c) : (1 - c)) / 2 / a0;
    return {b0, (high ? -2 : 2) * b0, b0, -2 * c / a0, (1 - alpha) / a0};
}

} // namespace

std::vector<double> speaker_reference(const std::vector<uint8_t>& samples,
                                      const std::vector<double>& starts) {
    Section hp = section(120, 0.7071, true);
    // These two Q values in cascade make a fourth-order Butterworth low-pass.
    Section lp1 = section(4300, 0.5412, false), lp2 = section(4300, 1.3066, false);
    const size_t n = samples.size();
    const double first = std::floor(starts[0]);
    // The last sample is held for the mean spacing, so at least two starts are needed: starts 0,
    // 4, 8 end at 12.
    const double end = starts[n - 1] + (starts[n - 1] - starts[0]) / double(n - 1);
    std::vector<double> out(size_t(end - first));
    size_t k = 0;
    for (size_t j = 0; j < out.size(); ++j) {
        const double t = first + double(j) + 0.5;
        // The level is taken at the frame's middle; samples that begin and end between two middles
        // are skipped.
        while (k + 1 < n && starts[k + 1] <= t)
            ++k;
        out[j] = lp2.run(lp1.run(hp.run(double(samples[k]) - 128)));
    }
    return out;
}

Likeness likeness(const std::vector<int16_t>& captured, size_t from,
                  const std::vector<double>& reference, long max_lag) {
    Likeness best{0, -100, 0};
    const size_t n = reference.size();
    double rr = 0;
    for (double r : reference)
        rr += r * r;
    for (long lag = -max_lag; lag <= max_lag; ++lag) {
        const long start = long(from) + lag;
        // Lags that would read outside the capture are passed over; if none fits, the initial
        // result is returned.
        if (start < 0 || size_t(start) + n > captured.size()) continue;
        double cr = 0, cc = 0;
        for (size_t i = 0; i < n; ++i) {
            const double c = captured[size_t(start) + i];
            cr += c * reference[i];
            cc += c * c;
        }
        const double corr = cr / std::sqrt(cc * rr);
        // Magnitudes are compared so that inverted sound matches too. A silent stretch gives NaN,
        // which fails the comparison.
        if (std::fabs(corr) > std::fabs(best.correlation)) {
            const double gain = cr / rr; // the best scaling of the reference
            // What the scaled reference leaves unexplained: a correlation of 0.95 explains 0.9025
            // of the energy, about 9.7 dB.
            const double noise = cc - gain * cr;
            best = {corr, 10 * std::log10(gain * cr / std::max(noise, 1e-9)), lag};
        }
    }
    return best;
}

std::vector<double> line_sound(const std::vector<double>& toggles, size_t frames) {
    Section hp = section(120, 0.7071, true);
    Section lp1 = section(4300, 0.5412, false), lp2 = section(4300, 1.3066, false);
    std::vector<double> out(frames);
    size_t k = 0;
    bool high = false;
    for (size_t j = 0; j < frames; ++j) {
        // Frame j stands for the time from j − 0.5 to j + 0.5.
        const double from = double(j) - 0.5, to = double(j) + 0.5;
        // `t` marks how far the frame is counted. With toggles at 2.25 and 2.75, frames 2 and 3
        // each get 0.25.
        double t = from, up = 0;
        for (; k < toggles.size() && toggles[k] < to; ++k, high = !high) {
            if (high) up += std::max(toggles[k], from) - t;
            t = std::max(toggles[k], from);
        }
        if (high) up += to - t;
        out[j] = lp2.run(lp1.run(hp.run(up)));
    }
    return out;
}

ClipPeaks clip_peaks(const std::vector<int16_t>& captured, size_t loop_from, size_t loop_to,
                     size_t edge) {
    auto peak = [&](size_t from, size_t to, size_t* where) {
        double best = 0;
        for (size_t i = from; i < std::min(to, captured.size()); ++i)
            if (std::abs(double(captured[i])) > best) {
                best = std::abs(double(captured[i]));
                if (where) *where = i;
            }
        return best;
    };
    ClipPeaks p{};
    // The guard keeps the unsigned subtraction from wrapping. The loop must be longer than twice
    // `edge`, or speech is 0 and `click_ratio` divides by it.
    const size_t speech_from = loop_from + edge, speech_to = loop_to > edge ? loop_to - edge : 0;
    p.speech = peak(speech_from, speech_to, nullptr);
    p.onset = peak(0, speech_from, &p.onset_at);
    p.offset = peak(speech_to, captured.size(), &p.offset_at);
    return p;
}

} // namespace speaker_test
