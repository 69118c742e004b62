// Text output: the program writes code page 437; a UTF-8 terminal gets the same characters in
// UTF-8 (box drawing, accented letters), any other terminal gets the bytes as they are.
#include "kit/dos/dos.h"

#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/dos/cp437.h"

namespace kit {

// The character set of the locale the environment gives for characters (LC_ALL, LC_CTYPE or
// LANG, as the C library resolves them): a locale that does not exist is the plain "C" one. The
// program's own locale is put back afterwards.
static bool terminal_is_utf8() {
    const std::string before = setlocale(LC_CTYPE, nullptr);
    const bool utf8 = setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    setlocale(LC_CTYPE, before.c_str());
    return utf8;
}

static void append_utf8(std::string& out, uint16_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | (code >> 6 & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace kit

int dos_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    int n = vasprintf(&text, format, args);
    va_end(args);
    if (n < 0) return n;
    std::string out;
    if (kit::terminal_is_utf8()) {
        for (int k = 0; k < n; ++k) {
            uint8_t byte = uint8_t(text[k]);
            bool control = byte < 32 || byte == 127; // line ends stay line ends
            kit::append_utf8(out, control ? byte : kit::cp437_unicode[byte]);
        }
    } else {
        out.assign(text, size_t(n));
    }
    std::free(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return n;
}
