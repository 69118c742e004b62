// Build tool: turns a spoken recording (a WAV file at any rate) into a voice clip: resampled
// to 12048 Hz, silence trimmed, peak at −1 dBFS, 30 ms of silence at both ends, written as VOC.
#include "data/voice/clip.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_voc IN.wav OUT.voc\n");
        return 2;
    }
    int rate = 0;
    std::vector<double> s = data::read_sound(argv[1], rate);
    if (s.empty() || rate <= 0) {
        std::fprintf(stderr, "make_voc: cannot read %s\n", argv[1]);
        return 1;
    }
    s = data::resample(s, rate, data::voc_rate);
    const int ms = data::voc_rate / 1000;
    s = data::trim_silence(s, 10 * ms, 40 * ms);
    if (s.empty()) {
        std::fprintf(stderr, "make_voc: %s is silent\n", argv[1]);
        return 1;
    }
    data::normalise(s, 0.891); // −1 dBFS
    data::pad_silence(s, 30 * ms);
    if (!data::write_voc(argv[2], s)) {
        std::fprintf(stderr, "make_voc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
