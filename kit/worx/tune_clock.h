// The card's tune clock: a tune's player run tick by tick at the host rate, each tick lasting the
// samples its refresh rate gives, the fraction carried to the next tick; at the song's end a
// looping tune starts again in the same instant. The card kit plays through it, and so do the
// tools that render or compare a tune as the card plays it.
#pragma once
#include <cmath>
#include <cstdint>

#include "kit/host/host.h"
#include "kit/worx/codecs.h"

namespace kit {

struct TuneClock {
    const Codecs& codec;
    Tune* tune;
    int64_t tick_frames_left = 0; // samples still to render before the next player tick
    double tick_fraction = 0.0;   // fractional samples carried from tick to tick

    enum class Tick { played, looped, ended };

    // Runs the player for one tick and sets the samples that tick lasts; `looped` when the song
    // had ended and started again, `ended` when it ends (or a tick has no length).
    Tick next_tick(bool loop) {
        Tick tick = Tick::played;
        if (!codec.tune_update(tune)) {
            if (!loop) return Tick::ended;
            codec.tune_rewind(tune);
            if (!codec.tune_update(tune)) return Tick::ended;
            tick = Tick::looped;
        }
        const float refresh = codec.tune_refresh(tune);
        if (!(refresh > 0.0f) || !std::isfinite(refresh)) return Tick::ended;
        const double frames = double(audio_rate) / refresh + tick_fraction;
        tick_frames_left = int64_t(frames);
        tick_fraction = frames - double(tick_frames_left);
        return tick;
    }

    // Back to the song's start.
    void restart() {
        codec.tune_rewind(tune);
        tick_frames_left = 0;
        tick_fraction = 0.0;
    }

    // Renders the tune's next samples, `frames` at most and no further than the end of the
    // player's tick, running the player when a tick comes due; 0 when the song ends.
    int render(int16_t* out, int frames, bool loop) {
        while (tick_frames_left == 0)
            if (next_tick(loop) == Tick::ended) return 0;
        const int n = int(tick_frames_left < frames ? tick_frames_left : frames);
        codec.tune_render(tune, out, n);
        tick_frames_left -= n;
        return n;
    }
};

} // namespace kit
