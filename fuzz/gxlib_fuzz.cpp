// Fuzzer: the picture library on any bytes: opened, each of the program's pictures decoded into
// a work buffer, closed; the memory budget must be whole again afterwards.
#include "fuzz/support.h"
#include "kit/gx/gx.h"
#include "kit/mem/budget.h"
#include <cstddef>
#include <cstdint>

#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_start_with_file("playtote.gxx", data, size);
    GXLIB library;
    uint8_t cache[600];
    if (GXOPENLIB(1, "PLAYTOTE.GXX", &library, cache, 500) != gxSUCCESS) return 0;
    GXHEADER picture;
    if (GXCREATEVIRTUAL(0, &picture, gxVGA_12, 640, 480) != gxSUCCESS) std::abort();
    for (const char* name :
         {"title.pcx", "byebye.pcx", "apple.pcx", "keypad.pcx", "tree.pcx", "animals.pcx"})
        PCXLIBVIRTUAL(&library, name, &picture, 0, 0);
    PCXLIBVIRTUAL(&library, "APPLE.PCX", &picture, 620, -20);
    GXDESTROYVIRTUAL(&picture);
    GXCLOSELIB(&library);
    if (kit::budget_used() != 0) std::abort();
    return 0;
}
