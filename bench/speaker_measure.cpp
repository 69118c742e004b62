// Measures the speaker clip player on each machine of the PC model, for clips of the run
// directory: how much faster than real time the model renders the clip program, the effective
// sample rate and length of the playback, its likeness to the source clip (correlation and
// signal-to-noise ratio after the speaker's band), and how soon a key stops it.
//   speaker_measure RUN_DIR [CLIP...]   (default: one and the longest clip)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/host/headless/headless.h"
#include "kit/pc/pc.h"
#include "kit/worx/voc_read.h"
#include "tests/speaker/measure.h"
#include "tests/speaker/player_run.h"

namespace fs = std::filesystem;
using namespace speaker_test;

namespace {

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Result {
    double wall_s = 0, machine_s = 0, play_s = 0, rate = 0;
    Likeness like{};
};

// Plays the clip to its end on the machine and measures it.
Result play_whole(const Clip& clip, const kit::PcProfile& profile) {
    Result r;
    LoadImage image(block_of(clip));
    power_on(image, profile);
    const auto t0 = std::chrono::steady_clock::now();
    run_player();
    r.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.machine_s = kit::pc_time_us() / 1e6;
    // The samples played: 10 bytes in, the last 10 from the guard; two passes each (rates of
    // 9001 to 15000) or one (above 15000).
    std::vector<uint8_t> played(clip.samples.begin() + 10, clip.samples.end());
    played.insert(played.end(), 10, 128);
    const size_t writes_per_sample = clip.rate > 15000 ? 2 : 4;
    const auto& w = kit::pc_port61_writes();
    const size_t first = w.size() - 1 - writes_per_sample * played.size();
    std::vector<double> starts;
    for (size_t k = 0; k < played.size(); ++k)
        starts.push_back(seconds(w[first + writes_per_sample * k].cycle) * 48000);
    r.play_s = seconds(w.back().cycle - w[first].cycle);
    r.rate = double(played.size()) / r.play_s;
    r.like = likeness(headless::audio(), size_t(starts[0]), speaker_reference(played, starts), 48);
    return r;
}

// Output periods from a key pressed halfway through to the speaker falling silent.
double stop_periods(const Clip& clip, const kit::PcProfile& profile, double play_start_s) {
    LoadImage image(block_of(clip));
    power_on(image, profile);
    const double key_s = play_start_s + 0.5 * double(clip.samples.size()) / clip.rate;
    kit::pc_key_at(key_s * 1e6, 0x1E);
    run_player();
    const double silent_s = seconds(kit::pc_port61_writes().back().cycle);
    return (silent_s - key_s) * 2.0 * clip.rate;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: speaker_measure RUN_DIR [CLIP...]\n");
        return 2;
    }
    const fs::path run = argv[1];
    std::vector<std::string> names;
    for (int a = 2; a < argc; ++a)
        names.push_back(argv[a]);
    if (names.empty()) {
        fs::path longest;
        for (const auto& e : fs::directory_iterator(run))
            if (e.path().extension() == ".voc" &&
                (longest.empty() || fs::file_size(e.path()) > fs::file_size(longest)))
                longest = e.path();
        names = {"one", longest.stem().string()};
    }
    std::printf("%-8s %-5s %7s %9s %9s %8s %8s %7s %7s %6s\n", "clip", "pc", "clip s", "speed x",
                "rate Hz", "length s", "corr", "SNR dB", "stop p", "wall s");
    for (const std::string& name : names) {
        Clip clip;
        if (!kit::read_voc(read_file(run / (name + ".voc")), clip.samples, clip.rate)) {
            std::fprintf(stderr, "%s.voc: no clip\n", name.c_str());
            continue;
        }
        for (uint8_t& s : clip.samples)
            s &= 0xFE;
        const double clip_s = double(clip.samples.size()) / clip.rate;
        for (const kit::PcProfile* p :
             {&kit::pc_profile_xt(), &kit::pc_profile_at(), &kit::pc_profile_fast()}) {
            const Result r = play_whole(clip, *p);
            const double start_s = r.machine_s - r.play_s;
            const double stop = stop_periods(clip, *p, start_s);
            std::printf("%-8s %-5s %7.3f %9.1f %9.1f %8.3f %8.3f %7.1f %7.1f %6.3f\n", name.c_str(),
                        p->name, clip_s, r.machine_s / r.wall_s, r.rate, r.play_s,
                        r.like.correlation, r.like.snr_db, stop, r.wall_s);
        }
    }
    return 0;
}
