// Build tool: draws the program's icon at one size and writes it as a PNG file with a
// transparent background, for the desktop's icon theme; or draws it at the window icon's sizes
// and writes them as a C++ source of the kit's window icon (kit/host/window_icon.h).
#include "data/picture/pictures.h"
#include "kit/video/palette.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace {

// A pixel of the icon as red, green, blue and alpha.
struct Rgba {
    uint8_t r, g, b, a;
};
Rgba rgba(uint8_t v) {
    if (v == data::icon_clear) return {0, 0, 0, 0};
    const kit::Rgb c = kit::vga_palette[v & 15];
    return {c.r, c.g, c.b, 255};
}

// Writes the picture as a PNG of the 16 VGA colours and a 17th, transparent, for icon_clear
// pixels, compressed as tightly as zlib can.
bool write_icon(const data::Image& img, const char* path) {
    constexpr png_byte clear = 16;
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
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[clear + 1] = {};
    for (int c = 0; c < clear; ++c)
        colours[c] = {kit::vga_palette[c].r, kit::vga_palette[c].g, kit::vga_palette[c].b};
    png_set_PLTE(png, info, colours, clear + 1);
    png_byte alpha[clear + 1];
    std::memset(alpha, 255, clear);
    alpha[clear] = 0;
    png_set_tRNS(png, info, alpha, clear + 1, nullptr);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(img.width));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t v = img.at(x, y);
            row[size_t(x)] = v == data::icon_clear ? clear : png_byte(v & 15);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// Writes the icon at the window icon's sizes as the source of kit::window_icon.
bool write_window_icon(data::Ink& ink, const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "// Made by make_icon: the window icon at 16, 32, 48 and 64 pixels.\n"
                    "#include \"kit/host/window_icon.h\"\n\n"
                    "namespace kit {\n\n"
                    "extern const uint32_t window_icon[] = {\n");
    for (int size : {16, 32, 48, 64}) {
        const data::Image img = data::draw_icon(ink, size);
        std::fprintf(f, "    %d, %d,\n", size, size);
        for (int y = 0; y < size; ++y) {
            std::fprintf(f, "   ");
            for (int x = 0; x < size; ++x) {
                const Rgba c = rgba(img.at(x, y));
                std::fprintf(f, " 0x%08X,", unsigned(c.a) << 24 | c.r << 16 | c.g << 8 | c.b);
            }
            std::fprintf(f, "\n");
        }
    }
    std::fprintf(
        f, "};\n"
           "extern const size_t window_icon_items = sizeof window_icon / sizeof *window_icon;\n"
           "\n} // namespace kit\n");
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool window = argc == 5 && std::strcmp(argv[3], "window") == 0;
    const int size = argc == 5 ? std::atoi(argv[3]) : 0;
    if (!window && (size < 16 || size > 512)) {
        std::fprintf(stderr, "usage: make_icon LETTERING.ttf EMOJI.ttf SIZE OUT.png (SIZE 16-512)\n"
                             "       make_icon LETTERING.ttf EMOJI.ttf window OUT.cpp\n");
        return 2;
    }
    try {
        data::Ink ink(argv[1], argv[2]);
        if (window ? write_window_icon(ink, argv[4])
                   : write_icon(data::draw_icon(ink, size), argv[4]))
            return 0;
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_icon: %s\n", e.what());
    }
    return 1;
}
