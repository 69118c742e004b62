// The recorder: its session on disk, its takes through the capture device and its screen, drawn
// by the kit in the 16 colours with the ROM font and the big font.
#include "recorder/recorder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>

#include "kit/dos/dos.h"
#include "kit/gx/gx.h"
#include "kit/host/sdl/sdl_capture.h"
#include "kit/keyboard/keyboard.h"
#include "kit/lang/language.h"
#include "kit/pointer/pointer.h"
#include "kit/voice/clips.h"
#include "kit/voice/pack.h"
#include "kit/voice/store.h"
#include "kit/worx/card.h"
#include "kit/worx/voice.h"
#include "speaker/join.h"

namespace recorder {

using namespace kit::voice;

namespace {

constexpr int capture_rate = 48000;

// A text of the recorder in the chosen language: its translation in the context "recorder", else
// the English text.
std::string tr(std::string_view english) {
    const std::string_view translated = kit::translate("recorder", english);
    return std::string(translated.empty() ? english : translated);
}

// Marks a text for the template that is translated where it is used.
constexpr const char* N_(const char* english) {
    return english;
}

// `pattern` with each "%s" in turn replaced by the next of `values`.
std::string fill(std::string pattern, std::initializer_list<std::string> values) {
    size_t at = 0;
    for (const std::string& v : values) {
        at = pattern.find("%s", at);
        if (at == pattern.npos) break;
        pattern.replace(at, 2, v);
        at += v.size();
    }
    return pattern;
}

// A sentence of the voice store or the pack reader in the chosen language; the one that names
// the system's error keeps that name.
std::string said(const std::string& english) {
    constexpr std::string_view head = "The take could not be saved (",
                               tail = "); the earlier clip is kept.";
    if (english.size() > head.size() + tail.size() && english.starts_with(head) &&
        english.ends_with(tail))
        return fill(tr("The take could not be saved (%s); the earlier clip is kept."),
                    {english.substr(head.size(), english.size() - head.size() - tail.size())});
    return tr(english);
}

std::string clip_name(const Session& s) {
    return std::string(spoken_clips[s.clip].name);
}

// The clip's words in the session's language: its line `NAME<tab>WORDS` of the language's
// clips.tsv, else the English words.
std::string clip_words(const Session& s) {
    const std::string name = clip_name(s);
    const std::string table = kit::dos_resolve_built_in("clips.tsv");
    if (!s.language.empty() && !table.empty() && table.find('/') != table.npos) {
        std::ifstream in(table);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            if (tab != line.npos && line.substr(0, tab) == name) return line.substr(tab + 1);
        }
    }
    return std::string(spoken_clips[s.clip].words);
}

std::vector<uint8_t> program_for(const Session& s, const std::vector<uint8_t>& voc) {
    return s.player.empty() ? std::vector<uint8_t>() : joinclip(s.player, clipblock(voc));
}

} // namespace

Session open_session() {
    Session s;
    s.language = kit::language();
    s.folder = voice_folder(s.language);
    read_whole(kit::dos_resolve_built_in("player.exe"), s.player);
    return s;
}

bool keep(Session& s, const std::string& name, const std::vector<uint8_t>& voc) {
    std::string why;
    if (!save_clip(s.folder, name, voc, program_for(s, voc), why)) {
        s.message = said(why);
        return false;
    }
    return true;
}

void rejoin(Session& s) {
    for (const ClipWords& c : spoken_clips) {
        const std::string name(c.name);
        std::vector<uint8_t> voc, program;
        if (!is_recorded(s.folder, name) || !read_whole(s.folder + "/" + name + ".voc", voc))
            continue;
        const std::vector<uint8_t> joined = program_for(s, voc);
        read_whole(s.folder + "/" + name + ".exe", program);
        std::string why;
        if (!joined.empty() && joined != program)
            save_whole(s.folder + "/" + name + ".exe", joined, true, why);
    }
}

void rejoin_all(Session& s) {
    std::error_code error;
    for (const auto& dir : std::filesystem::directory_iterator("voice", error)) {
        if (!dir.is_directory()) continue;
        s.folder = "voice/" + dir.path().filename().string();
        rejoin(s);
    }
    s.folder = voice_folder(s.language);
}

