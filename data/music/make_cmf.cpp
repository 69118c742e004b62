// Build tool: writes the background tune, "Twinkle, Twinkle, Little Star" (the traditional
// French air "Ah ! vous dirai-je, maman"), as a CMF file: a soft flute-like melody over an
// oom-pah accompaniment of bass and chords, twelve bars of 4/4 that loop seamlessly.
#include "data/music/cmf.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr uint32_t quarter = 48; // ticks
constexpr uint32_t bar = 4 * quarter;

enum Channel : uint8_t { melody, bass, chords };

// Soft flute-organ: gentle modulation, vibrato on the carrier, note held while the key is down.
constexpr data::OplInstrument flute = {0x21, 0x61, 0x2C, 0x00, 0xB4, 0xA4,
                                       0x26, 0x16, 0x00, 0x00, 0x06};
// Round bass: quick attack, slow fall to a low sustain.
constexpr data::OplInstrument round_bass = {0x21, 0x21, 0x1E, 0x03, 0xF4, 0xF3,
                                            0x46, 0x56, 0x00, 0x00, 0x08};
// Soft mallet for the chords: struck, dying away by itself.
constexpr data::OplInstrument mallet = {0x01, 0x01, 0x30, 0x16, 0xF3, 0xF2,
                                        0x44, 0x44, 0x00, 0x00, 0x02};

enum Chord { C, F, G };

// The melody, one quarter note a symbol unless marked as a half note.
struct Step {
    uint8_t key;
    uint32_t length;
};

constexpr uint8_t c5 = 72, d5 = 74, e5 = 76, f5 = 77, g5 = 79, a5 = 81;
constexpr uint32_t q = quarter, h = 2 * quarter;

const std::vector<Step> phrase_a = {
    {c5, q}, {c5, q}, {g5, q}, {g5, q}, {a5, q}, {a5, q}, {g5, h},
    {f5, q}, {f5, q}, {e5, q}, {e5, q}, {d5, q}, {d5, q}, {c5, h},
};
const std::vector<Step> phrase_b = {
    {g5, q}, {g5, q}, {f5, q}, {f5, q}, {e5, q}, {e5, q}, {d5, h},
    {g5, q}, {g5, q}, {f5, q}, {f5, q}, {e5, q}, {e5, q}, {d5, h},
};
// One chord a half bar.
const std::vector<Chord> harmony_a = {C, C, F, C, F, C, G, C};
const std::vector<Chord> harmony_b = {C, F, C, G, C, F, C, G};

void add_melody(data::CmfSong& song, uint32_t& at, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        // a little air between notes, so that repeated notes are heard twice
        song.notes.push_back({at, s.length - quarter / 6, melody, s.key, 110});
        at += s.length;
    }
}

// Oom-pah: the bass on the first beat of each half bar, the chord on the second.
void add_accompaniment(data::CmfSong& song, uint32_t& at, const std::vector<Chord>& progression) {
    for (Chord c : progression) {
        const uint8_t root = c == C ? 48 : c == F ? 41 : 43;
        const std::vector<uint8_t> voicing = c == C   ? std::vector<uint8_t>{60, 64, 67}
                                             : c == F ? std::vector<uint8_t>{60, 65, 69}
                                                      : std::vector<uint8_t>{59, 62, 67};
        song.notes.push_back({at, quarter - quarter / 8, bass, root, 100});
        for (uint8_t k : voicing)
            song.notes.push_back({at + quarter, quarter - quarter / 4, chords, k, 80});
        at += 2 * quarter;
    }
}

data::CmfSong twinkle() {
    data::CmfSong song;
    song.ticks_per_quarter = quarter;
    song.ticks_per_second = 80; // 100 quarter notes a minute
    song.title = "Twinkle, Twinkle, Little Star";
    song.composer = "Traditional";
    song.remarks = "Generated for TOT1";
    song.instruments = {flute, round_bass, mallet};
    song.programs = {0, 1, 2};
    uint32_t m = 0, a = 0;
    for (const auto* part : {&phrase_a, &phrase_b, &phrase_a})
        add_melody(song, m, *part);
    for (const auto* part : {&harmony_a, &harmony_b, &harmony_a})
        add_accompaniment(song, a, *part);
    song.length = 12 * bar;
    if (m != song.length || a != song.length) throw std::logic_error("parts of unequal length");
    return song;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cmf OUT.cmf\n");
        return 2;
    }
    try {
        const std::vector<uint8_t> bytes = data::encode_cmf(twinkle());
        std::ofstream file(argv[1], std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_cmf: %s\n", e.what());
        return 1;
    }
    return 0;
}
