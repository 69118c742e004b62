// The .mo reader: a magic number that also tells the byte order, a revision, the number of
// messages and the offsets of two tables of (length, offset) pairs, originals and translations.
// Every offset and length is checked against the file before it is used.
#include "kit/lang/catalog.h"

#include <cstring>

namespace kit {

namespace {

constexpr uint32_t mo_magic = 0x950412de;
constexpr size_t mo_head = 28;

struct Reader {
    const uint8_t* data;
    size_t size;
    bool swap;

    bool word(size_t at, uint32_t& out) const {
        if (at > size || size - at < 4) return false;
        const uint8_t* p = data + at;
        out = swap ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return true;
    }
    // Entry `k` of the string table at `table`: a length and an offset, the string's bytes and
    // its terminating zero inside the file.
    bool string(uint32_t table, uint32_t k, std::string_view& out) const {
        uint32_t length, offset;
        const size_t at = size_t(table) + size_t(k) * 8;
        if (!word(at, length) || !word(at + 4, offset)) return false;
        if (offset > size || size - offset <= length || data[offset + length] != 0) return false;
        out = std::string_view(reinterpret_cast<const char*>(data) + offset, length);
        return true;
    }
};

} // namespace

bool Catalog::parse(const uint8_t* data, size_t size) {
    entries_.clear();
    if (!data || size < mo_head) return false;
    Reader r{data, size, false};
    uint32_t magic, revision, count, originals, translations;
    r.word(0, magic);
    if (magic != mo_magic) {
        r.swap = true;
        r.word(0, magic);
        if (magic != mo_magic) return false;
    }
    r.word(4, revision);
    r.word(8, count);
    r.word(12, originals);
    r.word(16, translations);
    if (revision >> 16 > 1) return false;
    if (count > size / 16) return false; // two table entries of 8 bytes each a message
    std::unordered_map<std::string, std::string> entries;
    for (uint32_t k = 0; k < count; ++k) {
        std::string_view id, text;
        if (!r.string(originals, k, id) || !r.string(translations, k, text)) return false;
        // a context's text is kept as CONTEXT, U+0004, TEXT, the key the .mo gives it
        const bool special = id.empty() || id.find('\0') != id.npos || id.front() == '\x04';
        if (special || text.empty() || text.find('\0') != text.npos || !valid_utf8(text)) continue;
        entries.emplace(std::string(id), std::string(text));
    }
    entries_ = std::move(entries);
    return true;
}

std::string_view Catalog::find(std::string_view english) const {
    const auto it = entries_.find(std::string(english));
    return it == entries_.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view Catalog::find(std::string_view context, std::string_view english) const {
    return find(std::string(context) + '\x04' + std::string(english));
}

uint32_t next_code_point(std::string_view s, size_t& at) {
    constexpr uint32_t bad = 0xFFFD;
    const auto lead = uint8_t(s[at++]);
    if (lead < 0x80) return lead;
    int more;
    uint32_t code, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, code = lead & 0x07, least = 0x10000;
    } else {
        return bad;
    }
    for (int k = 0; k < more; ++k) {
        if (at >= s.size() || (uint8_t(s[at]) & 0xC0) != 0x80) return bad;
        code = code << 6 | (uint8_t(s[at++]) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return bad;
    return code;
}

bool valid_utf8(std::string_view s) {
    size_t at = 0;
    while (at < s.size()) {
        const size_t from = at;
        if (next_code_point(s, at) == 0xFFFD &&
            !(at - from == 3 && std::memcmp(s.data() + from, "\xEF\xBF\xBD", 3) == 0))
            return false;
    }
    return true;
}

} // namespace kit