Verdict record(Session& s, const std::function<void(double)>& level) {
    using kit::sdl_capture::Opened;
    const Opened opened = kit::sdl_capture::open(capture_rate);
    if (opened != Opened::ok) {
        const Verdict v =
            opened == Opened::refused ? Verdict::permission_refused : Verdict::no_microphone;
        s.message = tr(verdict_sentence(v));
        return v;
    }
    // Speech has begun once a 10 ms frame stands 15 dB over the quietest so far and above
    // −45 dBFS; the take ends 0.7 s after the last such frame, at 4 s, or on a key.
    std::vector<float> take;
    float chunk[4800];
    const size_t frame = capture_rate / 100, longest = size_t(clip_seconds * capture_rate);
    double quietest = 1;
    size_t analysed = 0, last_speech = 0, told = 0;
    double loudest = 0; // of the frames since the level was last told
    bool speaking = false;
    int empty = 0;
    while (take.size() < longest) {
        const size_t n = kit::sdl_capture::take(chunk, std::size(chunk), 30);
        empty = n ? 0 : empty + 1;
        if (empty > 70) break; // 2 s and no sample: the device gives nothing
        take.insert(take.end(), chunk, chunk + n);
        for (; analysed + frame <= take.size(); analysed += frame) {
            double sum = 0;
            for (size_t i = analysed; i < analysed + frame; ++i)
                sum += double(take[i]) * take[i];
            const double rms = std::sqrt(sum / double(frame));
            quietest = std::min(quietest, std::max(rms, 1e-5));
            loudest = std::max(loudest, rms);
            if (rms > 0.0056 && rms > quietest * 5.6) {
                speaking = true;
                last_speech = analysed;
            }
        }
        if (level && analysed >= told + capture_rate / 10) {
            // on a scale of dB from −60 to 0
            level(std::clamp(1 + std::log10(std::max(loudest, 1e-6)) / 3, 0.0, 1.0));
            told = analysed;
            loudest = 0;
        }
        if (speaking && analysed > last_speech + capture_rate * 7 / 10) break;
        if (kbhit()) {
            getch();
            break;
        }
    }
    kit::sdl_capture::close();
    if (take.empty()) {
        s.message = tr(verdict_sentence(Verdict::no_microphone));
        return Verdict::no_microphone;
    }
    take.resize(std::min(take.size(), longest));
    const Take t = process_take(take.data(), take.size(), capture_rate);
    s.message = tr(verdict_sentence(t.verdict));
    if (t.verdict == Verdict::kept && !keep(s, clip_name(s), t.voc)) return Verdict::not_saved;
    return t.verdict;
}

bool export_voice(Session& s, const std::string& path) {
    const VoicePack pack = recorded_voice(s.folder, s.language);
    if (pack.clips.empty()) {
        s.message = tr("Nothing is recorded in this language yet.");
        return false;
    }
    std::string why;
    if (!save_whole(path, write_pack(pack), false, why)) {
        s.message = said(why);
        return false;
    }
    // TRANSLATORS: the number of clips, then the file's name
    const std::string saved = tr("Saved %s recorded clips to %s.");
    s.message = fill(saved, {std::to_string(pack.clips.size()), path});
    return true;
}

bool import_voice(Session& s, const std::string& path) {
    std::vector<uint8_t> file;
    if (!read_whole(path, file)) {
        s.message = fill(tr("The file %s cannot be read."), {path});
        return false;
    }
    VoicePack pack;
    std::string why;
    if (!read_pack(file.data(), file.size(), pack, why)) {
        s.message = fill(tr("%s Nothing was changed."), {said(why)});
        return false;
    }
    const std::string folder = voice_folder(pack.language == "en" ? "" : pack.language);
    for (const RecordedClip& c : pack.clips) {
        if (!save_clip(folder, c.name, c.voc, program_for(s, c.voc), why)) {
            s.message = said(why);
            return false;
        }
    }
    // TRANSLATORS: the number of clips, then the language's code ("fr", "pt_BR")
    const std::string took = tr("Took %s recorded clips for the language %s.");
    s.message = fill(took, {std::to_string(pack.clips.size()), pack.language});
    return true;
}

// --- the screen -----------------------------------------------------------------------------

