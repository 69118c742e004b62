// Build tool: draws the program's icon at one size and writes it as a PNG file with a
// transparent background, for the desktop's icon theme.
#include "data/picture/pictures.h"
#include "kit/video/palette.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

// Writes the picture in the VGA colours as an RGBA PNG; icon_clear pixels are transparent.
bool write_icon(const data::Image& img, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(img.width) * 4);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t v = img.at(x, y);
            const kit::Rgb c = kit::vga_palette[v & 15];
            const bool clear = v == data::icon_clear;
            row[4 * x] = clear ? 0 : c.r;
            row[4 * x + 1] = clear ? 0 : c.g;
            row[4 * x + 2] = clear ? 0 : c.b;
            row[4 * x + 3] = clear ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const int size = argc == 5 ? std::atoi(argv[3]) : 0;
    if (size < 16 || size > 512) {
        std::fprintf(stderr,
                     "usage: make_icon LETTERING.ttf EMOJI.ttf SIZE OUT.png (SIZE 16-512)\n");
        return 2;
    }
    try {
        data::Ink ink(argv[1], argv[2]);
        if (write_icon(data::draw_icon(ink, size), argv[4])) return 0;
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_icon: %s\n", e.what());
    }
    return 1;
}
