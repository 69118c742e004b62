// The sound card's tune decoder, the only part of the kit that needs AdPlug: tunes played by
// AdPlug's CMF player on the DOSBox OPL emulator. The program loads it as a module when it first
// reads a tune, so a start that never does (the speaker route) does not load AdPlug; tests link
// it in.
#pragma once
#include <cstdint>

namespace kit {

struct Tune; // a loaded tune on its own OPL chip

struct Codecs {
    // Loads a Creative Music File to be rendered at `rate` samples a second; null when the
    // player refuses it.
    Tune* (*tune_load)(const char* path, int rate);
    void (*tune_free)(Tune* tune);
    bool (*tune_update)(Tune* tune); // one player tick; false at the song's end
    void (*tune_rewind)(Tune* tune);
    float (*tune_refresh)(Tune* tune); // player ticks a second
    void (*tune_render)(Tune* tune, int16_t* out, int frames);
};

// The decoder; null when it cannot be had (the module is missing or broken).
const Codecs* codecs();

// The decoder where AdPlug cannot run (the browser): tunes played back from a rendering the
// card's player made at build time: the player's ticks in PATH.tune, the samples in PATH.pcm
// (signed 16-bit little-endian).
extern const Codecs web_codecs;

} // namespace kit

// The decoders' table, the one symbol the module exports.
extern "C" const kit::Codecs tot1_codecs;
