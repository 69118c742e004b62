// Text output: the current font and its alignment and colours, where text goes (screen or work
// buffer), the viewport, and strings placed by alignment or word-wrapped in the viewport. A
// string is shown in the chosen language where its catalog translates it and the font has every
// character of the translation.
#include <algorithm>
#include <string>
#include <string_view>

#include "kit/dos/cp437.h"
#include "kit/gx/font.h"
#include "kit/gx/gx_internal.h"
#include "kit/lang/catalog.h"
#include "kit/lang/language.h"
#include "kit/reset.h"

namespace kit::gx {

namespace {

TXHEADER* current = nullptr;      // the font of TXSETFONT
bool to_buffer = false;           // TXSETVIRTUAL(1) sends text to the active buffer
const GXHEADER* active = nullptr; // the buffer named by TXSETACTIVEVIRTUAL
Rect viewport{0, 0, 639, 479};

// What a string is drawn with and where it goes; invalid without a font or a target.
struct Pen {
    const Font* font = nullptr;
    Surface target;
    Rect clip{0, 0, -1, -1}; // viewport inside the target
    uint8_t fg = 0, bg = 0;
    long written = 0;

    bool valid() const { return font && target.valid(); }
};

Pen make_pen() {
    Pen p;
    p.font = font_of(current);
    p.target = to_buffer ? buffer_surface(active) : screen_surface();
    if (!p.valid()) return p;
    p.clip = clip_to(viewport, p.target);
    p.fg = current->fg & 15;
    p.bg = current->bg & 15;
    return p;
}

// Draws one character (a Unicode value) with its cell's top-left at absolute (left, top) and
// returns its advance; a character the font lacks takes no room.
int draw_char(Pen& p, uint32_t c, int left, int top) {
    const Font& f = *p.font;
    const int slot = f.slot_of(c);
    if (slot < 0) return 0;
    const int adv = f.widths[slot];
    const int above = f.rows_above(slot);
    const int x1 = std::max(left, p.clip.x1), x2 = std::min(left + adv - 1, p.clip.x2);
    const int y1 = std::max(top - above, p.clip.y1);
    const int y2 = std::min(top + f.height + f.rows_below(slot) - 1, p.clip.y2);
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = p.target.row(y);
        const bool in_cell = y >= top && y < top + f.height;
        for (int x = x1; x <= x2; ++x) {
            if (f.slot_pixel(slot, x - left, y - top + above))
                row[x] = p.fg;
            else if (in_cell)
                row[x] = p.bg;
        }
    }
    if (x2 >= x1 && y2 >= y1) p.written += long(x2 - x1 + 1) * (y2 - y1 + 1);
    return adv;
}

int char_width(const Font& f, uint32_t c) {
    const int slot = f.slot_of(c);
    return slot < 0 ? 0 : f.widths[slot];
}

int text_width(const Font& f, std::u32string_view s) {
    int w = 0;
    for (uint32_t c : s)
        w += char_width(f, c);
    return w;
}

// The characters a string of the program (code page 437) shows: its translation where the
// chosen language has one that the font can draw whole, else its own.
std::u32string shown_text(const Font& f, std::string_view english) {
    std::u32string out;
    const std::string_view translated = kit::translate(kit::utf8_of_cp437(english));
    for (size_t at = 0; at < translated.size();) {
        const uint32_t c = kit::next_code_point(translated, at);
        if (c != '\n' && f.slot_of(c) < 0) {
            out.clear();
            break;
        }
        out += char32_t(c);
    }
    if (!out.empty()) return out;
    for (unsigned char byte : english)
        out += char32_t(kit::unicode_of_cp437(byte));
    return out;
}

// Draws a run of characters from absolute (left, top).
int draw_run(Pen& p, std::u32string_view s, int left, int top) {
    for (uint32_t c : s)
        left += draw_char(p, c, left, top);
    return left;
}

// Top-left of a string of the given width drawn at viewport point (x, y) by the font's alignment.
void aligned_origin(const TXHEADER& h, const Font& f, int width, int x, int y, int& left,
                    int& top) {
    left = viewport.x1 + x;
    if (h.halign == 2) left -= width / 2;
    if (h.halign == 4) left -= width - 1;
    top = viewport.y1 + y;
    if (h.valign == 2) top -= f.baseline;
    if (h.valign == 4) top -= f.height / 2;
    if (h.valign == 1) top -= f.height - 1;
}

int16_t put_text(std::u32string_view s, int x, int y) {
    Pen p = make_pen();
    if (!p.valid()) return gxERR_NOTOPEN;
    int left, top;
    aligned_origin(*current, *p.font, text_width(*p.font, s), x, y, left, top);
    draw_run(p, s, left, top);
    pace_fill(p.target, p.written);
    return gxSUCCESS;
}

// Places one word (or, for a word wider than the viewport, as much as fits) at (mx, my),
// breaking the line first when it does not fit the rest of it; returns the characters used.
size_t wrap_word(Pen& p, std::u32string_view word, int line_width, int& mx, int& my) {
    const Font& f = *p.font;
    if (mx > 0 && mx + text_width(f, word) > line_width) {
        mx = 0;
        my += f.height;
    }
    size_t n = 0;
    int w = 0;
    while (n < word.size() && (n == 0 || mx + w + char_width(f, word[n]) <= line_width))
        w += char_width(f, word[n++]);
    draw_run(p, word.substr(0, n), viewport.x1 + mx, viewport.y1 + my);
    mx += w;
    return n;
}

} // namespace

