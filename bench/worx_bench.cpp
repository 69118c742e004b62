// Processor cost of the sound kit: mixing one second of voice and FM tune, and decoding plus
// resampling a clip. Usage: worx_bench [tune.cmf] [benchmark flags]; without a tune file a
// small three-voice tune is written and played.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/audio/mixer.h"
#include "kit/host/headless/headless.h"
#include "kit/host/host.h"
#include "kit/worx/worx.h"

namespace {

// Each benchmark starts the kit, plays from files in the working directory and closes the kit
// again. Main therefore prepares the files first: it enters a temporary directory, writes two
// clips and puts a tune there under this name, then lets the library run the registered functions.
// The mixing benchmarks share one routine and differ only in the sounds they switch on.
const char* const tune_file = "bench.cmf";

// A clip of `seconds` of a buzzy vowel-like tone at 12048 Hz, 8-bit unsigned.
void write_clip(const std::string& name, double seconds) {
    SF_INFO info{};
    info.samplerate = 12048;
    info.channels = 1;
    info.format = SF_FORMAT_VOC | SF_FORMAT_PCM_U8;
    SNDFILE* f = sf_open(name.c_str(), SFM_WRITE, &info);
    std::vector<short> s(size_t(seconds * 12048));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / 12048;
        const double v = std::sin(2 * M_PI * 180 * t) + 0.5 * std::sin(2 * M_PI * 720 * t) +
                         0.25 * std::sin(2 * M_PI * 2500 * t);
        // The three sines sum to at most 1.75, so a sample stays within 105 steps of the middle,
        // 105 * 256 = 26880 in a short. Whole steps times 256 leave the low byte zero, so storing
        // 8 bits loses nothing.
        s[i] = short(std::lround(v * 60) * 256);
    }
    sf_write_short(f, s.data(), sf_count_t(s.size()));
    sf_close(f);
}

// A looping tune of three-note chords, 100 ticks a second.
void write_tune(const std::string& name) {
    // The header takes 40 bytes and the instrument record 16, so the events begin at 40 + 16 = 56.
    // Both offsets stand in the header and must change with these sizes.
    std::vector<uint8_t> f = {'C', 'T', 'M', 'F', 0x01, 0x01, 40, 0, 56, 0, 48,  0, 100, 0,
                              0,   0,   0,   0,   0,    0,    1,  1, 1,  0, 0,   0, 0,   0,
                              0,   0,   0,   0,   0,    0,    0,  0, 1,  0, 120, 0};
    const uint8_t organ[16] = {0x01, 0x21, 0x10, 0x00, 0xF0, 0xF0, 0x00, 0x05};
    f.insert(f.end(), organ, organ + 16);
    auto event = [&f](uint8_t delay, std::initializer_list<uint8_t> bytes) {
        f.push_back(delay);
        f.insert(f.end(), bytes);
    };
    for (uint8_t c = 0; c < 3; ++c)
        event(0, {uint8_t(0xC0 | c), 0x00});
    for (uint8_t root : {60, 65, 67, 60}) {
        for (uint8_t c = 0; c < 3; ++c)
            event(0, {uint8_t(0x90 | c), uint8_t(root + 4 * c), 100});
        // A note-on of velocity 0 releases a note. Only the first release waits, 50 ticks or half
        // a second; the other two have delay 0, so the chord ends together.
        for (uint8_t c = 0; c < 3; ++c)
            event(c ? 0 : 50, {uint8_t(0x90 | c), uint8_t(root + 4 * c), 0});
    }
    event(10, {0xFF, 0x2F, 0x00});
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), long(f.size()));
}

void start_kit() {
    headless::start({.display = false, .audio = true});
    StartWorx();
    DSPReset();
}

// Mixes one second of audio per iteration, in the chunks an audio callback would ask for.
void mix_second(benchmark::State& state, bool voice, bool tune) {
    start_kit();
    void* seq = tune ? GetSequence(tune_file) : nullptr;
    // After SkipWithError the timed loop runs no iteration, but the kit is still closed below.
    if (tune && !seq) state.SkipWithError("tune does not load");
    SetLoopMode(1);
    SetFMVolume(7, 7);
    if (seq) PlayCMFBlock(seq);
    std::vector<int16_t> out(1024);
    for (auto _ : state) {
        if (voice && !VOCPlaying()) {
            // The clock stops while a finished voice is started again, so loading the 120 s clip
            // stays out of the mixing time.
            state.PauseTiming();
            PlayVOCFile("long.voc", 255);
            state.ResumeTiming();
        }
        for (int done = 0; done < kit::audio_rate; done += int(out.size()))
            kit::audio_mix(out.data(), int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kit::audio_rate);
    CloseWorx();
}

void BM_MixVoiceAndTune(benchmark::State& state) {
    mix_second(state, true, true);
}
void BM_MixTune(benchmark::State& state) {
    mix_second(state, false, true);
}
void BM_MixVoice(benchmark::State& state) {
    mix_second(state, true, false);
}

// Starting a 1.5 s clip: decoding, scaling and resampling to the host rate.
void BM_StartClip(benchmark::State& state) {
    start_kit();
    // Nothing is mixed between the starts, so the time holds only what PlayVOCFile itself does.
    for (auto _ : state)
        PlayVOCFile("clip.voc", 255);
    CloseWorx();
}

BENCHMARK(BM_MixVoiceAndTune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixTune)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixVoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartClip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path given;
    if (argc > 1 && argv[1][0] != '-') {
        // Made absolute before the working directory changes, or a relative path would no longer
        // find the tune.
        given = std::filesystem::absolute(argv[1]);
        // Drops the tune from the arguments: {bench, a.cmf, --flag} reaches the library as {bench,
        // --flag}.
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    const auto dir = std::filesystem::temp_directory_path() / "worx_bench";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    write_clip("long.voc", 120.0);
    write_clip("clip.voc", 1.5);
    if (given.empty())
        write_tune(tune_file);
    else
        std::filesystem::copy_file(given, tune_file,
                                   std::filesystem::copy_options::overwrite_existing);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Some systems refuse to remove a working directory, so step out of it first.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    return 0;
}
