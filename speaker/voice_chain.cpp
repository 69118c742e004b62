// The page's recorder calls into the take-processing chain, the recorded voice's file and the
// program image of a recorded clip: voice_chain.js and .wasm, a module of their own that the page
// loads only when the recorder opens. Each call leaves its bytes in `out` for the page to read.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/voice/clips.h"
#include "kit/voice/pack.h"
#include "kit/voice/take.h"
#include "speaker/block.h"
#include "speaker/join.h"

namespace {

std::vector<uint8_t> out;
std::string text;
kit::voice::VoicePack pack;

const char* keep(std::string_view s) {
    text.assign(s);
    return text.c_str();
}

} // namespace

extern "C" {

// The bytes the last call made.
const uint8_t* voice_out() {
    return out.data();
}
int voice_out_size() {
    return int(out.size());
}

// The clips to record, in the recorder's order, and their English words.
int voice_clip_count() {
    return int(kit::voice::spoken_clips.size());
}
const char* voice_clip_name(int k) {
    return keep(kit::voice::spoken_clips[size_t(k)].name);
}
const char* voice_clip_words(int k) {
    return keep(kit::voice::spoken_clips[size_t(k)].words);
}

// Processes a take of `count` samples at `rate`: its verdict (kit::voice::Verdict), the clip in
// `out` when kept.
int voice_process(const float* samples, int count, int rate) {
    kit::voice::Take take = kit::voice::process_take(samples, size_t(count), rate);
    out = std::move(take.voc);
    return int(take.verdict);
}

const char* voice_sentence(int verdict) {
    return keep(kit::voice::verdict_sentence(kit::voice::Verdict(verdict)));
}

// The program image that plays a recorded clip on the speaker route, in `out` (empty when the
// bytes are no clip).
void voice_image(const uint8_t* voc, int size) {
    const std::vector<uint8_t> clip(voc, voc + size);
    out.clear();
    if (kit::voice::valid_clip(clip)) {
        const std::vector<uint8_t> block = clipblock(clip);
        if (!block.empty()) out = programimage(block, 0);
    }
}

// An export: begun with the language, a clip added at a time, then written into `out`.
void voice_pack_begin(const char* language) {
    pack = {language, {}};
}
void voice_pack_add(const char* name, const uint8_t* voc, int size) {
    pack.clips.push_back({name, std::vector<uint8_t>(voc, voc + size)});
}
void voice_pack_write() {
    out = kit::voice::write_pack(pack);
}

// An import: 1 when the file checks, its clips then read one at a time; else 0, and
// voice_pack_why says why.
int voice_pack_read(const uint8_t* data, int size) {
    std::string why;
    const bool ok = kit::voice::read_pack(data, size_t(size), pack, why);
    keep(why);
    return ok ? 1 : 0;
}
const char* voice_pack_why() {
    return text.c_str();
}
const char* voice_pack_language() {
    return keep(pack.language);
}
int voice_pack_count() {
    return int(pack.clips.size());
}
// The name of clip k; its file in `out`.
const char* voice_pack_clip(int k) {
    out = pack.clips[size_t(k)].voc;
    return keep(pack.clips[size_t(k)].name);
}
}
