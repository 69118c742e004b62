// Voice clips: a Creative Voice file decoded, scaled, resampled to the host rate and played once
// in the background.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/audio/mixer.h"
#include "kit/dos/dos.h"
#include "kit/host/host.h"
#include "kit/reset.h"
#include "kit/time/clock.h"
#include "kit/worx/resample.h"
#include "kit/worx/results.h"
#include "kit/worx/voc_read.h"
#include "kit/worx/voice.h"

namespace kit {

namespace {

// The clip being played, at the host rate, and how far the pull has consumed it.
std::vector<int16_t> clip;
size_t clip_pos = 0;
bool attached = false; // the card is open and the voice in the mix

void voice_mix(int32_t* acc, int frames) {
    const size_t n = std::min(size_t(frames), clip.size() - clip_pos);
    const int16_t* src = clip.data() + clip_pos;
    for (size_t i = 0; i < n; ++i)
        acc[i] += src[i];
    clip_pos += n;
}

// Cuts the clip off; its samples are freed outside the audio lock.
void voice_stop() {
    std::vector<int16_t> old;
    {
        AudioLock lock;
        old.swap(clip);
        clip_pos = 0;
    }
}

// The clip's samples at its own rate, each an unsigned 8-bit sample s as (s - 128) * 256, times
// volume/256; false when the file holds no 8-bit mono sound.
bool read_clip(const std::string& path, int volume, std::vector<float>& samples, uint32_t& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    std::vector<uint8_t> raw;
    if (!read_voc(file, raw, rate)) return false;
    const float gain = float(volume) / 256.0f;
    samples.resize(raw.size());
    for (size_t k = 0; k < raw.size(); ++k)
        samples[k] = float((raw[k] - 128) * 256) * gain;
    return true;
}

void voice_reset() {
    clip.clear();
    clip.shrink_to_fit();
    clip_pos = 0;
    attached = false;
}

} // namespace

void voice_attach() {
    attached = true;
    mix_add_source(voice_mix);
}

void voice_detach() {
    voice_stop();
    mix_remove_source(voice_mix);
    attached = false;
}

static const OnReset voice_reset_hook(voice_reset);

} // namespace kit

// Cuts any clip still playing, then decodes the named file and starts it. Volume 255 plays the
// samples unscaled; another value v scales each sample's distance from the mid level by v/256.
int16_t PlayVOCFile(const char* name, int16_t volume) {
    return kit::play_voc_path(name ? kit::dos_resolve(name) : std::string(), volume);
}

int16_t kit::play_voc_path(const std::string& path, int16_t volume) {
    using namespace kit;
    voice_stop();
    if (!attached) return result(WorxResult::no_output);
    if (path.empty()) return result(WorxResult::not_found);
    const int scale = volume == 255 ? 256 : std::clamp<int>(volume, 0, 255);
    std::vector<float> samples;
    uint32_t rate = 0;
    if (!read_clip(path, scale, samples, rate)) return result(WorxResult::bad_file);
    std::vector<int16_t> fresh = resample(samples, int(rate), audio_rate);
    {
        AudioLock lock;
        clip.swap(fresh);
        clip_pos = 0;
    }
    return result(WorxResult::ok);
}

// Non-zero while the pull has samples of the clip left to play. A spinning caller sleeps until
// the clip is due to end at the latest.
int16_t VOCPlaying() {
    size_t left;
    {
        kit::AudioLock lock;
        left = kit::clip.size() - kit::clip_pos;
    }
    if (left)
        kit::idle_poll(kit::now_us() +
                       (uint64_t(left) * 1'000'000 + kit::audio_rate - 1) / kit::audio_rate);
    return left ? 1 : 0;
}
