// Build tool: draws one named picture and writes it as a 16-colour PCX file (and optionally a
// PNG preview); with --words, its words are those of the given catalog of the pictures' words.
#include "data/picture/pcx.h"
#include "data/picture/pictures.h"
#include "data/picture/preview.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// Pairs the NAME given on the command line with its drawing function; the shared signature lets
// main call each one alike.
struct Entry {
    const char* name;
    data::Image (*draw)(data::Ink&, const data::Words&);
};

// Captureless lambdas convert to plain function pointers, so they adapt the functions that take no
// words to that signature.
constexpr Entry pictures[] = {
    {"title", data::draw_title},
    {"byebye", data::draw_byebye},
    {"apple", [](data::Ink& ink, const data::Words&) { return data::draw_apple(ink); }},
    {"keypad", [](data::Ink& ink, const data::Words&) { return data::draw_keypad(ink); }},
    {"tree", data::draw_tree},
    {"animals", [](data::Ink& ink, const data::Words&) { return data::draw_animals(ink); }},
};

} // namespace

int main(int argc, char** argv) {
    const char* words_path = nullptr;
    // Dropping the option and its path puts the lettering font at argv[1] in both forms: `--words
    // W.mo L.ttf E.ttf tree out.pcx` goes from argc 7 to 5.
    if (argc > 2 && std::strcmp(argv[1], "--words") == 0) {
        words_path = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 5 || argc > 6) {
        std::fprintf(stderr, "usage: make_picture [--words WORDS.mo] LETTERING.ttf EMOJI.ttf "
                             "NAME OUT.pcx [PREVIEW.png]\n");
        return 2;
    }
    try {
        data::Ink ink(argv[1], argv[2]);
        const data::Words words = words_path ? data::Words(words_path) : data::Words();
        for (const Entry& e : pictures) {
            if (std::strcmp(e.name, argv[3]) != 0) continue;
            const data::Image img = e.draw(ink, words);
            // encode_pcx throws on a pixel above 15 before write_file opens the output, so that
            // failure ends in the catch below.
            if (!data::write_file(argv[4], data::encode_pcx(img))) {
                std::fprintf(stderr, "make_picture: cannot write %s\n", argv[4]);
                return 1;
            }
            // The PCX is already written here and stays if the preview fails. Scale 2 turns the
            // 164 × 444 title into 328 × 888.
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
    // An unknown name and a caught exception both end here with 1; wrong usage gives 2.
    return 1;
}
