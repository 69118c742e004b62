// The recorded voice's file: written whole, read only when every part of it checks.
#include "kit/voice/pack.h"

#include <array>
#include <cstring>
#include <set>
#include <string_view>

#include "kit/voice/clips.h"
#include "kit/voice/take.h"
#include "kit/worx/voc_read.h"

namespace kit::voice {

namespace {

constexpr char magic[8] = {'T', 'O', 'T', '1', 'V', 'O', 'X', '\x1A'};
constexpr uint16_t version = 1;
constexpr size_t name_size = 8, entry_size = name_size + 8, manifest_limit = 1024;

// Appends the low `bytes` bytes of v, lowest first: 0x0102 in two bytes is stored as 02 01. Higher
// bytes of v are dropped.
void put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        b.push_back(uint8_t(v >> (8 * k)));
}

// Reverses put by starting at the highest byte. It checks no bounds, so callers first make sure
// that `bytes` bytes exist at p.
uint32_t get(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | p[k];
    return v;
}

// The manifest's value for `key` ("key value" lines); empty when it has none.
std::string manifest_value(std::string_view text, std::string_view key) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The line must be longer than the key, which keeps the index of the space in range.
        // "language en" gives "en", while a longer word that starts with the key does not match.
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ' ')
            return std::string(line.substr(key.size() + 1));
        if (end == text.npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

} // namespace

// The common reflected CRC-32, a byte at a time; the table is built once, at the first call.
uint32_t crc32(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool valid_clip(const std::vector<uint8_t>& voc) {
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    // The integer division gives 12048, and the clip's rate must equal it exactly.
    return read_voc(voc, samples, rate) && rate == 1000000 / (256 - 173) &&
           samples.size() <= clip_samples;
}

bool valid_language(const std::string& code) {
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    size_t n = 0;
    while (n < code.size() && lower(code[n]))
        ++n;
    // n counts the leading lowercase letters. "en" and "fil" end there and pass; "pt_BR" has n = 2
    // and passes with size 5 = n + 3.
    if (n < 2 || n > 3) return false;
    if (n == code.size()) return true;
    return code.size() == n + 3 && code[n] == '_' && upper(code[n + 1]) && upper(code[n + 2]);
}

// Layout: magic, version, manifest size, manifest, clip count, one 16-byte entry per clip (name,
// size, checksum), the clips' bytes, then a checksum of everything before it.
std::vector<uint8_t> write_pack(const VoicePack& pack) {
    std::vector<uint8_t> f(std::begin(magic), std::end(magic));
    const std::string manifest = "language " + pack.language + "\n";
    put(f, version, 2);
    put(f, uint32_t(manifest.size()), 2);
    f.insert(f.end(), manifest.begin(), manifest.end());
    put(f, uint32_t(pack.clips.size()), 2);
    for (const RecordedClip& c : pack.clips) {
        char name[name_size] = {};
        std::memcpy(name, c.name.data(), std::min(c.name.size(), name_size));
        f.insert(f.end(), name, name + name_size);
        put(f, uint32_t(c.voc.size()), 4);
        put(f, crc32(c.voc.data(), c.voc.size()), 4);
    }
    // Entries store no offsets, so the clips must follow in the same order as their entries.
    for (const RecordedClip& c : pack.clips)
        f.insert(f.end(), c.voc.begin(), c.voc.end());
    put(f, crc32(f.data(), f.size()), 4);
    return f;
}

// On failure the pack is left empty and `why` holds a sentence to show; on success `why` is not
// touched.
bool read_pack(const uint8_t* data, size_t size, VoicePack& pack, std::string& why) {
    pack = {};
    const auto fail = [&](const char* sentence) {
        pack = {};
        why = sentence;
        return false;
    };
    // Twelve bytes at least, so the version and the manifest size can be read below.
    if (size < sizeof magic + 4 || std::memcmp(data, magic, sizeof magic) != 0)
        return fail("This is not a file of a recorded TOT1 voice.");
    // Checked before the checksum, so that a file of another version gets this message and not the
    // one about damage.
    if (get(data + 8, 2) != version)
        return fail("This recorded voice was saved by a newer TOT1; update TOT1 to use it.");
    if (size < sizeof magic + 8 || crc32(data, size - 4) != get(data + size - 4, 4))
        return fail("The file of the recorded voice is damaged or incomplete.");
    const size_t body = size - 4; // the checksum held; now the parts must fit each other
    const size_t manifest_size = get(data + 10, 2);
    size_t at = 12;
    // The 2 extra bytes are the clip count that follows the manifest.
    if (manifest_size > manifest_limit || at + manifest_size + 2 > body)
        return fail("The file of the recorded voice is damaged or incomplete.");
    const std::string_view manifest(reinterpret_cast<const char*>(data + at), manifest_size);
    pack.language = manifest_value(manifest, "language");
    // A manifest without a language line gives an empty string, which fails here too.
    if (!valid_language(pack.language))
        return fail("The recorded voice names no language TOT1 can use.");
    at += manifest_size;
    const size_t count = get(data + at, 2);
    at += 2;
    // This bound also keeps the multiplication below small.
    if (count == 0 || count > spoken_clips.size())
        return fail("The recorded voice holds no clips TOT1 can use.");
    if (at + count * entry_size > body)
        return fail("The file of the recorded voice is damaged or incomplete.");
    // With the manifest "language en\n" (12 bytes) and two clips, the entries start at 26 and the
    // clips' bytes at 26 + 32 = 58.
    size_t clip_at = at + count * entry_size;
    std::set<std::string> seen;
    std::vector<RecordedClip> clips;
    for (size_t k = 0; k < count; ++k, at += entry_size) {
        const char* raw = reinterpret_cast<const char*>(data + at);
        // A name that fills all 8 bytes has no terminating zero, hence the bounded length.
        const std::string name(raw, strnlen(raw, name_size));
        const size_t clip_size = get(data + at + name_size, 4);
        // Each known name may appear once; a repeated one is refused with the same sentence.
        if (!find_clip(name) || !seen.insert(name).second)
            return fail("The recorded voice holds a clip TOT1 does not know.");
        // clip_at never exceeds body here, so the subtraction cannot wrap, whereas clip_at +
        // clip_size could where size_t has 32 bits.
        if (clip_size > body - clip_at)
            return fail("The file of the recorded voice is damaged or incomplete.");
        RecordedClip c{name, std::vector<uint8_t>(data + clip_at, data + clip_at + clip_size)};
        if (crc32(c.voc.data(), c.voc.size()) != get(data + at + name_size + 4, 4))
            return fail("The file of the recorded voice is damaged or incomplete.");
        if (!valid_clip(c.voc))
            return fail("The recorded voice holds a clip that is not a TOT1 voice clip.");
        clips.push_back(std::move(c));
        clip_at += clip_size;
    }
    // The clips must end exactly where the final checksum begins; spare bytes between them are
    // refused.
    if (clip_at != body) return fail("The file of the recorded voice is damaged or incomplete.");
    pack.clips = std::move(clips);
    return true;
}

} // namespace kit::voice
