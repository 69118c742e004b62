// Renders a tune with the sound card's own player, the first pass and the loop body, tick by tick
// as the card kit plays them at the host rate. The page runs it, built for the browser, ahead of
// the program, which plays the rendering back (codecs_web.cpp); the build runs it natively to
// check that rendering against.
//   render_tune TUNE.CMF INFO SAMPLES
// INFO: a line "first_ticks loop_ticks head_frames first_frames loop_frames", then the player's
// ticks a second at each tick of the first pass, then of the loop body, one a line (hexadecimal
// floats, exact). SAMPLES: signed 16-bit little-endian mono, the first
// head_frames of the first pass (where it differs from the loop body), then the loop body.
#include <cstdio>
#include <vector>

#include "kit/host/host.h"
#include "kit/worx/codecs.h"
#include "kit/worx/tune_clock.h"

namespace {

struct Pass {
    std::vector<float> refresh; // at each tick
    std::vector<int16_t> samples;
};

// Plays passes through the card kit's tune clock, a pass ending where the song starts again.
bool render(const kit::Codecs& c, kit::Tune* tune, std::vector<Pass>& passes) {
    kit::TuneClock clock{c, tune};
    clock.restart();
    size_t pass = 0;
    for (;;) {
        const kit::TuneClock::Tick tick = clock.next_tick(true);
        if (tick == kit::TuneClock::Tick::ended) return false;
        if (tick == kit::TuneClock::Tick::looped && ++pass == passes.size()) return true;
        Pass& p = passes[pass];
        p.refresh.push_back(c.tune_refresh(tune));
        const size_t at = p.samples.size();
        p.samples.resize(at + size_t(clock.tick_frames_left));
        c.tune_render(tune, p.samples.data() + at, int(clock.tick_frames_left));
        clock.tick_frames_left = 0;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_tune TUNE.CMF INFO SAMPLES\n");
        return 2;
    }
    const kit::Codecs& c = tot1_codecs;
    kit::Tune* tune = c.tune_load(argv[1], kit::audio_rate);
    std::vector<Pass> passes(3);
    if (!tune || !render(c, tune, passes)) {
        std::fprintf(stderr, "render_tune: %s does not play\n", argv[1]);
        return 1;
    }
    c.tune_free(tune);
    const Pass &first = passes[0], &body = passes[1];
    if (body.refresh != passes[2].refresh || body.samples != passes[2].samples) {
        std::fprintf(stderr, "render_tune: the second and third passes differ\n");
        return 1;
    }
    // The first pass is stored only up to its last sample that differs from the loop body.
    size_t head = first.samples.size();
    if (head <= body.samples.size())
        while (head > 0 && first.samples[head - 1] == body.samples[head - 1])
            --head;
    FILE* info = std::fopen(argv[2], "w");
    FILE* out = std::fopen(argv[3], "wb");
    if (!info || !out) {
        std::fprintf(stderr, "render_tune: cannot write the rendering\n");
        return 1;
    }
    std::fprintf(info, "%zu %zu %zu %zu %zu\n", first.refresh.size(), body.refresh.size(), head,
                 first.samples.size(), body.samples.size());
    for (const Pass* p : {&first, &body})
        for (float r : p->refresh)
            std::fprintf(info, "%a\n", double(r));
    std::fwrite(first.samples.data(), sizeof(int16_t), head, out);
    std::fwrite(body.samples.data(), sizeof(int16_t), body.samples.size(), out);
    const bool ok = std::fclose(info) == 0 && std::fclose(out) == 0;
    return ok ? 0 : 1;
}
