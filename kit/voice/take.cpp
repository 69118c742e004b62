// The take-processing chain: speech found by its frames' loudness against the room's noise, then
// levelled, companded, resampled, levelled again and written as the built-in clips are.
#include "kit/voice/take.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit::voice {

std::string_view verdict_sentence(Verdict v) {
    switch (v) {
    case Verdict::kept:
        return "Kept: this take is used from now on. Play back hears it again.";
    case Verdict::silence:
        return "Only silence was heard. Speak closer to the microphone.";
    case Verdict::clipped:
        return "That was too loud and sounds broken. Say it a little softer.";
    case Verdict::too_long:
        return "That was longer than 4 seconds, so it was not kept. Say it shorter.";
    case Verdict::no_microphone:
        return "No microphone was found. Plug one in and try again.";
    case Verdict::permission_refused:
        return "The microphone may not be used. Allow it in the system's settings.";
    case Verdict::not_saved:
        return "The take could not be saved; the earlier clip is kept.";
    }
    return {};
}

namespace {

constexpr double pi = 3.14159265358979323846;

double to_db(double lin) {
    return lin > 0 ? 20 * std::log10(lin) : -200;
}

// The compander's transfer function in dB: straight lines between the points, each inner corner
// rounded by a quadratic curve reaching `knee` dB along both lines, as sox's soft knee does.
struct Transfer {
    static constexpr std::array<std::array<double, 2>, 4> points{
        {{-70, -70}, {-50, -26}, {-20, -11}, {0, -4}}};
    static constexpr double knee = 6;

