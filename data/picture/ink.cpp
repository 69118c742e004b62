// FreeType lettering and emoji for the generated pictures.
#include "data/picture/ink.h"

#include "data/picture/dither.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace data {

// Draws UTF-8 lettering and colour emoji into an indexed Image through two FreeType faces that the
// constructor opens and the destructor closes. Lettering passes through layout(), which decodes
// the string and turns it into placed one-bit glyph masks with palette colours; the measuring,
// line-breaking and fitting methods use the same layout, so their widths agree with what text()
// paints. Emoji follow another path: the bitmap is copied into a float Rgba, scaled with a box
// filter, dithered into the picture and, if asked, outlined. The faces are shared state: layout()
// sets the lettering size on each call, while the emoji face keeps the bitmap size chosen at
// construction.
struct Ink::Placed {
    int x = 0, y = 0, w = 0, h = 0; // top-left relative to the pen origin on the baseline
    std::vector<uint8_t> mask;      // 1 where the glyph is inked
    uint8_t colour = 0;
};

std::vector<uint32_t> utf8_decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<uint8_t>(s[i]);
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // A byte that starts no sequence, or a lead byte whose sequence would run past the end of
        // the string, is passed on as its own value, so the loop still advances by one.
        // Continuation bytes are not checked.
        if (extra == 0 || i + extra >= s.size()) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. For example C2 AD gives 0x02, then (0x02 << 6) | 0x2D = 0xAD.
        uint32_t cp = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

Ink::Ink(const std::string& lettering_font, const std::string& emoji_font) {
    if (FT_Init_FreeType(&lib_) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(lib_, lettering_font.c_str(), 0, &letters_) != 0)
        throw std::runtime_error("cannot open " + lettering_font);
    // The emoji face must have at least one embedded bitmap size, and the first is selected here
    // for good. Target sizes are reached later by resampling.
    if (FT_New_Face(lib_, emoji_font.c_str(), 0, &emoji_) != 0 || emoji_->num_fixed_sizes < 1 ||
        FT_Select_Size(emoji_, 0) != 0)
        throw std::runtime_error("cannot open " + emoji_font);
}

Ink::~Ink() {
    // The faces belong to the library, which destroys any still open when it shuts down, so they
    // have to be released before it.
    if (emoji_) FT_Done_Face(emoji_);
    if (letters_) FT_Done_Face(letters_);
    FT_Done_FreeType(lib_);
}

