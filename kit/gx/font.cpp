// Loading and freeing fonts: GFT font files read through the DOS file layer, checked before use,
// and the adapter's 8×14 ROM character set.
#include "kit/gx/font.h"
#include "kit/reset.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "kit/dos/cp437.h"
#include "kit/dos/dos.h"
#include "kit/gx/rom_font.h"

namespace kit::gx {

namespace {

constexpr size_t gft_head = 8; // "GFT1", height, baseline, first, last
constexpr int rom_width = 8;
constexpr int rom_height = 14;
constexpr int rom_baseline = 12; // rows 0–11 of the 8×14 set stand above the baseline
constexpr size_t max_font_file = 4u << 20;

// Every loaded font, so a stale or forged header is refused.
std::map<const Font*, std::unique_ptr<Font>> fonts;

bool read_file(const char* name, std::vector<uint8_t>& out, bool& found) {
    FILE* f = kit::dos_fopen(name, "rb");
    found = f != nullptr;
    if (!f) return false;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && out.size() <= max_font_file)
        out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return out.size() <= max_font_file;
}

// Hands a loaded font to the header, which starts with the default settings.
int16_t adopt(std::unique_ptr<Font> font, TXHEADER* header) {
    *header = TXHEADER{};
    header->glyphs = font.get();
    fonts[font.get()] = std::move(font);
    return gxSUCCESS;
}

constexpr size_t block_head = 8; // tag, uint32 length

uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | p[k];
    return v;
}

// The further characters' block: a count; each character's Unicode value (3 bytes), advance,
// rows above the cell and rows below it; then their glyphs, each as many rows as the cell and
// those together; false, and the font as it was, for a block that does not hold them.
bool parse_further(const uint8_t* d, size_t size, Font& f) {
    constexpr size_t entry = 6;
    if (size < 2) return false;
    const size_t count = le(d, 2);
    if ((size - 2) / entry < count) return false;
    const auto rows = [&](const uint8_t* e) { return size_t(f.height) + e[4] + e[5]; };
    size_t at = 2 + entry * count, glyph_bytes = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* e = d + 2 + entry * k;
        glyph_bytes += rows(e) * ((e[3] + 7) / 8);
    }
    if (size - at < glyph_bytes) return false;
    Font grown = f;
    grown.above.resize(f.widths.size());
    grown.below.resize(f.widths.size());
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* e = d + 2 + entry * k;
        const uint32_t code = le(e, 3);
        if (grown.further.count(code)) return false;
        const size_t bytes = rows(e) * ((e[3] + 7) / 8);
        grown.further[code] = int(grown.widths.size());
        grown.widths.push_back(e[3]);
        grown.above.push_back(e[4]);
        grown.below.push_back(e[5]);
        grown.offsets.push_back(grown.bits.size());
        grown.bits.insert(grown.bits.end(), d + at, d + at + bytes);
        at += bytes;
    }
    f = std::move(grown);
    return true;
}

} // namespace

bool parse_gft(const uint8_t* d, size_t size, Font& out) {
    if (!d || size < gft_head || std::memcmp(d, "GFT1", 4) != 0) return false;
    Font f;
    f.height = d[4];
    f.baseline = d[5];
    f.first = d[6];
    f.last = d[7];
    if (f.height == 0 || f.baseline > f.height || f.first > f.last) return false;
    const size_t count = size_t(f.last - f.first + 1);
    if (size < gft_head + count) return false;
    f.widths.assign(d + gft_head, d + gft_head + count);
    size_t at = gft_head + count, glyph_bytes = 0;
    for (uint8_t w : f.widths) {
        f.offsets.push_back(glyph_bytes);
        glyph_bytes += size_t(f.height) * ((w + 7) / 8);
    }
    if (size - at < glyph_bytes) return false;
    f.bits.assign(d + at, d + at + glyph_bytes);
    at += glyph_bytes;
    // Blocks after the glyphs: a tag, a length and as many bytes; unknown tags are skipped, and
    // a damaged block ends the reading with the glyphs read so far.
    while (size - at >= block_head) {
        const uint32_t length = le(d + at + 4, 4);
        if (length > size - at - block_head) break;
        if (std::memcmp(d + at, "GFTX", 4) == 0 && !parse_further(d + at + block_head, length, f))
            break;
        at += block_head + length;
    }
    out = std::move(f);
    return true;
}

int Font::slot_of(uint32_t code) const {
    const int byte = cp437_byte(code);
    if (byte >= 0 && has(byte)) return byte - first;
    const auto it = further.find(code);
    return it == further.end() ? -1 : it->second;
}

const Font* font_of(const TXHEADER* font) {
    if (!font || !font->glyphs) return nullptr;
    auto* f = static_cast<Font*>(font->glyphs);
    return fonts.count(f) ? f : nullptr;
}

static void font_reset() {
    fonts.clear();
}
static const OnReset font_reset_hook(font_reset);

} // namespace kit::gx

using namespace kit::gx;

// Loads a GFT font file; a missing file gives gxERR_NOFILE, a damaged one gxERR_BADFILE, and
// either leaves the header empty.
int16_t TXFILEFONT(int16_t memory, const char* name, TXHEADER* font) {
    if (!font) return gxERR_BADARG;
    *font = TXHEADER{};
    if (memory != 0 || !name) return gxERR_BADARG;
    std::vector<uint8_t> data;
    bool found = false;
    if (!read_file(name, data, found)) return found ? gxERR_BADFILE : gxERR_NOFILE;
    auto f = std::make_unique<Font>();
    if (!parse_gft(data.data(), data.size(), *f)) return gxERR_BADFILE;
    return adopt(std::move(f), font);
}

// Builds the adapter's 8×14 set (which 2): 256 characters, each cell 8 × 14, and the further
// letters past code page 437.
int16_t TXROMFONT(int16_t memory, int16_t which, TXHEADER* font) {
    if (!font) return gxERR_BADARG;
    *font = TXHEADER{};
    if (memory != 0 || which != 2) return gxERR_BADARG;
    auto f = std::make_unique<Font>();
    f->height = rom_height;
    f->baseline = rom_baseline;
    f->first = 0;
    f->last = 255;
    f->widths.assign(256, rom_width);
    for (size_t c = 0; c < 256; ++c)
        f->offsets.push_back(c * rom_height);
    f->bits.assign(kit::rom_font_8x14, kit::rom_font_8x14 + 256 * rom_height);
    for (size_t k = 0; k < kit::rom_font_further_count; ++k) {
        const kit::RomFurtherGlyph& g = kit::rom_font_further[k];
        f->further[g.code] = int(f->widths.size());
        f->widths.push_back(rom_width);
        f->offsets.push_back(f->bits.size());
        f->bits.insert(f->bits.end(), g.rows, g.rows + rom_height);
    }
    return adopt(std::move(f), font);
}

// Frees a loaded font; the header is left empty.
int16_t TXFREEFONT(TXHEADER* font) {
    const Font* f = font_of(font);
    if (!f) return gxERR_NOTOPEN;
    fonts.erase(f);
    font->glyphs = nullptr;
    return gxSUCCESS;
}
