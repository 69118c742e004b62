// The FM tune: a Creative Music File checked, then played by the decoders' tune player, rendered
// tick by tick into the mix, with looping, volume, stop and resume.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kit/audio/mixer.h"
#include "kit/dos/dos.h"
#include "kit/host/host.h"
#include "kit/reset.h"
#include "kit/worx/codecs.h"
#include "kit/worx/fm.h"
#include "kit/worx/results.h"

namespace kit {

namespace {

constexpr int max_volume = 15; // FM volume register range per side

// A loaded tune, and where rendering stands.
struct Sequence {
    Sequence(const Codecs& c, Tune* t) : codec(c), tune(t) {}
    ~Sequence() { codec.tune_free(tune); }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    const Codecs& codec;
    Tune* tune;
    int64_t tick_frames_left = 0; // samples still to render before the next player tick
    double tick_fraction = 0.0;   // fractional samples carried from tick to tick
};

std::vector<std::unique_ptr<Sequence>> sequences; // every tune loaded, freed by CloseWorx
Sequence* current = nullptr;                      // the tune the mix plays
bool running = false;                             // false while stopped
bool loop_mode = false;
int volume_sum = 2 * max_volume; // left + right volume

uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Reads a MIDI variable-length number; false when it runs past the end.
bool read_number(const std::vector<uint8_t>& b, size_t& at, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4 && at < b.size(); ++i) {
        const uint8_t byte = b[at++];
        value = value << 7 | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Walks the music block: delay and event pairs that lie wholly inside the file, up to the file's
// end or an end-of-track event, with some time in them (a tune of zero length would spin the
// player for ever). Only channel messages with 7-bit data and meta events are accepted, and a
// note only on a channel that has had a program change: the player looks a note's instrument up
// by its channel's program number without a check.
bool cmf_music_ok(const std::vector<uint8_t>& b, size_t at) {
    uint64_t ticks = 0;
    uint8_t status = 0;
    bool programmed[16] = {};
    while (at < b.size()) {
        uint32_t delay = 0;
        if (!read_number(b, at, delay) || at >= b.size()) return false;
        ticks += delay;
        if (b[at] & 0x80) status = b[at++];
        if (status == 0xFF) {
            uint32_t length = 0;
            if (at >= b.size()) return false;
            const uint8_t type = b[at++];
            if (!read_number(b, at, length) || length > b.size() - at) return false;
            at += length;
            if (type == 0x2F) break; // end of track
            status = 0;
        } else if (status >= 0x80 && status < 0xF0) {
            const size_t data = (status & 0xE0) == 0xC0 ? 1 : 2; // program, pressure: one byte
            if (data > b.size() - at) return false;
            if ((b[at] | (data == 2 ? b[at + 1] : 0)) & 0x80) return false;
            const uint8_t channel = status & 0x0F;
            if ((status & 0xF0) == 0xC0) programmed[channel] = true;
            if ((status & 0xF0) == 0x90 && b[at + 1] != 0 && !programmed[channel]) return false;
            at += data;
        } else {
            return false;
        }
    }
    return ticks > 0;
}

// Checks a Creative Music File before the player sees it: header, instruments and music all
// inside the file, and music the player can step through.
bool cmf_file_ok(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    constexpr size_t header = 38; // through the instrument count
    if (b.size() < header || std::string(b.begin(), b.begin() + 4) != "CTMF") return false;
    const uint16_t version = get16(b, 4);
    if (version != 0x0100 && version != 0x0101) return false;
    const size_t instruments = get16(b, 6), music = get16(b, 8);
    const size_t count = version == 0x0100 ? b[36] : get16(b, 36);
    return instruments + 16 * count <= b.size() && music < b.size() && cmf_music_ok(b, music);
}

// Runs the player for one tick and sets the samples that tick lasts. At the song's end a
// looping tune restarts from its beginning in the same instant; false when playing ends.
bool next_tick(Sequence& s) {
    if (!s.codec.tune_update(s.tune)) {
        if (!loop_mode) return false;
        s.codec.tune_rewind(s.tune);
        if (!s.codec.tune_update(s.tune)) return false;
    }
    const float refresh = s.codec.tune_refresh(s.tune);
    if (!(refresh > 0.0f) || !std::isfinite(refresh)) return false;
    const double frames = double(audio_rate) / refresh + s.tick_fraction;
    s.tick_frames_left = int64_t(frames);
    s.tick_fraction = frames - double(s.tick_frames_left);
    return true;
}

void restart(Sequence& s) {
    s.codec.tune_rewind(s.tune);
    s.tick_frames_left = 0;
    s.tick_fraction = 0.0;
}

Sequence* find(void* handle) {
    for (auto& s : sequences)
        if (s.get() == handle) return s.get();
    return nullptr;
}

void fm_mix(int32_t* acc, int frames) {
    if (!current || !running) return;
    Sequence& s = *current;
    short buf[256];
    while (frames > 0) {
        if (s.tick_frames_left == 0) {
            if (!next_tick(s)) {
                current = nullptr; // a tune played to its end stays silent
                running = false;
                return;
            }
            continue;
        }
        const int n = int(std::min<int64_t>({s.tick_frames_left, frames, int64_t(std::size(buf))}));
        s.codec.tune_render(s.tune, buf, n);
        for (int i = 0; i < n; ++i)
            acc[i] += buf[i] * volume_sum / (2 * max_volume);
        acc += n;
        frames -= n;
        s.tick_frames_left -= n;
    }
}

void fm_stop() {
    AudioLock lock;
    current = nullptr;
    running = false;
}

void fm_reset() {
    current = nullptr;
    running = false;
    loop_mode = false;
    volume_sum = 2 * max_volume;
    sequences.clear();
}
} // namespace

void fm_attach() {
    mix_add_source(fm_mix);
}

void fm_detach() {
    fm_stop();
    mix_remove_source(fm_mix);
}

void fm_free_all() {
    fm_stop();
    sequences.clear();
}

static const OnReset fm_reset_hook(fm_reset);

} // namespace kit

// Loads a tune; null when the file is missing or is no Creative Music File.
void* GetSequence(const char* name) {
    using namespace kit;
    if (!name) return nullptr;
    const std::string path = dos_resolve(name);
    if (path.empty() || !cmf_file_ok(path)) return nullptr;
    const Codecs* decoders = codecs();
    Tune* tune = decoders ? decoders->tune_load(path.c_str(), audio_rate) : nullptr;
    if (!tune) return nullptr;
    sequences.push_back(std::make_unique<Sequence>(*decoders, tune));
    return sequences.back().get();
}

// 1: a tune repeats endlessly; 0: it ends after one pass.
int16_t SetLoopMode(int16_t mode) {
    kit::AudioLock lock;
    kit::loop_mode = mode != 0;
    return kit::result(kit::WorxResult::ok);
}

// Left and right FM volume, 0 to 15 each; the mono output takes their mean.
int16_t SetFMVolume(int16_t left, int16_t right) {
    using namespace kit;
    AudioLock lock;
    volume_sum = std::clamp<int>(left, 0, max_volume) + std::clamp<int>(right, 0, max_volume);
    return result(WorxResult::ok);
}

// Starts a loaded tune from its beginning in the background; null or a foreign pointer is
// refused and changes nothing.
int16_t PlayCMFBlock(void* sequence) {
    using namespace kit;
    Sequence* s = find(sequence);
    if (!s) return result(WorxResult::bad_sequence);
    AudioLock lock;
    restart(*s);
    current = s;
    running = true;
    return result(WorxResult::ok);
}

// Silences the tune, keeping its position and the notes it holds.
int16_t StopSequence() {
    kit::AudioLock lock;
    kit::running = false;
    return kit::result(kit::WorxResult::ok);
}

// Resumes a stopped tune exactly where it stopped.
int16_t ContinueSequence() {
    kit::AudioLock lock;
    if (kit::current) kit::running = true;
    return kit::result(kit::WorxResult::ok);
}
