// The tune decoder where AdPlug cannot run (the browser): tunes played back from a rendering that
// the card's player made at build time (data/music/render_tune.cpp), tick by tick as that player
// would play them.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/host/host.h"
#include "kit/worx/codecs.h"

namespace kit {

namespace {

// A rendered tune: the player's ticks a second at each tick and the samples of its first pass
// and of its loop body. The samples may come later than the rest (the page fetches and decodes
// them while the program runs): until they do, the tune plays on in silence.
struct Rendering {
    std::vector<float> refresh[2]; // [0] the first pass, [1] the loop body
    size_t head = 0;               // samples stored of the first pass before the body's
    size_t frames[2] = {};
    std::string samples_path;
    std::vector<int16_t> samples; // head samples of the first pass, then the loop body
    int pass = 0;
    size_t tick = 0; // ticks played of the pass
    size_t pos = 0;  // samples rendered of the pass
    int64_t frames_to_next_look = 0;
};

constexpr int64_t look_interval = 12'000; // frames between looks for samples still missing

// Reads the samples once they are there, all of them or none.
void look_for_samples(Rendering& t) {
    std::ifstream in(t.samples_path, std::ios::binary | std::ios::ate);
    const size_t want = t.head + t.frames[1];
    if (!in || size_t(in.tellg()) != want * sizeof(int16_t)) return;
    std::vector<uint8_t> bytes(want * sizeof(int16_t));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return;
    t.samples.resize(want);
    for (size_t k = 0; k < want; ++k) // little-endian
        t.samples[k] = int16_t(bytes[2 * k] | bytes[2 * k + 1] << 8);
}

// Loads PATH.tune (the rendering's ticks); its samples are looked for in PATH.pcm.
Tune* tune_load(const char* path, int rate) {
    std::ifstream in(std::string(path) + ".tune");
    auto tune = std::make_unique<Rendering>();
    size_t ticks[2] = {};
    if (rate != audio_rate ||
        !(in >> ticks[0] >> ticks[1] >> tune->head >> tune->frames[0] >> tune->frames[1]))
        return nullptr;
    for (int p = 0; p < 2; ++p) {
        for (size_t k = 0; k < ticks[p]; ++k) {
            std::string hex;
            if (!(in >> hex)) return nullptr;
            tune->refresh[p].push_back(std::strtof(hex.c_str(), nullptr));
        }
        if (tune->refresh[p].empty()) return nullptr;
    }
    if (tune->head > tune->frames[0]) return nullptr;
    tune->samples_path = std::string(path) + ".pcm";
    look_for_samples(*tune);
    return reinterpret_cast<Tune*>(tune.release());
}

Rendering* of(Tune* tune) {
    return reinterpret_cast<Rendering*>(tune);
}

void tune_free(Tune* tune) {
    delete of(tune);
}

bool tune_update(Tune* tune) {
    Rendering* t = of(tune);
    if (t->tick == t->refresh[t->pass].size()) return false;
    ++t->tick;
    return true;
}

// Back to the start: after a whole pass the player plays the loop body, otherwise the first pass.
void tune_rewind(Tune* tune) {
    Rendering* t = of(tune);
    t->pass = t->tick == t->refresh[t->pass].size() ? 1 : 0;
    t->tick = 0;
    t->pos = 0;
}

float tune_refresh(Tune* tune) {
    Rendering* t = of(tune);
    return t->refresh[t->pass][t->tick > 0 ? t->tick - 1 : 0];
}

void tune_render(Tune* tune, int16_t* out, int frames) {
    Rendering* t = of(tune);
    if (t->samples.empty() && (t->frames_to_next_look -= frames) <= 0) {
        t->frames_to_next_look = look_interval;
        look_for_samples(*t);
    }
    for (int k = 0; k < frames; ++k, ++t->pos) {
        const size_t at = t->pass == 0 && t->pos < t->head ? t->pos : t->head + t->pos;
        out[k] = t->pos < t->frames[t->pass] && at < t->samples.size() ? t->samples[at] : 0;
    }
}

} // namespace

const Codecs web_codecs = {tune_load,   tune_free,    tune_update,
                           tune_rewind, tune_refresh, tune_render};

} // namespace kit
