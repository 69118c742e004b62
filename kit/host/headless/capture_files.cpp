// Writing what the headless host captured: the screen as PNG, the audio as WAV.
#include "kit/host/headless/headless.h"

#include "kit/host/host.h"
#include "kit/video/palette.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace headless {

// Turns the harness's captured state into files: screen indices pass through the VGA palette into
// RGB rows for libpng, and the samples go out behind a WAV header written field by field, low byte
// first. Both savers overwrite the path and return false when it cannot be opened or the closing
// flush fails.
bool save_png(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failed creations, since it stays null when png is null.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kit::screen_width, kit::screen_height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(kit::screen_width * 3);
    for (int y = 0; y < kit::screen_height; ++y) {
        for (int x = 0; x < kit::screen_width; ++x) {
            kit::Rgb c = kit::vga_palette[pixel(x, y) & 15];
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Shifting out the low byte first fixes the byte order on any machine: 36 becomes 24 00 00 00 in
// hex.
static void put32(FILE* f, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        std::fputc(int(v >> (8 * k) & 0xFF), f);
}

static void put16(FILE* f, uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}

bool save_wav(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::vector<int16_t>& pcm = audio();
    uint32_t bytes = uint32_t(pcm.size() * 2);
    std::fputs("RIFF", f);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header, then the samples. 100 samples give 200 bytes, so 236.
    put32(f, 36 + bytes);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, kit::audio_rate);
    put32(f, kit::audio_rate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, bytes);
    for (int16_t s : pcm)
        put16(f, uint16_t(s));
    return std::fclose(f) == 0;
}

} // namespace headless
