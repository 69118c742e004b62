// The graphics kit: display, work buffers, picture library, drawing, fonts, text and screen
// transitions, under the operation names the program uses. Every operation returns a 16-bit kit
// code: 0 for success, negative for an error (see the gx_error values).
#pragma once
#include <cstdint>
#include <string_view>

// Kit error codes.
enum : int16_t {
    gxSUCCESS = 0,
    gxERR_DISPLAY = -1,  // display type not available
    gxERR_NOMEM = -2,    // not enough conventional memory
    gxERR_BADARG = -3,   // invalid argument
    gxERR_NOFILE = -4,   // file not found
    gxERR_BADFILE = -5,  // file damaged or of the wrong kind
    gxERR_NOTINLIB = -6, // picture not in the library
    gxERR_NOTOPEN = -7,  // library, font or buffer not open
};

constexpr int16_t gxVGA_12 = 7; // 640×480, 16 colours

// A work buffer: an off-screen picture of one palette index a pixel.
struct GXHEADER {
    int16_t width = 0;
    int16_t height = 0;
    int16_t type = 0;
    uint8_t* pixels = nullptr; // width × height bytes, row by row
};

// An open picture library.
struct GXLIB {
    void* file = nullptr; // kit-owned state
};

// A loaded font with the settings stored in it.
struct TXHEADER {
    void* glyphs = nullptr; // kit-owned glyph data
    int16_t halign = 1;     // 1 left edge at x, 2 centred on x, 4 right edge at x
    int16_t valign = 8;     // 8 top at y, 2 baseline at y, 4 centred on y, 1 bottom at y
    int16_t fg = 15;
    int16_t bg = 0;
};

// Display and modes.
int16_t GXSETDISPLAY(int16_t type); // selects the display; non-zero if none
int16_t GXSETMODE(int16_t mode);    // 1 graphics (screen black), 0 text
int16_t GXGETPAGE();                // the displayed page, always 0

// Work buffers (memory 0 = conventional memory, charged to the budget at 4 bits a pixel).
int16_t GXCREATEVIRTUAL(int16_t memory, GXHEADER* vh, int16_t type, int16_t width, int16_t height);
int16_t GXDESTROYVIRTUAL(GXHEADER* vh);
int16_t GXCLEARVIRTUAL(GXHEADER* vh, int16_t colour);
int16_t GXVIRTUALDISPLAY(GXHEADER* vh, int16_t sx, int16_t sy, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, int16_t page);
int16_t GXDISPLAYVIRTUAL(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t page, GXHEADER* vh,
                         int16_t x, int16_t y);
int16_t GXVIRTUALVIRTUAL(GXHEADER* src, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                         GXHEADER* dst, int16_t x, int16_t y, int16_t op);

// Picture library and PCX pictures.
int16_t GXOPENLIB(int16_t kind, const char* name, GXLIB* lib, uint8_t* cache, int16_t cache_size);
int16_t GXCLOSELIB(GXLIB* lib);
int16_t PCXLIBVIRTUAL(GXLIB* lib, const char* name, GXHEADER* vh, int16_t x, int16_t y);

// Random numbers: GXGETRANDOM(n) gives (n × r) div 32767 for a 15-bit r.
int16_t GXSETRANDOM(int16_t seed);
int16_t GXGETRANDOM(int16_t n);

// Drawing state and shapes. Drawing goes to the screen, or to the active work buffer after
// GRSETVIRTUAL(1).
int16_t GRSETVIRTUAL(int16_t on);
int16_t GRSETACTIVEVIRTUAL(GXHEADER* vh);
int16_t GRSETCOLOR(int16_t colour);
int16_t GRSETFILLSTYLE(int16_t pattern, int16_t colour, int16_t transparent);
int16_t GRSETLINESTYLE(uint16_t pattern, int16_t width);
int16_t GRDRAWRECT(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t mode);
int16_t GRDRAWLINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2); // line colour and style
// A square from (x, y) to (x + side, y + side), modes as for rectangles.
int16_t GRDRAWSQUARE(int16_t x, int16_t y, int16_t side, int16_t mode);
// A circle centred on (x, y): mode 1 outline (line width inward), 2 filled disc, 3 both.
int16_t GRDRAWCIRCLE(int16_t x, int16_t y, int16_t radius, int16_t mode);

// Fonts and text.
int16_t TXFILEFONT(int16_t memory, const char* name, TXHEADER* font);
int16_t TXROMFONT(int16_t memory, int16_t which, TXHEADER* font); // which 2 = the 8×14 set
int16_t TXFREEFONT(TXHEADER* font);
int16_t TXSETFONT(TXHEADER* font);
int16_t TXSETALIGN(int16_t horizontal, int16_t vertical);
int16_t TXSETCOLOR(int16_t foreground, int16_t background);
int16_t TXSETVIEWPORT(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t TXSETVIRTUAL(int16_t on);
int16_t TXSETACTIVEVIRTUAL(GXHEADER* vh);
int16_t TXSETACTIVEPAGE(int16_t page);
int16_t TXPUTSTRING(const char* text, int16_t x, int16_t y);
int16_t TXPUTCHAR(int16_t ch, int16_t x, int16_t y);
int16_t TXWRAPSTRING(const char* text, int16_t* mx, int16_t* my);

// Images (a picture with one transparent colour) and sprites (a movable copy of an image),
// charged to the memory budget like work buffers.
struct FXIMAGE {
    void* data = nullptr; // kit-owned
};
struct FXSPRITE {
    void* data = nullptr; // kit-owned
};
int16_t FXSETKEYCOLOR(int16_t colour); // the transparent colour of images made after this
int16_t FXCREATEIMAGE(FXIMAGE* image, GXHEADER* vh, int16_t memory);
int16_t FXCREATESPRITE(FXSPRITE* sprite, FXIMAGE* image, int16_t memory);
int16_t FXPUTIMAGE(FXIMAGE* image, int16_t x, int16_t y, int16_t page);
// Moves the sprite along the line from (x1, y1) towards (x2, y2), shown at every step-th point
// counted from (x1, y1), the background restored behind it; flags 2 leaves it drawn at the last
// point shown.
int16_t FXFLYSPRITE(FXSPRITE* sprite, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step,
                    int16_t flags);
int16_t FXDESTROYSPRITE(FXSPRITE* sprite);
int16_t FXDESTROYIMAGE(FXIMAGE* image);

// A tone on the PC speaker, on either sound route; returns when it has ended.
int16_t FXPLAYTONE(int16_t frequency, int16_t ms);

// Screen transitions.
int16_t FXSETDELAY(int16_t ms);
int16_t FXSETEFFECT(int16_t effect); // 4 explode, 5 random, 8 spiral, 9 split
int16_t FXSETGRAIN(int16_t cell_width, int16_t cell_height, int16_t step);
int16_t FXVIRTUALDISPLAY(GXHEADER* vh, int16_t sx, int16_t sy, int16_t x1, int16_t y1, int16_t x2,
                         int16_t y2, int16_t direction);

namespace kit {

// Work buffers, images and sprites made and not yet destroyed.
struct GxLive {
    int buffers, images, sprites;
};
GxLive gx_live();

// Text that is not the program's (a recorded clip's words in the chosen language), in UTF-8:
// drawn at (x, y) by the current font's alignment, as TXPUTSTRING draws; its width in pixels.
// Both fail (gxERR_BADARG, −1) when the current font lacks one of its characters.
int16_t put_utf8_text(std::string_view text, int16_t x, int16_t y);
int utf8_text_width(std::string_view text);

} // namespace kit
