// Creative Music File (CMF 1.01) writer: OPL2 instruments and a MIDI-like event stream.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace data {

// One OPL2 voice: the register values of its modulator and carrier (16 bytes in the file).
struct OplInstrument {
    uint8_t mod_char, car_char;       // 0x20: tremolo, vibrato, sustain, KSR, multiplier
    uint8_t mod_level, car_level;     // 0x40: key scaling, total level (attenuation)
    uint8_t mod_attack, car_attack;   // 0x60: attack and decay rates
    uint8_t mod_sustain, car_sustain; // 0x80: sustain level and release rate
    uint8_t mod_wave, car_wave;       // 0xE0: waveform
    uint8_t feedback;                 // 0xC0: feedback and connection
};

struct CmfNote {
    uint32_t start;  // ticks
    uint32_t length; // ticks
    uint8_t channel; // MIDI channel 0–15
    uint8_t key;     // MIDI note number
    uint8_t velocity;
};

struct CmfSong {
    uint16_t ticks_per_quarter = 48;
    uint16_t ticks_per_second = 80;
    std::string title, composer, remarks;
    std::vector<OplInstrument> instruments;
    std::vector<uint8_t> programs; // instrument of MIDI channel 0, 1, … (set at tick 0)
    std::vector<CmfNote> notes;
    uint32_t length = 0; // ticks; the end-of-track mark, where a looping player restarts
};

// Encodes the song. Note-offs are written as note-on with velocity 0 (status 0x9n), ordered
// before the note-ons of the same tick. Throws if a note outlasts the song's length.
std::vector<uint8_t> encode_cmf(const CmfSong& song);

} // namespace data
