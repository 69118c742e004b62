// Joining a recorded clip with the player: the ELF section headers name the load image's place
// in the file.
#include "speaker/join.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "kit/worx/voc_read.h"
#include "speaker/block.h"

// Turns a recorded clip into a sound block and puts that block into a copy of the player program.
// clipblock makes an unpacked block; joinclip walks the ELF section table to the load image and
// replaces what lies from its byte 10 on. Both report failure by an empty vector. Test clipblock's
// result before passing it on: joinclip accepts an empty block and would just zero the room.
std::vector<uint8_t> clipblock(const std::vector<uint8_t>& voc) {
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    if (!kit::read_voc(voc, samples, rate)) return {};
    for (uint8_t& s : samples)
        s &= 0xFE;
    return makesoundblock(samples, rate, false);
}

// Reads low byte first with no bounds check, so callers check the range beforehand.
static uint64_t field(const std::vector<uint8_t>& f, uint64_t at, int bytes) {
    uint64_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | f[at + uint64_t(k)];
    return v;
}

std::vector<uint8_t> joinclip(const std::vector<uint8_t>& player,
                              const std::vector<uint8_t>& block) {
    // 64 bytes cover the furthest header field read below, the two bytes at 0x3E.
    if (player.size() < 64 ||
        std::memcmp(player.data(),
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        player[5] != 1)
        return {};
    const bool wide = player[4] == 2; // ELF64, else ELF32
    const int word = wide ? 8 : 4;
    const uint64_t shoff = field(player, wide ? 0x28 : 0x20, word);
    const uint64_t shentsize = field(player, wide ? 0x3A : 0x2E, 2);
    const uint64_t shnum = field(player, wide ? 0x3C : 0x30, 2);
    const uint64_t shstrndx = field(player, wide ? 0x3E : 0x32, 2);
    if (shentsize < uint64_t(wide ? 64 : 40) || shstrndx >= shnum || shoff > player.size() ||
        shnum * shentsize > player.size() - shoff)
        return {};
    const auto offset = [&](uint64_t k) {
        return field(player, shoff + k * shentsize + (wide ? 24 : 16), word);
    };
    const auto size = [&](uint64_t k) {
        return field(player, shoff + k * shentsize + (wide ? 32 : 20), word);
    };
    const auto fits = [&](uint64_t k) {
        // Subtracting after the first test avoids a sum that could wrap on a huge offset.
        return offset(k) <= player.size() && size(k) <= player.size() - offset(k);
    };
    if (!fits(shstrndx)) return {};
    const std::string_view names(reinterpret_cast<const char*>(player.data() + offset(shstrndx)),
                                 size(shstrndx));
    // The closing zero is part of the match, so a longer name with the same start is passed over.
    constexpr std::string_view wanted(".tot1sound\0", 11);
    for (uint64_t k = 0; k < shnum; ++k) {
        const uint64_t name = field(player, shoff + k * shentsize, 4);
        if (name >= names.size() || names.substr(name, wanted.size()) != wanted) continue;
        const uint64_t at = offset(k), room = size(k);
        // The minimum of 16 bytes is tested first, so room - 10 cannot wrap and the signature can
        // be read.
        if (!fits(k) || room < 10 + sizeof "SOUND" || block.size() > room - 10 ||
            std::memcmp(player.data() + at + 10, "SOUND\x1A", 6) != 0)
            return {};
        std::vector<uint8_t> joined = player;
        // Clears the whole room first, so a shorter block leaves no tail of the old one.
        std::fill(joined.begin() + long(at) + 10, joined.begin() + long(at + room), 0);
        std::copy(block.begin(), block.end(), joined.begin() + long(at) + 10);
        return joined;
    }
    return {};
}
