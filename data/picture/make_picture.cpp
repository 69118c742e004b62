// Build tool: draws one named picture and writes it as a 16-colour PCX file (and optionally a
// PNG preview).
#include "data/picture/pcx.h"
#include "data/picture/pictures.h"
#include "data/picture/preview.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Looks up a picture by name in a fixed table, lets its function draw it with the opened fonts,
// and writes the result as PCX, then as a PNG if a fifth argument asks for one. The exit code is 0
// on success, 1 on failure and 2 for wrong usage.
struct Entry {
    const char* name;
    data::Image (*draw)(data::Ink&);
};

// A new picture needs an entry here; its name must match the argument exactly, case included.
constexpr Entry pictures[] = {
    {"title", data::draw_title},   {"byebye", data::draw_byebye}, {"apple", data::draw_apple},
    {"keypad", data::draw_keypad}, {"tree", data::draw_tree},     {"animals", data::draw_animals},
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr,
                     "usage: make_picture LETTERING.ttf EMOJI.ttf NAME OUT.pcx [PREVIEW.png]\n");
        return 2;
    }
    try {
        data::Ink ink(argv[1], argv[2]);
        for (const Entry& e : pictures) {
            if (std::strcmp(e.name, argv[3]) != 0) continue;
            const data::Image img = e.draw(ink);
            // The PCX is written first, so it stays on disk even if the preview then fails.
            if (!data::write_file(argv[4], data::encode_pcx(img))) {
                std::fprintf(stderr, "make_picture: cannot write %s\n", argv[4]);
                return 1;
            }
            if (argc == 6 && !data::write_png_preview(img, argv[5], 2)) {
                std::fprintf(stderr, "make_picture: cannot write %s\n", argv[5]);
                return 1;
            }
            return 0;
        }
        std::fprintf(stderr, "make_picture: no picture called %s\n", argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_picture: %s\n", e.what());
    }
    return 1;
}
