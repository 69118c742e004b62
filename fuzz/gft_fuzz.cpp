// Fuzzer: a GFT font file on any bytes: loaded through the text kit and, when accepted, every
// character drawn into a work buffer, plain and wrapped, near the edges as well.
#include "fuzz/support.h"
#include "kit/gx/gx.h"
#include <cstddef>
#include <cstdint>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_start_with_file("hed44.gft", data, size);
    TXHEADER font;
    if (TXFILEFONT(0, "HED44.GFT", &font) != gxSUCCESS) return 0;
    GXHEADER buffer;
    if (GXCREATEVIRTUAL(0, &buffer, gxVGA_12, 320, 200) != gxSUCCESS) std::abort();
    char every[256];
    for (int c = 1; c < 256; ++c)
        every[c - 1] = char(c);
    every[255] = 0;
    TXSETVIRTUAL(1);
    TXSETACTIVEVIRTUAL(&buffer);
    TXSETFONT(&font);
    TXSETCOLOR(15, 1);
    TXPUTSTRING(every, 0, 0);
    TXPUTSTRING(every, -30, 180);
    TXSETALIGN(1, 1);
    TXPUTSTRING("Matching Pictures", 160, 100);
    TXSETVIEWPORT(10, 10, 200, 150);
    int16_t mx = 10, my = 10;
    TXWRAPSTRING("Find the door that hides this picture: 1 2 3 4 5 6 7 8 9 0", &mx, &my);
    TXFREEFONT(&font);
    GXDESTROYVIRTUAL(&buffer);
    return 0;
}
