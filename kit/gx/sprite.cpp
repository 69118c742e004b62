// Images (a picture with one transparent colour, kept with its mask) and sprites (a movable copy
// of an image with room to save what it covers), their memory charged to the budget, and the
// flight of a sprite along a line on the screen.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "kit/gx/gx_internal.h"
#include "kit/mem/budget.h"
#include "kit/reset.h"
#include "kit/time/clock.h"

namespace kit::gx {

namespace {

// A picture and its mask, one byte a pixel each; mask 1 where the picture is drawn.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px, mask;
};

struct ImageRecord {
    Picture pic;
    uint32_t bytes = 0;
};

struct SpriteRecord {
    Picture pic;
    std::vector<uint8_t> under; // the screen under the sprite where it was last shown
    uint32_t bytes = 0;
};

std::map<void*, std::unique_ptr<ImageRecord>> images; // keyed by the handle given out
std::map<void*, std::unique_ptr<SpriteRecord>> sprites;
uint8_t key_colour = 0;

// Conventional memory of an image: 4 bits a pixel for the picture and 1 bit a pixel for the mask.
uint32_t image_bytes(int w, int h) {
    return planar_bytes(w, h) + uint32_t((w + 7) / 8) * h;
}

ImageRecord* image_of(const FXIMAGE* image) {
    if (!image || !image->data) return nullptr;
    auto it = images.find(image->data);
    return it == images.end() ? nullptr : it->second.get();
}

SpriteRecord* sprite_of(const FXSPRITE* sprite) {
    if (!sprite || !sprite->data) return nullptr;
    auto it = sprites.find(sprite->data);
    return it == sprites.end() ? nullptr : it->second.get();
}

// Draws the picture's opaque pixels with its top-left at (x, y), clipped to the surface; returns
// the area of the clipped rectangle, which the old card writes whole through its bit mask.
long put_masked(const Surface& s, const Picture& p, int x, int y) {
    const Rect r = clip_to({x, y, x + p.w - 1, y + p.h - 1}, s);
    if (r.empty()) return 0;
    for (int sy = r.y1; sy <= r.y2; ++sy) {
        uint8_t* row = s.row(sy);
        const size_t at = size_t(sy - y) * p.w;
        for (int sx = r.x1; sx <= r.x2; ++sx)
            if (p.mask[at + (sx - x)]) row[sx] = p.px[at + (sx - x)];
    }
    return r.area();
}

Surface under_surface(SpriteRecord& sp) {
    return {sp.under.data(), sp.pic.w, sp.pic.h, false};
}

} // namespace

static void sprite_reset() {
    images.clear();
    sprites.clear();
    key_colour = 0;
}
static const OnReset sprite_reset_hook(sprite_reset);

} // namespace kit::gx

using namespace kit::gx;

// Pixels of this colour are left out of images made from now on.
int16_t FXSETKEYCOLOR(int16_t colour) {
    if (colour < 0 || colour > 15) return gxERR_BADARG;
    key_colour = uint8_t(colour);
    return gxSUCCESS;
}

// Copies a work buffer into a new image with its mask (the key colour transparent).
int16_t FXCREATEIMAGE(FXIMAGE* image, GXHEADER* vh, int16_t memory) {
    if (!image) return gxERR_BADARG;
    image->data = nullptr;
    if (memory != 0) return gxERR_BADARG;
    const Surface src = buffer_surface(vh);
    if (!src.valid()) return gxERR_NOTOPEN;
    const uint32_t bytes = image_bytes(src.w, src.h);
    if (!kit::budget_take(bytes)) return gxERR_NOMEM;
    auto rec = std::make_unique<ImageRecord>();
    rec->pic.w = src.w, rec->pic.h = src.h;
    rec->pic.px.assign(src.px, src.px + size_t(src.w) * src.h);
    rec->pic.mask.resize(rec->pic.px.size());
    for (size_t i = 0; i < rec->pic.px.size(); ++i)
        rec->pic.mask[i] = rec->pic.px[i] != key_colour;
    rec->bytes = bytes;
    image->data = rec.get();
    images[rec.get()] = std::move(rec);
    return gxSUCCESS;
}

