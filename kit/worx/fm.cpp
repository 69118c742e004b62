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
#include "kit/worx/tune_clock.h"

namespace kit {

namespace {

constexpr int max_volume = 15; // FM volume register range per side

// A loaded tune, and where rendering stands.
struct Sequence {
    Sequence(const Codecs& c, Tune* t) : clock{c, t} {}
    ~Sequence() { clock.codec.tune_free(clock.tune); }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    TuneClock clock;
};

std::vector<std::unique_ptr<Sequence>> sequences; // every tune loaded, freed by CloseWorx
Sequence* current = nullptr;                      // the tune the mix plays
bool running = false;                             // false while stopped
bool loop_mode = false;
int volume_sum = 2 * max_volume; // left + right volume

uint16_t get16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// The music block read as AdPlug's CMF player reads it (its update(), quirks included): a delay,
// then events each followed by a delay, going back to the start at the end of the data, at an
// end-of-track or at a stop, which end the pass. Each call of the player reads events until a
// delay is not zero, so it would never return from music that comes round to the start again
// without time passing after the end. It looks a note's instrument up by its channel's program
// without a check, and reads a note-off event's two data bytes only where they run past the end
// of the data (elsewhere it leaves them to be read as what follows). Accepted when none of this
// happens in a pass from the start: a looping tune starts each pass afresh.
bool cmf_music_ok(const std::vector<uint8_t>& b, size_t music) {
    const int len = int(b.size() - music);
    const uint8_t* data = b.data() + music;
    int p = 0;
    auto next = [&] { return p < len ? data[p++] : uint8_t(0); };
    auto number = [&] {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t n = next();
            v = v << 7 | (n & 0x7F);
            if (!(n & 0x80)) break;
        }
        return v;
    };
    int patch[16];
    std::fill(std::begin(patch), std::end(patch), -1);
    uint8_t playing[16];
    std::fill(std::begin(playing), std::end(playing), uint8_t(255));
    bool fix[16] = {};
    uint8_t prev = 0;
    bool ended = false; // the pass has come to its end; the call goes on to the next delay
    auto back_to_start = [&] {
        if (ended) return false; // round again with no time passed: the call never returns
        ended = true;
        p = 0;
        return true;
    };
    number(); // the delay read on rewinding, which the first call does not wait for
    // Reading moves on or goes back to the start at each event, except at the very end of the
    // data, where a running status can hold it on the last byte: a pass that ends does so long
    // before this many events, and reading with no time passing for more than two rounds of the
    // data never stops.
    const long limit = 4L * len + 16;
    long still = 0; // events read since time last passed
    for (long step = 0; step < limit; ++step) {
        uint8_t command = next();
        if (!(command & 0x80)) {
            --p; // running status
            command = prev;
        } else {
            prev = command;
        }
        const int channel = command & 0x0F;
        switch (command & 0xF0) {
        case 0x80:
            if (p >= len - 1) return false;
            break;
        case 0x90: {
            if (p > len - 2) break;
            const uint8_t note = data[p++];
            uint8_t velocity = data[p++];
            if (velocity && playing[channel] == note) {
                velocity = 0; // a repeated note is turned off, and on again by its note-off
                fix[channel] = true;
            } else if (!velocity && fix[channel]) {
                velocity = 127;
                fix[channel] = false;
            }
            playing[channel] = velocity ? note : 255;
            if (velocity && !(patch[channel] >= 0 && patch[channel] < 128)) return false;
            break;
        }
        case 0xA0:
        case 0xB0:
        case 0xE0:
            if (p <= len - 2) p += 2;
            break;
        case 0xC0:
            if (p < len) patch[channel] = data[p++];
            break;
        case 0xD0:
            if (p < len) ++p;
            break;
        default: // system messages
            if (command == 0xF0) {
                uint8_t n = 0;
                while (!(n & 0x80) && p < len)
                    n = data[p++];
            } else if (command == 0xF1 || (command == 0xF3 && p < len - 1)) {
                if (p < len) ++p;
            } else if (command == 0xF2 && p < len - 1) {
                p += 2;
            } else if (command == 0xFC || (command == 0xFF && p < len && data[p++] == 0x2F)) {
                if (!back_to_start()) return false;
            }
            break;
        }
        if (p >= len && !back_to_start()) return false;
        if (number() != 0) {
            if (ended) return true;
            still = 0;
        } else if (++still > 2L * len + 2) {
            return false;
        }
    }
    return true; // held on the last byte with time passing at each event: it plays on, silent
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
    // The loader reads the title, composer and remarks that lie before the instruments up to
    // their terminating 0; one that runs to the end of the file leaves its stream failed, and
    // the music is then never read into the player's memory.
    for (size_t field = 14; field <= 18; field += 2) {
        const size_t text = get16(b, field);
        if (text && text < instruments && std::find(b.begin() + long(text), b.end(), 0) == b.end())
            return false;
    }
    return instruments + 16 * count <= b.size() && music < b.size() && cmf_music_ok(b, music);
}

Sequence* find(void* handle) {
    for (auto& s : sequences)
        if (s.get() == handle) return s.get();
    return nullptr;
}

void fm_mix(int32_t* acc, int frames) {
    if (!current || !running) return;
    int16_t buf[256];
    while (frames > 0) {
        const int n = current->clock.render(buf, std::min(frames, int(std::size(buf))), loop_mode);
        if (n == 0) { // a tune played to its end stays silent
            current = nullptr;
            running = false;
            return;
        }
        for (int i = 0; i < n; ++i)
            acc[i] += buf[i] * volume_sum / (2 * max_volume);
        acc += n;
        frames -= n;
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
    s->clock.restart();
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
