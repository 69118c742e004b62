// Fuzzer: the picture library on any bytes: opened, each of the program's pictures decoded into
// a work buffer, closed; the memory budget must be back where it was afterwards. The kit is
// started and the 640×480 work buffer made once for the process: a fresh buffer of that size
// each run costs more than the reading itself.
#include "fuzz/support.h"
#include "kit/gx/gx.h"
#include "kit/host/headless/headless.h"
#include "kit/mem/budget.h"
#include <cstddef>
#include <cstdint>

#include <cstdlib>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GXHEADER picture;
    static const uint32_t before = [] {
        headless::start();
        if (GXCREATEVIRTUAL(0, &picture, gxVGA_12, 640, 480) != gxSUCCESS) std::abort();
        return kit::budget_used();
    }();
    fuzz::write_file("playtote.gxx", data, size);
    GXLIB library;
    uint8_t cache[600];
    if (GXOPENLIB(1, "PLAYTOTE.GXX", &library, cache, 500) != gxSUCCESS) return 0;
    for (const char* name :
         {"title.pcx", "byebye.pcx", "apple.pcx", "keypad.pcx", "tree.pcx", "animals.pcx"})
        PCXLIBVIRTUAL(&library, name, &picture, 0, 0);
    PCXLIBVIRTUAL(&library, "APPLE.PCX", &picture, 620, -20);
    GXCLOSELIB(&library);
    if (kit::budget_used() != before) std::abort();
    return 0;
}