namespace {

struct Button {
    int16_t x1, y1, x2, y2;
    char key;
    const char* label;
};

// The buttons under the record button, and the record button's own square.
constexpr Button buttons[] = {
    // TRANSLATORS: the buttons' labels, at most 13 characters ("Play back" 15)
    {8, 360, 124, 410, 'B', N_("< Back")},      {132, 360, 248, 410, 'H', N_("Built-in")},
    {256, 360, 384, 410, 'P', N_("Play back")}, {392, 360, 508, 410, 'U', N_("Undo")},
    {516, 360, 632, 410, 'N', N_("Next >")},
};
constexpr Button record_button{250, 190, 390, 330, 'R', N_("Record")};

struct Fonts {
    TXHEADER rom{}, big{};
};
Fonts fonts;

void text(TXHEADER& font, int fg, int bg, const std::string& s, int x, int y, int align) {
    TXSETFONT(&font);
    TXSETCOLOR(int16_t(fg), int16_t(bg));
    TXSETALIGN(int16_t(align), 2);
    if (kit::put_utf8_text(s, int16_t(x), int16_t(y)) != 0)
        TXPUTSTRING(s.c_str(), int16_t(x), int16_t(y));
}

void box(const Button& b, int fill, int ink) {
    GRSETFILLSTYLE(0, int16_t(fill), 0);
    GRDRAWRECT(b.x1, b.y1, b.x2, b.y2, 3);
    GRSETCOLOR(int16_t(ink));
    GRDRAWRECT(b.x1, b.y1, b.x2, b.y2, 1);
}

// The loudness the microphone hears, as a green bar under the record button.
void draw_level(double level) {
    GRSETFILLSTYLE(0, 7, 0);
    GRDRAWRECT(200, 336, 440, 346, 3);
    GRSETFILLSTYLE(0, 2, 0);
    GRDRAWRECT(200, 336, int16_t(200 + level * 240), 346, 3);
}

// The message under the buttons: one line, or two, broken at a space, when one is too wide.
void message(const std::string& m) {
    TXSETFONT(&fonts.rom);
    size_t cut = m.npos;
    if (kit::utf8_text_width(m) > 624)
        for (size_t at = m.find(' '); at != m.npos; at = m.find(' ', at + 1))
            if (kit::utf8_text_width(m.substr(0, at)) <= 624) cut = at;
    if (cut == m.npos) {
        text(fonts.rom, 4, 15, m, 320, 436, 2);
    } else {
        text(fonts.rom, 4, 15, m.substr(0, cut), 320, 428, 2);
        text(fonts.rom, 4, 15, m.substr(cut + 1), 320, 446, 2);
    }
}

void draw(const Session& s, bool recording) {
    GRSETFILLSTYLE(0, 15, 0);
    GRDRAWRECT(0, 0, 639, 479, 3);
    GRSETFILLSTYLE(0, 1, 0);
    GRDRAWRECT(0, 0, 639, 39, 3);
    text(fonts.rom, 15, 1, tr("Record your own voice"), 16, 25, 1);
    // TRANSLATORS: the clip shown and the number of clips, as in "3 of 29"
    const std::string of = tr("%s of %s");
    text(fonts.rom, 15, 1,
         fill(of, {std::to_string(s.clip + 1), std::to_string(spoken_clips.size())}), 624, 25, 4);
    // the words, in the big font where they fit, else the ROM font
    GRSETFILLSTYLE(0, 14, 0);
    GRDRAWRECT(8, 52, 631, 150, 3);
    const std::string words = clip_words(s);
    TXSETFONT(&fonts.big);
    const int width = kit::utf8_text_width(words);
    if (width > 0 && width < 600)
        text(fonts.big, 0, 14, words, 320, 112, 2);
    else
        text(fonts.rom, 0, 14, words, 320, 106, 2);
    const bool recorded = is_recorded(s.folder, clip_name(s));
    text(fonts.rom, recorded ? 2 : 8, 15,
         recorded ? tr("Your own recording is used.") : tr("The built-in voice is used."), 320, 175,
         2);
    // the record button: a red circle, light while it listens
    GRSETFILLSTYLE(0, int16_t(recording ? 12 : 4), 0);
    GRDRAWCIRCLE(320, 260, 62, 3);
    // TRANSLATORS: in the round record button while it listens, at most 13 characters
    text(fonts.rom, 15, recording ? 12 : 4, recording ? tr("Listening") : tr(record_button.label),
         320, 265, 2);
    for (const Button& b : buttons) {
        const bool off = (b.key == 'P' || b.key == 'U') && !recorded;
        box(b, off ? 7 : 9, 1);
        text(fonts.rom, off ? 8 : 15, off ? 7 : 9, tr(b.label), (b.x1 + b.x2) / 2,
             (b.y1 + b.y2) / 2 + 5, 2);
    }
    message(s.message);
    const std::string keys =
        // TRANSLATORS: the keys' line at the foot of the recorder, at most 78 characters; the
        // letters R, H, P, U and A stay as they are
        tr("Keys: R or Space record, H built-in, P play back, U undo, A undo all, Esc done");
    text(fonts.rom, 8, 15, keys, 320, 466, 2);
}

void play(const std::string& path) {
    if (path.empty() || kit::play_voc_path(path, 255) != 0) return;
    while (VOCPlaying()) {
        if (kbhit()) {
            getch();
            break;
        }
    }
    PlayVOCFile(nullptr, 255); // cuts the clip where a key stopped it
}

} // namespace

