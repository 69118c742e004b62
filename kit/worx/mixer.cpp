// The host's audio pull: the voice clip, the FM tune and any added source, summed and clipped.
#include "kit/worx/mixer.h"

#include <algorithm>
#include <atomic>

#include "kit/host/host.h"
#include "kit/worx/worx.h"
#include "kit/worx/worx_internal.h"

namespace kit {

namespace {

constexpr int max_sources = 8;
constexpr int chunk = 256; // samples mixed per pass

// Sources added at run time; an empty slot holds null. Slots are atomic, so adding and removing
// need no lock against the pull.
std::atomic<MixSource> extra_sources[max_sources] = {};

int output_users = 0; // holds on the host audio output (card, speaker, …)

} // namespace

bool mix_acquire() {
    if (output_users == 0 && !host().open_audio(audio_mix)) return false;
    ++output_users;
    return true;
}

void mix_release() {
    if (output_users == 0) return;
    if (--output_users == 0) host().close_audio();
}

bool mix_output_open() { return output_users > 0; }

void mix_reset() { output_users = 0; }

bool mix_add_source(MixSource source) {
    for (auto& slot : extra_sources)
        if (slot.load() == source) return true;
    for (auto& slot : extra_sources) {
        MixSource empty = nullptr;
        if (slot.compare_exchange_strong(empty, source)) return true;
    }
    return false;
}

void mix_remove_source(MixSource source) {
    for (auto& slot : extra_sources) {
        MixSource found = source;
        slot.compare_exchange_strong(found, nullptr);
    }
}

void audio_mix(int16_t* out, int frames) {
    int32_t acc[chunk];
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        std::fill(acc, acc + n, 0);
        voice_mix(acc, n);
        fm_mix(acc, n);
        for (auto& slot : extra_sources)
            if (MixSource source = slot.load()) source(acc, n);
        for (int i = 0; i < n; ++i)
            out[i] = int16_t(std::clamp<int32_t>(acc[i], INT16_MIN, INT16_MAX));
        out += n;
        frames -= n;
    }
}

} // namespace kit
