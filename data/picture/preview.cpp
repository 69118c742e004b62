// PNG previews of generated pictures through libpng.
#include "data/picture/preview.h"

#include "kit/video/palette.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace data {

// Enlarges the picture by repeating each pixel scale times both ways, building one RGB row at a
// time for libpng. Success is reported only once the file has also closed without error.
bool write_png_preview(const Image& img, const std::string& path, int scale) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here, so a failure in any later png call ends in this
    // cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    const int w = img.width * scale, h = img.height * scale;
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // At scale 2, columns 4 and 5 both read pixel 2. The mask keeps the palette index
            // within 0–15.
            const kit::Rgb c = kit::vga_palette[img.at(x / scale, y / scale) & 15];
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace data
