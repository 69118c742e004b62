// Lettering (DejaVu Sans Bold) and colour emoji (Noto Color Emoji) drawn into indexed pictures
// through FreeType: text crisp and thresholded, emoji scaled and dithered to the 16 colours.
#pragma once
#include "data/picture/dither.h"
#include "data/picture/image.h"

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace data {

struct TextStyle {
    int px = 24;                  // font size in pixels (em height)
    std::vector<uint8_t> colours; // letter colours, used in turn; one entry for a plain colour
    int outline = 0;              // outline width in pixels, 0 for none
    uint8_t outline_colour = 0;
};

class Ink {
  public:
    // Opens the lettering and emoji fonts; throws if either cannot be opened.
    Ink(const std::string& lettering_font, const std::string& emoji_font);
    ~Ink();
    Ink(const Ink&) = delete;
    Ink& operator=(const Ink&) = delete;

    // Width in pixels of the text's ink plus outline, as text() would draw it.
    int text_width(const std::string& utf8, const TextStyle& style);
    // Draws text with its left edge at x and its baseline at y.
    void text(Image& img, int x, int baseline, const std::string& utf8, const TextStyle& style);
    // The text broken at its spaces and soft hyphens into the fewest lines, at most `lines`,
    // none wider than `width`, the widest as narrow as can be; where no such lines exist, into
    // the lines whose widest is the narrowest.
    std::vector<std::string> balanced_lines(const std::string& utf8, const TextStyle& style,
                                            int lines, int width);
    // The style at the largest size, at most its own, at which each line is at most `width`
    // pixels wide (outline counted); never smaller than 6 pixels.
    TextStyle fitted(const std::vector<std::string>& lines, TextStyle style, int width);
    // Draws text centred on cx with its baseline at y.
    void text_centred(Image& img, int cx, int baseline, const std::string& utf8,
                      const TextStyle& style);
    // Draws text so that the middle of its ink (outline not counted) falls on (cx, cy), or
    // half a pixel right of or below it where the ink is an even number of pixels across.
    void text_ink_centred(Image& img, int cx, int cy, const std::string& utf8,
                          const TextStyle& style);
    // Draws one emoji scaled to `size` pixels wide with its top-left corner at (x, y), blended
    // over what the picture holds there and reduced to the 16 colours; with an outline colour
    // (0–15), also a one-pixel line of it around the emoji's shape.
    void emoji(Image& img, uint32_t code, int x, int y, int size, int outline_colour = -1);
    // Draws one emoji as large as fits the box (x, y, w × h) and centred in it, measured by
    // the emoji's own artwork rather than its glyph cell; outline as for emoji().
    void emoji_fitted(Image& img, uint32_t code, int x, int y, int w, int h,
                      int outline_colour = -1);

  private:
    // The emoji's colour artwork at the font's own size.
    Rgba emoji_art(uint32_t code);
    struct Placed;
    std::vector<Placed> layout(const std::string& utf8, const TextStyle& style, int& width,
                               int& left);

    FT_LibraryRec_* lib_ = nullptr;
    FT_FaceRec_* letters_ = nullptr;
    FT_FaceRec_* emoji_ = nullptr;
};

// Decodes UTF-8 into code points (malformed bytes are taken as Latin-1).
std::vector<uint32_t> utf8_decode(const std::string& s);

} // namespace data