// Returns the glyphs relative to a pen starting at 0. `left` is the leftmost outlined pixel, and
// `width` the extent of the ink plus the outline on both sides. With ink from 1 up to but not
// including 41 and an outline of 4, left is -3 and width is 48.
std::vector<Ink::Placed> Ink::layout(const std::string& utf8, const TextStyle& style, int& width,
                                     int& left) {
    FT_Set_Pixel_Sizes(letters_, 0, style.px);
    std::vector<Placed> out;
    long pen = 0; // 26.6
    FT_UInt prev = 0;
    int lo = INT_MAX, hi = INT_MIN;
    size_t letter = 0;
    for (uint32_t cp : utf8_decode(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(letters_, cp);
        if (prev && index && FT_HAS_KERNING(letters_)) {
            FT_Vector k;
            FT_Get_Kerning(letters_, prev, index, FT_KERNING_DEFAULT, &k);
            // Kerning and advances are summed in 1/64 pixel and cut to whole pixels only when a
            // glyph is placed, so rounding does not build up along the line.
            pen += k.x;
        }
        prev = index;
        // A glyph that fails to load is left out: it takes no space and uses up no colour.
        if (FT_Load_Glyph(letters_, index, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = letters_->glyph;
        Placed p;
        p.x = static_cast<int>(pen >> 6) + g->bitmap_left;
        p.y = -g->bitmap_top;
        p.w = static_cast<int>(g->bitmap.width);
        p.h = static_cast<int>(g->bitmap.rows);
        p.mask.resize(size_t(p.w) * p.h);
        // The antialiased coverage is cut at half, since a palette picture has no partly inked
        // pixels. Rows are stepped by pitch, which may differ from the width.
        for (int r = 0; r < p.h; ++r)
            for (int c = 0; c < p.w; ++c)
                p.mask[size_t(r) * p.w + c] = g->bitmap.buffer[r * g->bitmap.pitch + c] >= 128;
        const bool blank = cp == ' ';
        p.colour = style.colours.empty() ? 0 : style.colours[letter % style.colours.size()];
        // Spaces do not use up a colour, so the cycle of colours runs on unbroken from word to
        // word.
        if (!blank) ++letter;
        if (p.w > 0) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x + p.w);
        }
        pen += g->advance.x;
        out.push_back(std::move(p));
    }
    // Without any ink the extent collapses to zero, leaving just the outline margins in the width.
    if (lo > hi) lo = hi = 0;
    left = lo - style.outline;
    width = hi - lo + 2 * style.outline;
    return out;
}

int Ink::text_width(const std::string& utf8, const TextStyle& style) {
    int width = 0, left = 0;
    layout(utf8, style, width, left);
    return width;
}

// Tries each way of breaking the text into at most `lines` lines and measures it with
// text_width(). The number of choices climbs steeply with pieces and lines, so this suits short
// captions.
std::vector<std::string> Ink::balanced_lines(const std::string& utf8, const TextStyle& style,
                                             int lines, int width) {
    // The pieces between the places where a line may end: a space, which a break takes away,
    // and a soft hyphen (U+00AD), which shows as a hyphen at a break and not at all elsewhere.
    const std::string soft_hyphen = "\xC2\xAD";
    std::vector<std::string> pieces;
    std::vector<bool> hyphen_after;
    for (size_t at = 0; at <= utf8.size();) {
        const size_t space = std::min(utf8.find(' ', at), utf8.size());
        const size_t hyphen = std::min(utf8.find(soft_hyphen, at), utf8.size());
        const size_t end = std::min(space, hyphen);
        // Leading, trailing and doubled spaces would give empty pieces, which are dropped here.
        if (end > at) {
            pieces.push_back(utf8.substr(at, end - at));
            // At the end of the string both searches yield utf8.size(), so the second test keeps
            // the last piece from being marked as hyphenated.
            hyphen_after.push_back(end == hyphen && end < utf8.size());
        }
        at = end + (end == hyphen ? soft_hyphen.size() : 1);
    }
    if (pieces.empty()) return {""};
    // Every choice of at most lines - 1 pieces to end a line after, tried in the order of the
    // numbers whose bits they would set, so that of equally good choices the first one wins.
    std::vector<std::vector<size_t>> choices{{}};
    // Each round extends the choices of the previous round, from `from` to `to`, by one later
    // break, so the breaks in a choice ascend. Three pieces and three lines give {}, {0}, {1} and
    // {0,1}; a break after the last piece is never offered.
    for (size_t from = 0, more = 1; more < size_t(std::max(lines, 1)); ++more) {
        const size_t to = choices.size();
        for (size_t c = from; c < to; ++c)
            for (size_t k = choices[c].empty() ? 0 : choices[c].back() + 1; k + 1 < pieces.size();
                 ++k) {
                choices.push_back(choices[c]);
                choices.back().push_back(k);
            }
        from = to;
    }
    // Comparing from the highest break down gives the numeric order: {0,1} stands for 3 and so
    // comes before {2}, which stands for 4, although it was generated later.
    std::sort(choices.begin(), choices.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
    });
    // the fewest lines that fit, else as many as allowed; of those, the narrowest
    std::vector<std::string> best;
    int best_width = INT_MAX;
    bool best_fits = false;
    for (const std::vector<size_t>& breaks : choices) {
        std::vector<std::string> split{pieces[0]};
        for (size_t k = 0, next = 0; k + 1 < pieces.size(); ++k) {
            if (next < breaks.size() && breaks[next] == k) {
                ++next;
                if (hyphen_after[k]) split.back() += '-';
                split.push_back(pieces[k + 1]);
            } else {
                split.back() += (hyphen_after[k] ? "" : " ") + pieces[k + 1];
            }
        }
        int widest = 0;
        for (const std::string& line : split)
            widest = std::max(widest, text_width(line, style));
        const bool fits = widest <= width;
        // A split that fits beats one that does not. Between two that fit, fewer lines win even if
        // wider: at width 100, two lines of 90 beat three of 60. Otherwise the narrower wins, and
        // the strict comparison keeps the earlier of equals.
        const bool better =
            best.empty() || (fits && !best_fits) ||
            (fits == best_fits && (fits && split.size() != best.size() ? split.size() < best.size()
                                                                       : widest < best_width));
        if (better) {
            best_width = widest;
            best_fits = fits;
            best = std::move(split);
        }
    }
    return best;
}

