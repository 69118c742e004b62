// Fuzzer: a voice clip on any bytes: decoded by the sound kit (its Creative Voice reader, the
// resampler) and played for a quarter of a second, at full and at reduced volume; and read by the
// clip program builder into a packed sound block.
#include "fuzz/support.h"
#include "kit/time/clock.h"
#include "kit/worx/voc_read.h"
#include "kit/worx/worx.h"
#include "speaker/block.h"
#include <cstddef>
#include <cstdint>

#include <cstdlib>

static void listen(uint64_t us) {
    const uint64_t end = kit::now_us() + us;
    while (VOCPlaying() && kit::now_us() < end) {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_start_with_file("clip.voc", data, size);
    StartWorx();
    if (DSPReset() <= 0) std::abort();
    PlayVOCFile("CLIP.VOC", 255);
    listen(250'000);
    PlayVOCFile("clip.voc", 90);
    listen(100'000);
    CloseWorx();

    const std::vector<uint8_t> file(data, data + size);
    std::vector<uint8_t> samples;
    uint32_t rate = 0;
    if (kit::read_voc(file, samples, rate)) makesoundblock(packsamples(samples), rate, true);
    return 0;
}
