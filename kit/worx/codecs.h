// The sound card's decoders, the only part of the kit that needs libsndfile and AdPlug: voice
// clips read by libsndfile and tunes played by AdPlug's CMF player on the DOSBox OPL emulator.
// The program loads them as a module when it first reads a clip or a tune, so a start that
// never does (the speaker route) does not load those libraries; tests link them in.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

struct Tune; // a loaded tune on its own OPL chip

struct Codecs {
    // Reads a Creative Voice file as int16-scale samples, channels averaged, times volume/256;
    // false when the file cannot be read as a voice clip.
    bool (*read_voice)(const char* path, int volume, std::vector<float>* samples, int* rate);
    // Loads a Creative Music File to be rendered at `rate` samples a second; null when the
    // player refuses it.
    Tune* (*tune_load)(const char* path, int rate);
    void (*tune_free)(Tune* tune);
    bool (*tune_update)(Tune* tune); // one player tick; false at the song's end
    void (*tune_rewind)(Tune* tune);
    float (*tune_refresh)(Tune* tune); // player ticks a second
    void (*tune_render)(Tune* tune, int16_t* out, int frames);
};

// The card's tune player, AdPlug's CMF player on the DOSBox OPL emulator (tune_adplug.cpp): the
// decoders' tune operations. The desktop links Debian's AdPlug library; the browser's tune
// renderer builds it from the same version's sources.
namespace adplug {
Tune* tune_load(const char* path, int rate);
void tune_free(Tune* tune);
bool tune_update(Tune* tune);
void tune_rewind(Tune* tune);
float tune_refresh(Tune* tune);
void tune_render(Tune* tune, int16_t* out, int frames);
extern const Codecs tunes; // these alone, with no voice reader
} // namespace adplug

// The decoders; null when they cannot be had (the module is missing or broken).
const Codecs* codecs();

// The decoders where neither library can run (the browser): voice clips read by the kit's own
// reader, and tunes played back from a rendering the card's player made at build time: the
// player's ticks in PATH.tune, the samples in PATH.pcm (signed 16-bit little-endian).
extern const Codecs web_codecs;

} // namespace kit

// The decoders' table, the one symbol the module exports.
extern "C" const kit::Codecs tot1_codecs;
