// The decoders: libsndfile for voice clips, AdPlug's CMF player on the DOSBox OPL emulator for
// tunes.
#include "kit/worx/codecs.h"

#include <adplug/adplug.h>
#include <adplug/wemuopl.h>
#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace kit {

// Sets up a mono 16-bit OPL emulator per tune, with the player writing to that chip: tune_update
// advances the song, then tune_render draws the sound of the chip's new state, so callers
// alternate the two. The player keeps a pointer to opl, so opl is declared first and destroyed
// last.
struct Tune {
    explicit Tune(int rate) : opl(rate, true, false) {}
    CWemuopl opl;
    std::unique_ptr<CPlayer> player;
};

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
        // A short read shrinks the clip to the frames actually decoded, so no silent tail is
        // added.
        samples->resize(size_t(std::max<sf_count_t>(got, 0)));
        // Dividing by the channel count turns the sum into an average: volume 128 in stereo gives
        // 0.25, so 1000 and 3000 become 1000.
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

// The CMF player alone: the kit plays Creative Music Files and nothing else.
const CPlayers& cmf_players() {
    static const CPlayers list = [] {
        CPlayers l;
        if (const CPlayerDesc* d = CAdPlug::players.lookup_extension(".cmf")) l.push_back(d);
        return l;
    }();
    return list;
}

Tune* tune_load(const char* path, int rate) {
    auto tune = std::make_unique<Tune>(rate);
    static const CProvider_Filesystem provider;
    // The chip's address must stay fixed from here on, hence the heap object; if no player accepts
    // the file, the unique_ptr frees it.
    tune->player.reset(CAdPlug::factory(path, &tune->opl, cmf_players(), provider));
    return tune->player ? tune.release() : nullptr;
}

void tune_free(Tune* tune) {
    delete tune;
}

bool tune_update(Tune* tune) {
    return tune->player->update();
}

void tune_rewind(Tune* tune) {
    tune->player->rewind(0);
}

float tune_refresh(Tune* tune) {
    return tune->player->getrefresh();
}

void tune_render(Tune* tune, int16_t* out, int frames) {
    tune->opl.update(out, frames);
}

} // namespace

} // namespace kit

// Entries are positional and must follow the field order of Codecs; C linkage keeps the name plain
// for dlsym.
extern "C" const kit::Codecs tot1_codecs = {kit::read_voice,  kit::tune_load,   kit::tune_free,
                                            kit::tune_update, kit::tune_rewind, kit::tune_refresh,
                                            kit::tune_render};
