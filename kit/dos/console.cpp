// Text output: the program writes code page 437; a UTF-8 terminal gets the same characters in
// UTF-8 (box drawing, accented letters), a code page 437 terminal gets the bytes as they are, and
// any other gets plain ASCII, the box drawn with "+", "-" and "|".
#include "kit/dos/dos.h"

#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/dos/cp437.h"

namespace kit {

enum class Charset { utf8, cp437, ascii };

// The character set of the locale the environment gives for characters (LC_ALL, LC_CTYPE or
// LANG, as the C library resolves them): a locale that does not exist is the plain "C" one. The
// program's own locale is put back afterwards.
static Charset terminal_charset() {
    const std::string before = setlocale(LC_CTYPE, nullptr);
    Charset charset = Charset::ascii;
    if (setlocale(LC_CTYPE, "")) {
        const char* name = nl_langinfo(CODESET);
        if (std::strcmp(name, "UTF-8") == 0)
            charset = Charset::utf8;
        else if (std::strcmp(name, "IBM437") == 0 || std::strcmp(name, "CP437") == 0)
            charset = Charset::cp437;
    }
    setlocale(LC_CTYPE, before.c_str());
    return charset;
}

// A code page 437 byte in ASCII: box-drawing lines as "-" and "|", their corners and crossings
// as "+", any other character beyond ASCII as "?".
static char ascii_of(uint8_t byte) {
    if (byte < 0x80) return char(byte);
    const uint16_t code = cp437_unicode[byte];
    if (code == 0x2500 || code == 0x2550) return '-'; // single and double horizontal
    if (code == 0x2502 || code == 0x2551) return '|'; // single and double vertical
    if (code >= 0x2500 && code <= 0x257F) return '+';
    return '?';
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
    switch (kit::terminal_charset()) {
    case kit::Charset::utf8:
        for (int k = 0; k < n; ++k) {
            uint8_t byte = uint8_t(text[k]);
            bool control = byte < 32 || byte == 127; // line ends stay line ends
            kit::append_utf8(out, control ? byte : kit::cp437_unicode[byte]);
        }
        break;
    case kit::Charset::cp437:
        out.assign(text, size_t(n));
        break;
    case kit::Charset::ascii:
        for (int k = 0; k < n; ++k)
            out += kit::ascii_of(uint8_t(text[k]));
        break;
    }
    std::free(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return n;
}
