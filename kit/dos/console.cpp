// Text output: the program writes code page 437; a UTF-8 terminal gets the same characters in
// UTF-8 (box drawing, accented letters), a code page 437 terminal gets the bytes as they are, and
// any other gets plain ASCII, the box drawn with "+", "-" and "|". A text the chosen language
// translates is shown translated where the terminal's character set holds every character of
// the translation; elsewhere the program's own.
#include "kit/dos/dos.h"

#include <langinfo.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/dos/cp437.h"
#include "kit/lang/catalog.h"
#include "kit/lang/language.h"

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

// The conversions of a printf format in order ("%d", "%5.2s"), "%%" left out.
static std::string conversions(std::string_view format) {
    std::string out;
    for (size_t k = 0; k < format.size(); ++k) {
        if (format[k] != '%') continue;
        const size_t end = format.find_first_of("diouxXeEfFgGaAcspn%", k + 1);
        if (end == format.npos) return out + "%?";
        if (format[end] != '%') out += format.substr(k, end - k + 1);
        k = end;
    }
    return out;
}

// A line of a framed notice: a vertical bar, 74 characters, a vertical bar and a line end.
constexpr size_t frame_inside = 74;
static bool is_framed(std::string_view line) {
    return line.size() == frame_inside + 3 && line.front() == '\xB3' &&
           line.substr(frame_inside + 1) == "\xB3\n";
}

// The characters a format the program prints stands for, translated: a framed line's text (its
// blanks left out) framed again with its indent, blanks up to its width and one before the
// frame at least; any other text whole, with the same conversions. Empty where the chosen
// language has no translation that fits.
static std::u32string translated_format(std::string_view format) {
    std::string_view english = format;
    size_t indent = 0;
    const bool framed = is_framed(format);
    if (framed) {
        english = format.substr(1, frame_inside);
        indent = english.find_first_not_of(' ');
        if (indent == english.npos) return {};
        english = english.substr(indent, english.find_last_not_of(' ') + 1 - indent);
    }
    const std::string_view translation = translate(utf8_of_cp437(english));
    if (translation.empty()) return {};
    std::u32string text;
    for (size_t at = 0; at < translation.size();)
        text += char32_t(next_code_point(translation, at));
    if (!framed) {
        const bool same = conversions(translation) == conversions(english);
        return same ? text : std::u32string();
    }
    if (indent + text.size() + 1 > frame_inside || conversions(translation) != "") return {};
    std::u32string line(1, char32_t(cp437_unicode[0xB3]));
    line.append(indent, U' ');
    line += text;
    line.append(frame_inside - indent - text.size(), U' ');
    line += char32_t(cp437_unicode[0xB3]);
    line += U'\n';
    return line;
}

// Characters in the terminal's character set; false where one of them has no place in it.
static bool encode(std::u32string_view text, Charset charset, std::string& out) {
    out.clear();
    for (uint32_t code : text) {
        const int byte = cp437_byte(code);
        switch (charset) {
        case Charset::utf8:
            append_utf8(out, code);
            break;
        case Charset::cp437:
            if (byte < 0) return false;
            out += char(byte);
            break;
        case Charset::ascii:
            if (code >= 0x80 && (byte < 0 || (code < 0x2500 || code > 0x257F))) return false;
            out += code < 0x80 ? char(code) : ascii_of(uint8_t(byte));
            break;
        }
    }
    return true;
}

} // namespace kit

int dos_printf(const char* format, ...) {
    const kit::Charset charset = kit::terminal_charset();
    // The translation, where the terminal can show it, is formatted in UTF-8 and shown in the
    // terminal's set; the program's own text is code page 437.
    const std::u32string translated = kit::translated_format(format);
    std::string in_terminal, utf8_format;
    const bool translate = !translated.empty() && kit::encode(translated, charset, in_terminal);
    if (translate) kit::encode(translated, kit::Charset::utf8, utf8_format);
    va_list args;
    va_start(args, format);
    char* text = nullptr;
    int n = vasprintf(&text, translate ? utf8_format.c_str() : format, args);
    va_end(args);
    if (n < 0) return n;
    std::string out;
    if (translate) {
        std::u32string formatted;
        for (size_t at = 0; at < size_t(n);)
            formatted += char32_t(kit::next_code_point(std::string_view(text, size_t(n)), at));
        kit::encode(formatted, charset, out);
    } else if (charset == kit::Charset::cp437) {
        out.assign(text, size_t(n));
    } else {
        for (int k = 0; k < n; ++k) {
            const uint8_t byte = uint8_t(text[k]);
            if (charset == kit::Charset::utf8)
                kit::append_utf8(out, kit::unicode_of_cp437(byte));
            else
                out += kit::ascii_of(byte);
        }
    }
    std::free(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return n;
}
