// A message catalog in the GNU .mo format, read without the C library's gettext (which the
// browser's C library cannot use): the translations of English texts, looked up by the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kit {

class Catalog {
  public:
    // Reads a catalog held in memory; false, and no translations kept, for bytes that are not a
    // whole, consistent catalog. A translation that is not UTF-8, empty, or of plural forms is
    // left out; the header entry too.
    bool parse(const uint8_t* data, size_t size);

    // The translation of `english` in UTF-8; empty when the catalog has none.
    std::string_view find(std::string_view english) const;
    // The same for a text of a context (msgctxt).
    std::string_view find(std::string_view context, std::string_view english) const;

    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

  private:
    std::unordered_map<std::string, std::string> entries_;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool valid_utf8(std::string_view s);

// Decodes the UTF-8 character at s[at] and moves `at` past it; U+FFFD for a malformed one.
uint32_t next_code_point(std::string_view s, size_t& at);

} // namespace kit