    static double line(size_t k, double x) { // the line from point k to point k + 1
        const auto& a = points[k];
        const auto& b = points[k + 1];
        return a[1] + (x - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
    }

    static double out(double x) {
        if (x <= points.front()[0]) return x + points.front()[1] - points.front()[0];
        if (x >= points.back()[0]) return x + points.back()[1] - points.back()[0];
        for (size_t k = 1; k + 1 < points.size(); ++k) {
            const auto& v = points[k];
            const auto along = [&](size_t from, size_t to) {
                const double dx = points[to][0] - points[from][0];
                const double dy = points[to][1] - points[from][1];
                const double len = std::hypot(dx, dy);
                const double r = std::min(knee, len / 2);
                return std::array<double, 2>{v[0] + dx / len * r, v[1] + dy / len * r};
            };
            const auto p1 = along(k, k - 1), p2 = along(k, k + 1);
            if (x > p1[0] && x < p2[0]) {
                // x(t) = (1−t)² p1 + 2t(1−t) v + t² p2, solved for t
                const double a = p1[0] - 2 * v[0] + p2[0], b = 2 * (v[0] - p1[0]), c = p1[0] - x;
                const double t =
                    std::abs(a) < 1e-12 ? -c / b : (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
                const double u = 1 - t;
                return u * u * p1[1] + 2 * t * u * v[1] + t * t * p2[1];
            }
        }
        for (size_t k = 0; k + 1 < points.size(); ++k)
            if (x < points[k + 1][0]) return line(k, x);
        return line(points.size() - 2, x);
    }
};

double peak_of(const std::vector<double>& s) {
    double p = 0;
    for (double v : s)
        p = std::max(p, std::abs(v));
    return p;
}

void scale_to(std::vector<double>& s, double peak) {
    const double p = peak_of(s);
    if (p == 0) return;
    for (double& v : s)
        v *= peak / p;
}

// Runs of at least three samples at the top of the range, as a clipping input leaves them.
bool clipped(const float* s, size_t n) {
    int runs = 0;
    size_t run = 0;
    for (size_t i = 0; i < n; ++i) {
        run = std::abs(s[i]) >= 0.99f ? run + 1 : 0;
        if (run == 3) ++runs;
    }
    return runs >= 3;
}

} // namespace

std::vector<double> compand(const std::vector<double>& in, int rate) {
    const auto coefficient = [rate](double seconds) {
        return seconds > 1.0 / rate ? 1 - std::exp(-1 / (rate * seconds)) : 1.0;
    };
    const double attack = coefficient(0.005), decay = coefficient(0.1);
    const double gain_db = -4;
    const size_t delay = size_t(std::lround(0.005 * rate));
    double volume = std::pow(10, -90 / 20.0);
    const auto gain = [&] {
        const double v = to_db(volume);
        return std::pow(10, (Transfer::out(v) - v + gain_db) / 20);
    };
    std::vector<double> out(in.size());
    // the volume runs `delay` samples ahead of the sample it scales
    for (size_t i = 0; i < in.size() + delay; ++i) {
        if (i < in.size()) {
            const double s = std::abs(in[i]);
            volume += (s - volume) * (s > volume ? attack : decay);
        }
        if (i >= delay) out[i - delay] = in[i - delay] * gain();
    }
    return out;
}

std::vector<double> resample(const std::vector<double>& in, int from, int to) {
    if (from == to) return in;
    const double ratio = double(to) / from;
    const double cutoff = std::min(1.0, ratio) * 0.95; // of the input's Nyquist frequency
    const int zeros = 24;                              // zero crossings each side
    const double half = zeros / cutoff;                // in input samples
    const size_t n = size_t(std::floor(double(in.size()) * ratio));
    std::vector<double> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double centre = double(i) / ratio;
        const long first = long(std::ceil(centre - half)), last = long(std::floor(centre + half));
        double sum = 0;
        for (long j = std::max(first, 0L); j <= std::min(last, long(in.size()) - 1); ++j) {
            const double x = double(j) - centre;
            const double arg = pi * x * cutoff;
            const double sinc = std::abs(arg) < 1e-12 ? 1 : std::sin(arg) / arg;
            const double w = x / half; // Blackman window over −half…half
            const double window = 0.42 + 0.5 * std::cos(pi * w) + 0.08 * std::cos(2 * pi * w);
            sum += in[size_t(j)] * cutoff * sinc * window;
        }
        out[i] = sum;
    }
    return out;
}

std::vector<uint8_t> voc_file(const std::vector<double>& samples) {
    static const char magic[] = "Creative Voice File\x1A";
    std::vector<uint8_t> f(magic, magic + 20);
    const auto put = [&f](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            f.push_back(uint8_t(v >> (8 * k)));
    };
    put(26, 2);
    put(0x0114, 2);
    put(0x111F, 2);
    f.push_back(1);
    put(uint32_t(samples.size() + 2), 3);
    f.push_back(173);
    f.push_back(0);
    for (double s : samples)
        f.push_back(uint8_t(128 + std::lround(std::clamp(s, -1.0, 1.0) * 127)));
    f.push_back(0);
    return f;
}

Take process_take(const float* samples, size_t count, int rate) {
    Take take;
    if (rate < 8000 || count == 0) return take;
    if (clipped(samples, count)) {
        take.verdict = Verdict::clipped;
        return take;
    }
    std::vector<double> s(samples, samples + count);
    double mean = 0;
    for (double v : s)
        mean += v;
    mean /= double(s.size());
    for (double& v : s)
        v -= mean;

    // 10 ms frames: speech is what stands 12 dB above the room's noise (the quietest tenth of
    // the frames) and within 35 dB of the loudest frame; a take whose loudest frame stays under
    // −50 dBFS holds none.
    const size_t frame = size_t(rate / 100);
    std::vector<double> level;
    for (size_t at = 0; at + frame <= s.size(); at += frame) {
        double sum = 0;
        for (size_t i = at; i < at + frame; ++i)
            sum += s[i] * s[i];
        level.push_back(to_db(std::sqrt(sum / double(frame))));
    }
    if (level.empty()) return take;
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    const double noise = sorted[sorted.size() / 10], loudest = sorted.back();
    if (loudest < -50 || loudest < noise + 12) return take;
    const double threshold = std::max({noise + 12, loudest - 35, -60.0});
    size_t first = 0, last = level.size() - 1;
    while (level[first] < threshold)
        ++first;
    while (level[last] < threshold)
        --last;
    // as the built-in clips: 10 ms kept before the first sound and 40 ms after the last
    const size_t begin =
        first * frame > size_t(rate / 100) ? first * frame - size_t(rate / 100) : 0;
    const size_t end = std::min(s.size(), (last + 1) * frame + size_t(rate * 4 / 100));
    const double speech = double(end - begin) / rate;
    if (speech > clip_seconds - 2.0 * clip_pad / clip_rate) {
        take.verdict = Verdict::too_long;
        return take;
    }
    std::vector<double> words(s.begin() + long(begin), s.begin() + long(end));
    const size_t fade = std::min<size_t>(words.size() / 2, size_t(rate / 200)); // 5 ms
    for (size_t i = 0; i < fade; ++i) {
        const double g = double(i) / double(fade);
        words[i] *= g;
        words[words.size() - 1 - i] *= g;
    }
    scale_to(words, clip_peak); // the compander meets a full voice, as it meets the synthesis
    words = resample(compand(words, rate), rate, clip_rate);
    scale_to(words, clip_peak);
    words.insert(words.begin(), size_t(clip_pad), 0.0);
    words.insert(words.end(), size_t(clip_pad), 0.0);
    words.resize(std::min(words.size(), clip_samples));
    take.verdict = Verdict::kept;
    take.seconds = double(words.size()) / clip_rate;
    take.voc = voc_file(words);
    return take;
}

} // namespace kit::voice
