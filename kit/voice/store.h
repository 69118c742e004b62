// The recorded voice on disk: `voice/<code>/NAME.voc` in the run directory (the user's own
// folder when installed), with the clip program joined from it, `voice/<code>/NAME.exe`. The kit
// finds a clip there before the language's and English's. Every file is written whole or not
// at all: a temporary file, flushed to the disk, then renamed over the old one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/voice/pack.h"

namespace kit::voice {

// The folder of a language's recorded clips (the language's code, empty for English), from the
// run directory: "voice/fr", "voice/en".
inline std::string voice_folder(const std::string& language) {
    return "voice/" + (language.empty() ? std::string("en") : language);
}

// Writes `bytes` to `path` (making its folders), whole or not at all; `executable` makes it a
// program. False with `why`, a sentence, when the old file is kept.
bool save_whole(const std::string& path, const std::vector<uint8_t>& bytes, bool executable,
                std::string& why);

// Keeps a recorded clip and its clip program (none: the built-in program stays in use) in the
// folder.
bool save_clip(const std::string& folder, const std::string& name, const std::vector<uint8_t>& voc,
               const std::vector<uint8_t>& program, std::string& why);

// True when the folder holds a recorded clip of that name.
bool is_recorded(const std::string& folder, const std::string& name);

// Puts the built-in clip back: the recorded clip and its program are removed.
void revert_clip(const std::string& folder, const std::string& name);
void revert_all(const std::string& folder);

// The recorded clips of the folder, for an export.
VoicePack recorded_voice(const std::string& folder, const std::string& language);

// Reads a whole file; false when it cannot be read.
bool read_whole(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace kit::voice
