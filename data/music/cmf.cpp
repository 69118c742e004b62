// Creative Music File writer: header, tag strings, instrument block, music block.
#include "data/music/cmf.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace data {

namespace {

// Builds the whole CMF file in one growing byte vector. A zeroed header goes in first, then the
// tag strings, instrument records and event stream are appended. Each header offset is the
// vector's size just before its block is added, so the order of appends and put16 calls matters.
// Notes and program changes become absolute-tick events, which are sorted and then written as
// delta times.
constexpr size_t header_size = 0x28;
constexpr size_t instrument_size = 16;

// Overwrites two bytes in place, low byte first, so `out` must already reach past `at + 1`. Taking
// size_t lets an oversized offset or count throw instead of wrapping.
void put16(std::vector<uint8_t>& out, size_t at, size_t v) {
    if (v > 0xFFFF) throw std::runtime_error("CMF field does not fit 16 bits");
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// MIDI variable-length number: 7 bits a byte, high bit set on all but the last.
void put_varlen(std::vector<uint8_t>& out, uint32_t v) {
    // 32 bits in groups of 7 need at most five bytes.
    uint8_t bytes[5];
    int n = 0;
    // The body runs once even for 0, which still needs one byte.
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    // Groups were collected lowest first, so they go out backwards: 192 splits into 0x40 and 1 and
    // is written 0x81 0x40.
    while (n > 1)
        out.push_back(static_cast<uint8_t>(bytes[--n] | 0x80));
    out.push_back(bytes[0]);
}

// Appends a NUL-terminated tag string and returns its offset, or 0 for none.
size_t put_tag(std::vector<uint8_t>& out, const std::string& s) {
    // 0 cannot be a real tag offset, because the header occupies the start of the file.
    if (s.empty()) return 0;
    const size_t at = out.size();
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    return at;
}

// Holds an absolute tick; only the first `size` entries of `bytes` are written.
struct Event {
    uint32_t tick;
    int order; // program changes, then note-offs, then note-ons
    uint8_t bytes[3];
    int size;
};

} // namespace

std::vector<uint8_t> encode_cmf(const CmfSong& song) {
    std::vector<uint8_t> out(header_size, 0);
    out[0] = 'C';
    out[1] = 'T';
    out[2] = 'M';
    out[3] = 'F';
    put16(out, 0x04, 0x0101); // version 1.01
    put16(out, 0x0A, song.ticks_per_quarter);
    put16(out, 0x0C, song.ticks_per_second);
    put16(out, 0x0E, put_tag(out, song.title));
    put16(out, 0x10, put_tag(out, song.composer));
    put16(out, 0x12, put_tag(out, song.remarks));
    put16(out, 0x24, song.instruments.size());
    // basic tempo, in quarter notes a minute
    put16(out, 0x26, 60u * song.ticks_per_second / song.ticks_per_quarter);

    put16(out, 0x06, out.size());
    for (const OplInstrument& i : song.instruments) {
        const uint8_t regs[instrument_size] = {i.mod_char,
                                               i.car_char,
                                               i.mod_level,
                                               i.car_level,
                                               i.mod_attack,
                                               i.car_attack,
                                               i.mod_sustain,
                                               i.car_sustain,
                                               i.mod_wave,
                                               i.car_wave,
                                               i.feedback,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0};
        out.insert(out.end(), regs, regs + instrument_size);
    }

    std::vector<Event> events;
    for (size_t ch = 0; ch < song.programs.size(); ++ch) {
        if (song.programs[ch] >= song.instruments.size())
            throw std::runtime_error("program without an instrument");
        events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), song.programs[ch], 0}, 2});
    }
    for (const CmfNote& n : song.notes) {
        // Velocity 0 would read as a note-off, and a zero-length note would have its off sorted
        // ahead of its own on.
        if (n.channel > 15 || n.key > 127 || n.velocity == 0 || n.velocity > 127 || n.length == 0)
            throw std::runtime_error("bad note");
        if (n.start + n.length > song.length) throw std::runtime_error("note outlasts the song");
        // One flag byte per channel, 0x14 to 0x23, ending just before the instrument count.
        out[0x14 + n.channel] = 1; // channel in use
        const auto status = static_cast<uint8_t>(0x90 | n.channel);
        events.push_back({n.start, 2, {status, n.key, n.velocity}, 3});
        events.push_back({n.start + n.length, 1, {status, n.key, 0}, 3});
    }
    // Deltas below are unsigned, so ticks must not decrease. The stable sort keeps insertion order
    // among equals, such as the notes of a chord.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });

    put16(out, 0x08, out.size());
    uint32_t now = 0;
    for (const Event& e : events) {
        put_varlen(out, e.tick - now);
        now = e.tick;
        out.insert(out.end(), e.bytes, e.bytes + e.size);
    }
    // Pads with silence up to the song's length; the check on each note's end keeps this
    // subtraction from going below zero.
    put_varlen(out, song.length - now);
    out.push_back(0xFF); // meta event: end of track
    out.push_back(0x2F);
    out.push_back(0x00);
    return out;
}

} // namespace data
