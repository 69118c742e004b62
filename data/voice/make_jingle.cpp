// Build tool: synthesises the title jingle — a bright little glockenspiel tune rising to a
// rolled C major chord, about 3 seconds — and writes it as a voice clip (VOC, 12048 Hz).
#include "data/voice/clip.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

struct Note {
    double start;    // seconds
    int midi;        // MIDI note number, 60 = middle C
    double loudness; // 0..1
    double ring;     // decay time of the fundamental, seconds
};

// The tune: up the C major arpeggio, a skip about, then the chord, rolled from the bottom.
constexpr double beat = 0.17;
constexpr Note tune[] = {
    {0 * beat, 67, 0.8, 0.4},         {1 * beat, 72, 0.8, 0.4},
    {2 * beat, 76, 0.8, 0.4},         {3 * beat, 79, 0.9, 0.5},
    {5 * beat, 76, 0.75, 0.4},        {6 * beat, 79, 0.8, 0.4},
    {7 * beat, 81, 0.85, 0.5},        {9 * beat, 79, 0.8, 0.4},
    {10 * beat, 84, 1.0, 0.8},        {12 * beat, 72, 0.7, 1.0},
    {12 * beat + 0.03, 76, 0.7, 1.0}, {12 * beat + 0.06, 79, 0.7, 1.0},
    {12 * beat + 0.09, 84, 0.8, 1.1},
};
constexpr double length = 3.0; // seconds

double frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One struck bar: inharmonic partials (as on a glockenspiel), each dying away on its own,
// with a 3 ms attack so that the strike does not click. Partials above 5.5 kHz are left out,
// which keeps the jingle below the clip's Nyquist frequency.
void strike(std::vector<double>& out, const Note& n) {
    struct Partial {
        double ratio, level, decay;
    };
    constexpr Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.76, 0.35, 0.3}, {5.40, 0.15, 0.12}, {8.93, 0.06, 0.06}};
    const double f0 = frequency(n.midi);
    const int rate = data::voc_rate;
    const size_t first = static_cast<size_t>(n.start * rate);
    for (size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / rate;
        const double attack = std::min(1.0, t / 0.003);
        double v = 0;
        for (const Partial& p : partials) {
            const double f = f0 * p.ratio;
            if (f > 5500) continue;
            v += p.level * std::exp(-t / (n.ring * p.decay)) *
                 std::sin(2 * std::numbers::pi * f * t);
        }
        out[i] += n.loudness * attack * v;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_jingle OUT.voc\n");
        return 2;
    }
    const int ms = data::voc_rate / 1000;
    std::vector<double> s(static_cast<size_t>(length * data::voc_rate) - 60 * ms, 0.0);
    for (const Note& n : tune)
        strike(s, n);
    // fade the last chord out over the final 400 ms
    const size_t fade = 400 * ms;
    for (size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= double(i) / fade;
    data::normalise(s, 0.891); // −1 dBFS
    data::pad_silence(s, 30 * ms);
    if (!data::write_voc(argv[1], s)) {
        std::fprintf(stderr, "make_jingle: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
