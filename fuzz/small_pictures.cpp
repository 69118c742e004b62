// Build tool: small pictures for the fuzzers' seeds, so that most of their inputs are whole
// pictures and whole picture libraries of a few hundred bytes. Writes, into the folder given,
// the program's six picture names as small 16-colour pictures of odd sizes, and indexed.pcx,
// a picture of one byte a pixel.
#include "data/picture/image.h"
#include "data/picture/pcx.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

data::Image shapes(int w, int h, int seed) {
    data::Image img(w, h, uint8_t(seed % 16));
    data::fill_rect(img, w / 4, h / 4, w - 2, h / 2, uint8_t((seed + 5) % 16));
    data::fill_ellipse(img, w / 2.0, h / 2.0, w / 3.0, h / 3.0, uint8_t((seed + 9) % 16));
    return img;
}

// The picture as 8 bits × 1 plane: the 16-colour header with its layout fields changed, and
// each row's bytes run-length encoded.
std::vector<uint8_t> indexed_pcx(const data::Image& img) {
    std::vector<uint8_t> out = data::encode_pcx(img);
    out.resize(128);
    const int bytes_per_line = (img.width + 1) / 2 * 2;
    out[3] = 8;
    out[65] = 1;
    out[66] = uint8_t(bytes_per_line);
    out[67] = uint8_t(bytes_per_line >> 8);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < bytes_per_line;) {
            const uint8_t v = x < img.width ? img.at(x, y) : 0;
            int run = 1;
            while (x + run < bytes_per_line && run < 63 &&
                   (x + run < img.width ? img.at(x + run, y) : 0) == v)
                ++run;
            out.push_back(uint8_t(0xC0 | run));
            out.push_back(v);
            x += run;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: small_pictures OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Size {
        const char* name;
        int w, h;
    };
    const Size sizes[] = {{"title.pcx", 37, 21}, {"byebye.pcx", 16, 8}, {"apple.pcx", 64, 40},
                          {"keypad.pcx", 8, 64}, {"tree.pcx", 45, 3},   {"animals.pcx", 100, 10}};
    int seed = 0;
    for (const Size& s : sizes)
        if (!data::write_file(dir + "/" + s.name, data::encode_pcx(shapes(s.w, s.h, ++seed))))
            return 1;
    return data::write_file(dir + "/indexed.pcx", indexed_pcx(shapes(29, 13, 4))) ? 0 : 1;
}
