// A recorded voice in one file, to carry it to another device (data/FORMATS.md, "Recorded voice
// `*.tot1voice`"): a manifest naming the language, a directory, the clips, a checksum. Plain
// computation, for every host.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kit::voice {

struct RecordedClip {
    std::string name;         // a name of spoken_clips
    std::vector<uint8_t> voc; // the clip file
};

struct VoicePack {
    std::string language; // a language's folder name, "en" for English
    std::vector<RecordedClip> clips;
};

// The file holding `pack`.
std::vector<uint8_t> write_pack(const VoicePack& pack);

// Reads a file written by write_pack. On any fault (damaged, truncated, a clip that is not a
// clip of ours, an unknown or repeated name) returns false with `why`, a sentence for the
// person importing it, and leaves `pack` empty.
bool read_pack(const uint8_t* data, size_t size, VoicePack& pack, std::string& why);

// True when `voc` is a clip as the recorders write them: 8-bit mono at clip_rate, at most
// clip_seconds long.
bool valid_clip(const std::vector<uint8_t>& voc);

// True when `code` can name a language's folder: "en", "fr", "pt_BR".
bool valid_language(const std::string& code);

// CRC-32 (as zlib computes it) of `size` bytes.
uint32_t crc32(const uint8_t* data, size_t size);

} // namespace kit::voice
