// Fuzzer: the 8×14 font file on any bytes, opened by FreeType from memory (plain or gzip PCF)
// and turned into the adapter's character set as the build does.
#include "data/romfont/romfont.h"
#include <cstddef>
#include <cstdint>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) std::abort();
        return l;
    }();
    FT_Face face;
    if (FT_New_Memory_Face(library, data, FT_Long(size), 0, &face) != 0) return 0;
    RomFont glyphs{};
    std::string why;
    render_rom_font(face, glyphs, why);
    FT_Done_Face(face);
    return 0;
}