// Lowers the size a pixel at a time until the widest line fits. It stops at 6 without measuring
// that size, so the result can still be too wide; the outline keeps its thickness throughout.
TextStyle Ink::fitted(const std::vector<std::string>& lines, TextStyle style, int width) {
    for (; style.px > 6; --style.px) {
        int widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, text_width(line, style));
        if (widest <= width) break;
    }
    return style;
}

void Ink::text(Image& img, int x, int baseline, const std::string& utf8, const TextStyle& style) {
    int width = 0, left = 0;
    const std::vector<Placed> glyphs = layout(utf8, style, width, left);
    // Cancels the left bearing and outline margin, so the leftmost outlined pixel lands on x.
    const int ox = x - left;
    const int r = style.outline;
    // outlines first, so that no outline covers a neighbouring letter
    if (r > 0) {
        for (const Placed& p : glyphs)
            for (int yy = 0; yy < p.h; ++yy)
                for (int xx = 0; xx < p.w; ++xx) {
                    if (!p.mask[size_t(yy) * p.w + xx]) continue;
                    // Stamps a disc around each inked pixel. The extra + r rounds it out: at r = 1
                    // the limit is 2, which takes in the corners. Image::set drops whatever falls
                    // outside the picture.
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx)
                            if (dx * dx + dy * dy <= r * r + r)
                                img.set(ox + p.x + xx + dx, baseline + p.y + yy + dy,
                                        style.outline_colour);
                }
    }
    for (const Placed& p : glyphs)
        for (int yy = 0; yy < p.h; ++yy)
            for (int xx = 0; xx < p.w; ++xx)
                if (p.mask[size_t(yy) * p.w + xx])
                    img.set(ox + p.x + xx, baseline + p.y + yy, p.colour);
}

void Ink::text_centred(Image& img, int cx, int baseline, const std::string& utf8,
                       const TextStyle& style) {
    text(img, cx - text_width(utf8, style) / 2, baseline, utf8, style);
}

// Centres the inked pixels themselves in both directions, whereas text_centred() centres the
// outlined width and leaves the baseline to the caller.
void Ink::text_ink_centred(Image& img, int cx, int cy, const std::string& utf8,
                           const TextStyle& style) {
    int width = 0, left = 0;
    const std::vector<Placed> glyphs = layout(utf8, style, width, left);
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    for (const Placed& p : glyphs)
        for (int yy = 0; yy < p.h; ++yy)
            for (int xx = 0; xx < p.w; ++xx)
                if (p.mask[size_t(yy) * p.w + xx]) {
                    x0 = std::min(x0, p.x + xx);
                    x1 = std::max(x1, p.x + xx);
                    y0 = std::min(y0, p.y + yy);
                    y1 = std::max(y1, p.y + yy);
                }
    if (x0 > x1) return; // no ink
    // text() puts glyph pixel (x, y) at (pen x − left + x, baseline + y)
    auto half_down = [](int sum) { return static_cast<int>(std::floor(sum / 2.0)); };
    // Rows above the baseline are negative, so halving must round down on both sides of zero. Ink
    // from -14 to -1 sums to -15 and halves to -8; the baseline becomes cy + 8 and the ink spans
    // cy - 6 to cy + 7.
    text(img, cx - half_down(x0 + x1) + left, cy - half_down(y0 + y1), utf8, style);
}

