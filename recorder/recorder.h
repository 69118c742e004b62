// The recorder of a family's own voice: for each spoken clip its words, the built-in clip to
// hear, one button to record (it stops after silence, at most 4 s), play back, redo, next; the
// takes kept in the user's folder for the chosen language, exported and imported as one file.
// It runs in TOT1's window on the kit, a program of its own beside TOT1.EXE.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/voice/take.h"

namespace recorder {

struct Session {
    std::string language;        // the chosen language's code, empty for English
    std::string folder;          // its recorded clips' folder
    std::vector<uint8_t> player; // player.exe, which recorded clips are joined with
    size_t clip = 0;             // the clip shown, an index of kit::voice::spoken_clips
    std::string message;         // the sentence under the buttons
};

// A session for the chosen language, in the run directory (the current directory).
Session open_session();

// Records a take of the clip shown through the capture device, processes it and keeps it when
// the chain does; the message says what became of it. While it listens, `level` is told the
// loudness heard (0 silence … 1 full scale) every tenth of a second.
kit::voice::Verdict record(Session& s, const std::function<void(double)>& level = {});

// Keeps a processed take as the clip's recording, with its clip program joined anew.
bool keep(Session& s, const std::string& name, const std::vector<uint8_t>& voc);

// Joins again every recorded clip of the session's language whose program is missing or not
// the one player.exe now makes; rejoin_all does so for every language's recorded clips.
void rejoin(Session& s);
void rejoin_all(Session& s);

// The recorded voice of the session's language to one file, and one such file to its language;
// an import checks the whole file before it changes anything. The message says how it went.
bool export_voice(Session& s, const std::string& path);
bool import_voice(Session& s, const std::string& path);

// The recorder's window; `--export FILE` and `--import FILE` do that alone and end, and so does
// `--rejoin` (rejoin_all, after player.exe changed).
int recorder_main(int argc, char** argv);

} // namespace recorder
