// The recorder at a parent's normal pace, scripted: for each of the 29 clips the built-in clip is
// heard, the Record button pressed, the words said (the built-in clip itself, 12 dB quieter, in a
// quiet room, fed through SDL's disk driver in real time) and the take played back, then Next.
// Prints the time it takes, the level of the recorded clips against the built-in ones and what
// the recordings add to storage.
//   record_bench RUN_DIR
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "kit/host/headless/headless.h"
#include "kit/voice/clips.h"
#include "kit/voice/store.h"
#include "kit/worx/voc_read.h"
#include "recorder/recorder.h"

namespace fs = std::filesystem;
using namespace kit::voice;

static std::vector<double> samples_of(const std::string& path) {
    std::vector<uint8_t> file, raw;
    uint32_t rate = 0;
    read_whole(path, file);
    kit::read_voc(file, raw, rate);
    std::vector<double> s;
    for (uint8_t v : raw)
        s.push_back((v - 128) / 127.0);
    return s;
}

// RMS in dBFS over the samples louder than −40 dBFS (the words, not the pads), and the peak.
static void level(const std::vector<double>& s, double& rms_db, double& peak_db) {
    double sum = 0, peak = 0;
    size_t n = 0;
    for (double v : s) {
        peak = std::max(peak, std::abs(v));
        if (std::abs(v) > 0.01) sum += v * v, ++n;
    }
    rms_db = 10 * std::log10(sum / double(std::max<size_t>(n, 1)));
    peak_db = 20 * std::log10(peak);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_bench RUN_DIR\n");
        return 2;
    }
    const fs::path run = fs::absolute(argv[1]);
    const fs::path dir =
        fs::temp_directory_path() / ("tot1-record-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(run))
        if (e.is_regular_file()) fs::create_symlink(e.path(), dir / e.path().filename());
    fs::current_path(dir);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    headless::start({});
    recorder::Session s = recorder::open_session();
    std::mt19937 random(1);
    std::normal_distribution<double> room(0, 0.001); // −60 dBFS
    double total = 0, recording = 0, rms_diff = 0, worst = 0;
    size_t stored = 0, kept = 0;
    std::printf("clip     built-in s  take s  built-in rms/peak dBFS  recorded rms/peak dBFS\n");
    for (size_t k = 0; k < spoken_clips.size(); ++k) {
        s.clip = k;
        const std::string name(spoken_clips[k].name);
        const std::vector<double> built_in = samples_of(name + ".voc");
        // the parent waits 0.6 s after the press, says the words, and is silent afterwards
        std::vector<double> words = resample(built_in, clip_rate, 48000);
        std::vector<float> take(size_t(0.6 * 48000));
        for (double v : words)
            take.push_back(float(v * 0.25));
        take.resize(take.size() + size_t(2.0 * 48000));
        for (float& v : take)
            v += float(room(random));
        const std::string file = (dir / "microphone.f32").string();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(take.data()), long(take.size() * sizeof(float)));
        setenv("SDL_DISKAUDIOFILEIN", file.c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        const Verdict v = recorder::record(s);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (v != Verdict::kept) {
            std::printf("%-8s not kept: %s\n", name.c_str(), s.message.c_str());
            continue;
        }
        ++kept;
        const std::vector<double> recorded = samples_of(s.folder + "/" + name + ".voc");
        double br, bp, rr, rp;
        level(built_in, br, bp);
        level(recorded, rr, rp);
        rms_diff += rr - br;
        worst = std::max(worst, std::abs(rr - br));
        const double heard = double(built_in.size()) / clip_rate,
                     back = double(recorded.size()) / clip_rate;
        // hear the built-in clip, record, hear the take played back, a second to press Next
        total += heard + took + back + 1.0;
        recording += took;
        stored += fs::file_size(s.folder + "/" + name + ".voc") +
                  fs::file_size(s.folder + "/" + name + ".exe");
        std::printf("%-8s %10.2f  %6.2f  %8.1f / %5.1f        %8.1f / %5.1f\n", name.c_str(), heard,
                    back, br, bp, rr, rp);
    }
    size_t voc_bytes = 0;
    for (const ClipWords& c : spoken_clips)
        if (is_recorded(s.folder, std::string(c.name)))
            voc_bytes += fs::file_size(s.folder + "/" + std::string(c.name) + ".voc");
    std::printf("\nkept %zu of %zu takes\n", kept, spoken_clips.size());
    std::printf("time for all clips at this pace: %.0f s (%.1f min), of it recording %.0f s\n",
                total, total / 60, recording);
    std::printf("recorded minus built-in rms: mean %+.1f dB, largest difference %.1f dB\n",
                rms_diff / double(std::max<size_t>(kept, 1)), worst);
    std::printf("storage: %zu bytes (clips %zu, clip programs %zu)\n", stored, voc_bytes,
                stored - voc_bytes);
    const VoicePack pack = recorded_voice(s.folder, "en");
    std::printf("an export of them: %zu bytes\n", write_pack(pack).size());
    fs::current_path(run);
    fs::remove_all(dir);
    return 0;
}
