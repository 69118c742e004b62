// The host's audio pull: every source added, summed and clipped; the output's users.
#include "kit/audio/mixer.h"

#include "kit/host/host.h"
#include "kit/reset.h"

#include <algorithm>
#include <atomic>

namespace kit {

namespace {

constexpr int max_sources = 8;
constexpr int chunk = 256; // samples mixed per pass

// Sources in the mix; an empty slot holds null. Slots are atomic, so adding and removing need
// no lock against the pull.
std::atomic<MixSource> sources[max_sources] = {};

int output_users = 0; // holds on the host audio output (card, speaker, …)

void mixer_reset() {
    output_users = 0;
    for (auto& slot : sources)
        slot.store(nullptr);
}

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

bool mix_output_open() {
    return output_users > 0;
}

bool mix_add_source(MixSource source) {
    for (auto& slot : sources)
        if (slot.load() == source) return true;
    for (auto& slot : sources) {
        MixSource empty = nullptr;
        if (slot.compare_exchange_strong(empty, source)) return true;
    }
    return false;
}

void mix_remove_source(MixSource source) {
    for (auto& slot : sources) {
        MixSource found = source;
        slot.compare_exchange_strong(found, nullptr);
    }
}

void audio_mix(int16_t* out, int frames) {
    int32_t acc[chunk];
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        std::fill(acc, acc + n, 0);
        for (auto& slot : sources)
            if (MixSource source = slot.load()) source(acc, n);
        for (int i = 0; i < n; ++i)
            out[i] = int16_t(std::clamp<int32_t>(acc[i], INT16_MIN, INT16_MAX));
        out += n;
        frames -= n;
    }
}

AudioLock::AudioLock() : held_(mix_output_open()) {
    if (held_) host().lock_audio(true);
}

AudioLock::~AudioLock() {
    if (held_) host().lock_audio(false);
}

static const OnReset reset_mixer(mixer_reset);

} // namespace kit