int recorder_main(int argc, char** argv) {
    Session s = open_session();
    if (argc == 3 &&
        (std::string_view(argv[1]) == "--export" || std::string_view(argv[1]) == "--import")) {
        const bool ok = std::string_view(argv[1]) == "--export" ? export_voice(s, argv[2])
                                                                : import_voice(s, argv[2]);
        std::printf("%s\n", s.message.c_str());
        return ok ? 0 : 1;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--rejoin") {
        rejoin_all(s);
        return 0;
    }
    if (argc != 1) {
        std::printf("usage: record [--export FILE | --import FILE | --rejoin]\n");
        return 2;
    }
    rejoin(s);
    TXROMFONT(0, 2, &fonts.rom);
    TXFILEFONT(0, "hed44.gft", &fonts.big);
    if (GXSETDISPLAY(7) != 0) {
        std::printf("%s\n",
                    tr("The recorder needs a window, and none can be opened here.").c_str());
        return 1;
    }
    GXSETMODE(1);
    StartWorx();
    DSPReset();
    std::vector<kit::Choice> choices;
    for (const Button& b : buttons)
        choices.push_back({b.x1, b.y1, b.x2, b.y2, b.key});
    choices.push_back(
        {record_button.x1, record_button.y1, record_button.x2, record_button.y2, 'R'});
    kit::pointer_choices(choices);
    s.message = tr("Press Record and say the words; it stops by itself.");
    bool undo_all = false;
    for (;;) {
        draw(s, false);
        int key = getch();
        if (key == 0 || key == 0xE0) {
            const int scan = getch();
            key = scan == 0x4B ? 'B' : scan == 0x4D ? 'N' : 0;
        }
        key = std::toupper(key);
        const bool confirming = undo_all;
        undo_all = false;
        const std::string name = clip_name(s);
        if (key == 27) break;
        if (key == 'R' || key == ' ') {
            s.message = tr("Listening... say the words now.");
            draw(s, true);
            if (record(s, draw_level) == Verdict::kept) play(s.folder + "/" + name + ".voc");
        } else if (key == 'H') {
            play(kit::dos_resolve_built_in((name + ".voc").c_str()));
        } else if (key == 'P' && is_recorded(s.folder, name)) {
            play(s.folder + "/" + name + ".voc");
        } else if (key == 'U') {
            revert_clip(s.folder, name);
            s.message = tr("The built-in clip is back.");
        } else if (key == 'A' && confirming) {
            revert_all(s.folder);
            s.message = tr("Every recording of this language is removed.");
        } else if (key == 'A') {
            undo_all = true;
            s.message = tr("Press A again to remove every recording of this language.");
        } else if (key == 'N' || key == '\r') {
            s.clip = (s.clip + 1) % spoken_clips.size();
            s.message.clear();
        } else if (key == 'B') {
            s.clip = (s.clip + spoken_clips.size() - 1) % spoken_clips.size();
            s.message.clear();
        }
    }
    kit::pointer_choices({});
    DSPClose();
    CloseWorx();
    GXSETMODE(0);
    TXFREEFONT(&fonts.big);
    TXFREEFONT(&fonts.rom);
    return 0;
}

} // namespace recorder
