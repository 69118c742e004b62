// Fuzzer: the kit's PCX decoder on any bytes, into a whole screen and, clipped, into a small
// buffer that the picture only partly covers.
#include "kit/gx/pcx.h"
#include <cstddef>
#include <cstdint>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> screen(640 * 480), small(40 * 30);
    kit::gx::pcx_decode(data, size, {screen.data(), 640, 480, false}, 0, 0);
    kit::gx::pcx_decode(data, size, {small.data(), 40, 30, false}, -17, 9);
    return 0;
}
