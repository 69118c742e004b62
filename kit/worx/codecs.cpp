// The tune decoder: AdPlug's CMF player on the DOSBox OPL emulator. The desktop links Debian's
// AdPlug library; the page's tune renderer builds this file with the same version's sources.
#include "kit/worx/codecs.h"

#include <adplug/cmf.h>
#include <adplug/wemuopl.h>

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

// The CMF player alone: the kit plays Creative Music Files and nothing else.
Tune* tune_load(const char* path, int rate) {
    auto tune = std::make_unique<Tune>(rate);
    static const CProvider_Filesystem provider;
    tune->player.reset(CcmfPlayer::factory(&tune->opl));
    if (!tune->player || !tune->player->load(path, provider)) return nullptr;
    return tune.release();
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

extern "C" const kit::Codecs tot1_codecs = {kit::tune_load,   kit::tune_free,    kit::tune_update,
                                            kit::tune_rewind, kit::tune_refresh, kit::tune_render};
