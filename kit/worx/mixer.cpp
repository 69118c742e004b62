// The host's audio pull: the voice clip, the FM tune and any added source, summed and clipped.
#include "kit/worx/mixer.h"

#include <algorithm>
#include <atomic>

#include "kit/worx/worx.h"
#include "kit/worx/worx_internal.h"

namespace kit {

namespace {

constexpr int max_sources = 8;
constexpr int chunk = 256; // samples mixed per pass

// Sources added at run time; a slot is written before the count that publishes it.
MixSource extra_sources[max_sources] = {};
std::atomic<int> extra_count{0};

} // namespace

bool mix_add_source(MixSource source) {
    const int n = extra_count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (extra_sources[i] == source) return true;
    if (n == max_sources) return false;
    extra_sources[n] = source;
    extra_count.store(n + 1, std::memory_order_release);
    return true;
}

void audio_mix(int16_t* out, int frames) {
    int32_t acc[chunk];
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        std::fill(acc, acc + n, 0);
        voice_mix(acc, n);
        fm_mix(acc, n);
        const int extras = extra_count.load(std::memory_order_acquire);
        for (int i = 0; i < extras; ++i) extra_sources[i](acc, n);
        for (int i = 0; i < n; ++i)
            out[i] = int16_t(std::clamp<int32_t>(acc[i], INT16_MIN, INT16_MAX));
        out += n;
        frames -= n;
    }
}

} // namespace kit