// Makes a sprite of an image: its own copy of the picture and mask, and a save area as large.
int16_t FXCREATESPRITE(FXSPRITE* sprite, FXIMAGE* image, int16_t memory) {
    if (!sprite) return gxERR_BADARG;
    sprite->data = nullptr;
    if (memory != 0) return gxERR_BADARG;
    const ImageRecord* img = image_of(image);
    if (!img) return gxERR_NOTOPEN;
    const uint32_t bytes =
        image_bytes(img->pic.w, img->pic.h) + kit::planar_bytes(img->pic.w, img->pic.h);
    if (!kit::budget_take(bytes)) return gxERR_NOMEM;
    auto rec = std::make_unique<SpriteRecord>();
    rec->pic = img->pic;
    rec->under.resize(rec->pic.px.size());
    rec->bytes = bytes;
    sprite->data = rec.get();
    sprites[rec.get()] = std::move(rec);
    return gxSUCCESS;
}

// Draws the image on the screen with its top-left at (x, y); transparent pixels keep the screen.
int16_t FXPUTIMAGE(FXIMAGE* image, int16_t x, int16_t y, int16_t page) {
    const ImageRecord* img = image_of(image);
    if (!img) return gxERR_NOTOPEN;
    if (page != 0) return gxERR_BADARG;
    const Surface screen = screen_surface();
    pace_copy(screen, put_masked(screen, img->pic, x, y));
    return gxSUCCESS;
}

// Shows the sprite at every step-th point of the line from (x1, y1) to (x2, y2), counted from
// (x1, y1), putting back what it covered at each move and pausing for the effect delay after
// each showing. Flags 2 leave it drawn at the last point shown; otherwise that place is restored.
int16_t FXFLYSPRITE(FXSPRITE* sprite, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t step,
                    int16_t flags) {
    SpriteRecord* sp = sprite_of(sprite);
    if (!sp) return gxERR_NOTOPEN;
    if (step < 1) return gxERR_BADARG;
    const Surface screen = screen_surface();
    const Surface under = under_surface(*sp);
    const int w = sp->pic.w, h = sp->pic.h;
    bool shown = false;
    int at_x = 0, at_y = 0, index = 0;
    bresenham_walk(x1, y1, x2, y2, [&](int x, int y) {
        if (index++ % step != 0) return;
        long written = 0;
        if (shown) written += copy_block(under, 0, 0, screen, at_x, at_y, w, h);
        copy_block(screen, x, y, under, 0, 0, w, h);
        written += put_masked(screen, sp->pic, x, y);
        shown = true, at_x = x, at_y = y;
        pace_copy(screen, written);
        if (fx_delay_ms() > 0) kit::sleep_ms(fx_delay_ms());
    });
    if (!(flags & 2)) pace_copy(screen, copy_block(under, 0, 0, screen, at_x, at_y, w, h));
    return gxSUCCESS;
}

// Frees a sprite and gives its memory back; the handle is emptied.
int16_t FXDESTROYSPRITE(FXSPRITE* sprite) {
    if (!sprite_of(sprite)) return gxERR_NOTOPEN;
    auto it = sprites.find(sprite->data);
    kit::budget_give(it->second->bytes);
    sprites.erase(it);
    sprite->data = nullptr;
    return gxSUCCESS;
}

// Frees an image and gives its memory back; sprites made from it keep their own copy.
int16_t FXDESTROYIMAGE(FXIMAGE* image) {
    if (!image_of(image)) return gxERR_NOTOPEN;
    auto it = images.find(image->data);
    kit::budget_give(it->second->bytes);
    images.erase(it);
    image->data = nullptr;
    return gxSUCCESS;
}
