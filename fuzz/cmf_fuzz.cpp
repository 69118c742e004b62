// Fuzzer: the tune on any bytes: the sound kit's check of the Creative Music File, AdPlug's load,
// and three seconds of play, looping, then once more from the start without looping. The mixed
// sound is made and let go, not kept.
#include "fuzz/support.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include <cstddef>
#include <cstdint>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    headless::Options options;
    options.keep_audio = false;
    fuzz::fresh_start_with_file("123.CMF", data, size, options);
    StartWorx();
    if (DSPReset() <= 0) std::abort();
    if (void* tune = GetSequence("123.cmf")) {
        SetLoopMode(1);
        SetFMVolume(15, 15);
        PlayCMFBlock(tune);
        kit::sleep_ms(2000);
        StopSequence();
        ContinueSequence();
        SetLoopMode(0);
        PlayCMFBlock(tune);
        kit::sleep_ms(1000);
    }
    CloseWorx();
    return 0;
}
