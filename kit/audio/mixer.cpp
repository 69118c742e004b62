// The host's audio pull: every source added, summed and clipped; the output's users; the mix
// drained on the program's clock while the output takes no sound.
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

// An output that has pulled nothing this long on the program's clock has stopped taking sound
// (suspended, refused, its device stalled): longer than any output's gap between two pulls.
constexpr uint64_t stall_us = 500'000;

int output_users = 0; // holds on the host audio output (card, speaker, …)

std::atomic<uint64_t> heard_us{0}; // the clock up to which the host's last pull plays at least
uint64_t drained_us = 0;           // the clock up to which the mix has been drained

void mixer_reset() {
    output_users = 0;
    for (auto& slot : sources)
        slot.store(nullptr);
    heard_us.store(0);
    drained_us = 0;
}

void mix(int16_t* out, int frames) {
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

uint64_t frames_at(uint64_t us) {
    return us * audio_rate / 1'000'000;
}

} // namespace

bool mix_acquire() {
    if (output_users == 0) {
        const uint64_t now = host().now_us();
        heard_us.store(now);
        drained_us = now;
        if (!host().open_audio(audio_mix)) return false;
    }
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
    mix(out, frames);
    heard_us.store(host().now_us() + uint64_t(frames) * 1'000'000 / audio_rate);
}

void mix_drain() {
    if (output_users == 0) return;
    const uint64_t now = host().now_us();
    const uint64_t heard = heard_us.load();
    if (now < heard + stall_us) return;
    // from the end of the last pull at first: what the output kept ahead of that is lost
    const uint64_t from = std::max(heard, drained_us);
    AudioLock lock;
    int16_t scratch[chunk];
    for (uint64_t left = frames_at(now) - frames_at(from); left > 0;) {
        const int n = int(std::min<uint64_t>(left, chunk));
        mix(scratch, n);
        left -= uint64_t(n);
    }
    drained_us = now;
}

AudioLock::AudioLock() : held_(mix_output_open()) {
    if (held_) host().lock_audio(true);
}

AudioLock::~AudioLock() {
    if (held_) host().lock_audio(false);
}

static const OnReset reset_mixer(mixer_reset);

} // namespace kit