static void text_reset() {
    current = nullptr;
    to_buffer = false;
    active = nullptr;
    viewport = {0, 0, 639, 479};
}
static const OnReset text_reset_hook(text_reset);

} // namespace kit::gx

using namespace kit::gx;

// Makes a loaded font the current one.
int16_t TXSETFONT(TXHEADER* font) {
    if (!font_of(font)) return gxERR_NOTOPEN;
    current = font;
    return gxSUCCESS;
}

// Stores the alignment in the current font.
int16_t TXSETALIGN(int16_t horizontal, int16_t vertical) {
    if (!font_of(current)) return gxERR_NOTOPEN;
    current->halign = horizontal;
    current->valign = vertical;
    return gxSUCCESS;
}

// Stores the colours in the current font.
int16_t TXSETCOLOR(int16_t foreground, int16_t background) {
    if (!font_of(current)) return gxERR_NOTOPEN;
    current->fg = foreground;
    current->bg = background;
    return gxSUCCESS;
}

// The text viewport, corners inclusive; text positions are relative to its top-left.
int16_t TXSETVIEWPORT(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    viewport = ordered(x1, y1, x2, y2);
    return gxSUCCESS;
}

// 1: text goes to the active work buffer; 0: to the screen.
int16_t TXSETVIRTUAL(int16_t on) {
    to_buffer = on != 0;
    return gxSUCCESS;
}

// Names the work buffer that text goes to after TXSETVIRTUAL(1).
int16_t TXSETACTIVEVIRTUAL(GXHEADER* vh) {
    if (!buffer_surface(vh).valid()) return gxERR_NOTOPEN;
    active = vh;
    return gxSUCCESS;
}

// The page text goes to on the screen; mode 12h has only page 0.
int16_t TXSETACTIVEPAGE(int16_t page) {
    return page == 0 ? gxSUCCESS : gxERR_BADARG;
}

// Draws a string at (x, y) by the current font's alignment.
int16_t TXPUTSTRING(const char* text, int16_t x, int16_t y) {
    if (!text) return gxERR_BADARG;
    const Font* f = font_of(current);
    if (!f) return gxERR_NOTOPEN;
    return put_text(shown_text(*f, text), x, y);
}

// Draws one character at (x, y) by the current font's alignment.
int16_t TXPUTCHAR(int16_t ch, int16_t x, int16_t y) {
    const char32_t c = kit::unicode_of_cp437(static_cast<uint8_t>(ch));
    return put_text(std::u32string_view(&c, 1), x, y);
}

// Draws the string word-wrapped in the viewport, left and top aligned, from (mx, my) relative to
// the viewport's corner; leaves (mx, my) where the next string continues. A newline breaks the
// line; a blank that does not fit the line is dropped at the break.
int16_t TXWRAPSTRING(const char* text, int16_t* mx, int16_t* my) {
    if (!text || !mx || !my) return gxERR_BADARG;
    Pen p = make_pen();
    if (!p.valid()) return gxERR_NOTOPEN;
    const int line_width = viewport.x2 - viewport.x1 + 1;
    int x = *mx, y = *my;
    const std::u32string shown = shown_text(*p.font, text);
    std::u32string_view s(shown);
    while (!s.empty()) {
        if (s[0] == '\n') {
            x = 0, y += p.font->height;
            s.remove_prefix(1);
        } else if (s[0] == ' ') {
            const int adv = char_width(*p.font, ' ');
            if (x + adv > line_width) {
                x = 0, y += p.font->height;
            } else {
                x = draw_run(p, U" ", viewport.x1 + x, viewport.y1 + y) - viewport.x1;
            }
            s.remove_prefix(1);
        } else {
            const size_t len = std::min(s.find_first_of(U" \n"), s.size());
            s.remove_prefix(wrap_word(p, s.substr(0, len), line_width, x, y));
        }
    }
    *mx = static_cast<int16_t>(x);
    *my = static_cast<int16_t>(y);
    pace_fill(p.target, p.written);
    return gxSUCCESS;
}

namespace {

// The characters of a UTF-8 text in the current font; false when the font lacks one.
bool utf8_in_font(std::string_view text, const kit::gx::Font*& font, std::u32string& out) {
    font = kit::gx::font_of(kit::gx::current);
    if (!font) return false;
    for (size_t at = 0; at < text.size();) {
        const uint32_t c = kit::next_code_point(text, at);
        if (font->slot_of(c) < 0) return false;
        out += char32_t(c);
    }
    return true;
}

} // namespace

int16_t kit::put_utf8_text(std::string_view text, int16_t x, int16_t y) {
    const gx::Font* font = nullptr;
    std::u32string shown;
    if (!utf8_in_font(text, font, shown)) return gxERR_BADARG;
    return gx::put_text(shown, x, y);
}

int kit::utf8_text_width(std::string_view text) {
    const gx::Font* font = nullptr;
    std::u32string shown;
    if (!utf8_in_font(text, font, shown)) return -1;
    return gx::text_width(*font, shown);
}
