// Measures the clicks of the speaker clip player on each machine of the PC model, from the PCM it
// captures: the loudest moment before the speech (the measurements, the start of the output) and
// after it (the end of the output), each against the loudest speech.
//   speaker_clicks RUN_DIR [--wav DIR] [CLIP...]   (default: every clip of the run directory)
// With --wav, the sound of each clip on each machine is also written to DIR/<clip>-<pc>.wav.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/host/headless/headless.h"
#include "kit/pc/pc.h"
#include "kit/speaker/speaker.h"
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

constexpr size_t edge = 960; // 20 ms at each end of the output loop counts as onset and offset

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: speaker_clicks RUN_DIR [--wav DIR] [CLIP...]\n");
        return 2;
    }
    const fs::path run = argv[1];
    fs::path wav_dir;
    std::vector<std::string> names;
    for (int a = 2; a < argc; ++a) {
        if (std::strcmp(argv[a], "--wav") == 0 && a + 1 < argc)
            wav_dir = argv[++a];
        else
            names.push_back(argv[a]);
    }
    if (names.empty()) {
        for (const auto& e : fs::directory_iterator(run))
            if (e.path().extension() == ".voc") names.push_back(e.path().stem().string());
        std::sort(names.begin(), names.end());
    }
    const kit::PcProfile* machines[] = {&kit::pc_profile_xt(), &kit::pc_profile_at(),
                                        &kit::pc_profile_fast()};
    std::vector<double> ratios[std::size(machines)];
    std::printf("%-8s %-5s %8s %8s %8s %9s %9s %7s %7s\n", "clip", "pc", "speech", "onset",
                "offset", "onset s", "offset s", "ratio", "added");
    for (const std::string& name : names) {
        Clip clip;
        if (!kit::read_voc(read_file(run / (name + ".voc")), clip.samples, clip.rate)) {
            std::fprintf(stderr, "%s.voc: no clip\n", name.c_str());
            continue;
        }
        for (uint8_t& s : clip.samples)
            s &= 0xFE;
        for (size_t k = 0; k < std::size(machines); ++k) {
            LoadImage image(block_of(clip));
            power_on(image, *machines[k]);
            run_player();
            // The output loop's writes: two a pass, two passes a sample at rates of 9001 to
            // 15000, one above; the last write of all puts the port back.
            const auto& w = kit::pc_port61_writes();
            const size_t per_sample = clip.rate > 15000 ? 2 : 4;
            const size_t played = clip.samples.size();
            const size_t first = w.size() - 1 - per_sample * played;
            const size_t from = size_t(seconds(w[first].cycle) * 48000);
            const size_t to = size_t(seconds(w[w.size() - 2].cycle) * 48000);
            const ClipPeaks p = clip_peaks(headless::audio(), from, to, edge);
            // What the model adds to the line's own sound, anywhere in the capture.
            std::vector<double> toggles;
            bool high = false;
            for (const kit::PcPortWrite& pw : w)
                if (bool(pw.value & 2) != high) {
                    high = !high;
                    toggles.push_back(seconds(pw.cycle) * 48000);
                }
            const auto& a = headless::audio();
            const std::vector<double> line = line_sound(toggles, a.size());
            double added = 0;
            for (size_t i = 0; i < a.size(); ++i)
                added = std::max(added, std::abs(a[i] - line[i] * kit::speaker_full_scale));
            ratios[k].push_back(p.click_ratio());
            std::printf("%-8s %-5s %8.0f %8.0f %8.0f %9.3f %9.3f %7.2f %7.3f\n", name.c_str(),
                        machines[k]->name, p.speech, p.onset, p.offset, double(p.onset_at) / 48000,
                        double(p.offset_at) / 48000, p.click_ratio(), added / p.speech);
            if (!wav_dir.empty())
                headless::save_wav((wav_dir / (name + "-" + machines[k]->name + ".wav")).string());
        }
    }
    std::printf("\nclick-to-speech ratio over %zu clips\n%-5s %7s %7s\n", names.size(), "pc",
                "median", "max");
    for (size_t k = 0; k < std::size(machines); ++k) {
        if (ratios[k].empty()) continue;
        std::printf("%-5s %7.2f %7.2f\n", machines[k]->name, median(ratios[k]),
                    *std::max_element(ratios[k].begin(), ratios[k].end()));
    }
    return 0;
}
