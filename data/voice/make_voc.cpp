// Build tool: turns a spoken recording (a sound file at 12048 Hz, which sox resampled it to) into
// a voice clip: silence trimmed, peak at −1 dBFS, 30 ms of silence at both ends, written as VOC.
#include "data/voice/clip.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_voc IN.wav OUT.voc (IN at %d Hz)\n", data::voc_rate);
        return 2;
    }
    int rate = 0;
    std::vector<double> s = data::read_sound(argv[1], rate);
    if (s.empty() || rate <= 0) {
        std::fprintf(stderr, "make_voc: cannot read %s\n", argv[1]);
        return 1;
    }
    if (rate != data::voc_rate) {
        std::fprintf(stderr, "make_voc: %s is at %d Hz, not %d\n", argv[1], rate, data::voc_rate);
        return 1;
    }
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