Rgba Ink::emoji_art(uint32_t code) {
    const FT_UInt index = FT_Get_Char_Index(emoji_, code);
    if (index == 0 || FT_Load_Glyph(emoji_, index, FT_LOAD_COLOR) != 0 ||
        emoji_->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        throw std::runtime_error("no colour emoji for U+" + std::to_string(code));
    // This bitmap belongs to the face and is replaced by the next glyph loaded, so the pixels are
    // copied out.
    const FT_Bitmap& bm = emoji_->glyph->bitmap;
    const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
    Rgba src(sw, sh);
    for (int r = 0; r < sh; ++r)
        for (int c = 0; c < sw; ++c) {
            const uint8_t* p = bm.buffer + r * bm.pitch + 4 * c; // premultiplied B, G, R, A
            float* d = src.at(c, r);
            d[0] = p[2] / 255.0f;
            d[1] = p[1] / 255.0f;
            d[2] = p[0] / 255.0f;
            d[3] = p[3] / 255.0f;
        }
    return src;
}

namespace {

// Blends scaled artwork in at (x, y); with an outline colour (0–15), also draws a one-pixel
// line of it on the uncovered pixels next to covered ones (sides and corners).
void place_art(Image& img, const Rgba& art, int x, int y, int outline_colour) {
    blend_dithered(img, art, x, y);
    if (outline_colour < 0) return;
    auto covered = [&](int i, int j) {
        // Uses the same threshold as blend_dithered(), so the outline meets the drawn pixels
        // without a gap.
        return i >= 0 && j >= 0 && i < art.w && j < art.h && art.at(i, j)[3] >= covered_alpha;
    };
    // Starts and ends one pixel beyond the artwork, so that art touching its own border is
    // outlined there too.
    for (int j = -1; j <= art.h; ++j)
        for (int i = -1; i <= art.w; ++i) {
            if (covered(i, j)) continue;
            bool edge = false;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di)
                    edge = edge || covered(i + di, j + dj);
            if (edge) img.set(x + i, y + j, static_cast<uint8_t>(outline_colour));
        }
}

} // namespace

// `size` is the width, and the height follows the bitmap's proportions. Transparent margins are
// scaled along with the art, unlike in emoji_fitted().
void Ink::emoji(Image& img, uint32_t code, int x, int y, int size, int outline_colour) {
    const Rgba src = emoji_art(code);
    const int dh = static_cast<int>(std::lround(double(size) * src.h / src.w));
    place_art(img, resample_box(src, size, dh), x, y, outline_colour);
}

void Ink::emoji_fitted(Image& img, uint32_t code, int x, int y, int w, int h, int outline_colour) {
    const Rgba src = emoji_art(code);
    // the artwork's own extent: rows and columns with any visible ink
    int x0 = src.w, y0 = src.h, x1 = -1, y1 = -1;
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i)
            if (src.at(i, j)[3] >= covered_alpha / 4) {
                x0 = std::min(x0, i), x1 = std::max(x1, i);
                y0 = std::min(y0, j), y1 = std::max(y1, j);
            }
    if (x1 < x0) return;
    Rgba crop(x1 - x0 + 1, y1 - y0 + 1);
    for (int j = 0; j < crop.h; ++j)
        for (int i = 0; i < crop.w; ++i)
            std::copy_n(src.at(x0 + i, y0 + j), 4, crop.at(i, j));
    // The tighter direction sets the scale, and the art is centred in the other. A 120 × 100 crop
    // in a 54 × 62 box scales by 0.45 to 54 × 45 and sits 8 pixels down.
    const double scale = std::min(double(w) / crop.w, double(h) / crop.h);
    // Very thin art could round to nothing, so at least one pixel is kept each way.
    const int dw = std::max(1, static_cast<int>(std::lround(crop.w * scale)));
    const int dh = std::max(1, static_cast<int>(std::lround(crop.h * scale)));
    place_art(img, resample_box(crop, dw, dh), x + (w - dw) / 2, y + (h - dh) / 2, outline_colour);
}

} // namespace data
