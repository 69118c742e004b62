// The decoders: libsndfile for voice clips, the card's tune player (tune_adplug.cpp) for tunes.
#include "kit/worx/codecs.h"

#include <sndfile.h>

#include <algorithm>

namespace kit {

namespace {

bool read_voice(const char* path, int volume, std::vector<float>* samples, int* rate) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file) return false;
    const bool usable = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_VOC && info.channels > 0 &&
                        info.samplerate > 0 && info.frames > 0;
    if (usable) {
        // libsndfile maps an unsigned 8-bit sample s to (s - 128) * 256.
        std::vector<short> raw(size_t(info.frames) * size_t(info.channels));
        const sf_count_t got = sf_readf_short(file, raw.data(), info.frames);
        samples->resize(size_t(std::max<sf_count_t>(got, 0)));
        const float gain = float(volume) / (256.0f * float(info.channels));
        for (size_t f = 0; f < samples->size(); ++f) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c)
                sum += raw[f * size_t(info.channels) + c];
            (*samples)[f] = sum * gain;
        }
        *rate = info.samplerate;
    }
    sf_close(file);
    return usable && !samples->empty();
}

} // namespace

} // namespace kit

namespace adplug = kit::adplug;
extern "C" const kit::Codecs tot1_codecs = {
    kit::read_voice,     adplug::tune_load,    adplug::tune_free,  adplug::tune_update,
    adplug::tune_rewind, adplug::tune_refresh, adplug::tune_render};
