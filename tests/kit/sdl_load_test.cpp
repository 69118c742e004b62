// The SDL module loaded as the program loads it: nothing of SDL is in the process until the audio
// is first opened (closing and locking before that load nothing); then the module beside the
// executable plays, and its SDL host is there for a start without X.
#include "kit/host/desktop/sdl_module.h"
#include "tests/support/in_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<int> pulled{0};

void pull(int16_t* out, int frames) {
    std::memset(out, 0, size_t(frames) * sizeof *out);
    pulled += frames;
}

// One test: the module, once loaded, stays for the life of the process.
TEST(SdlLoad, LoadedWhenTheAudioIsFirstOpenedThenItPlays) {
    EXPECT_FALSE(in_process("tot1sdl.so"));
    EXPECT_FALSE(in_process("libSDL2"));
    kit::loaded_sdl_audio::lock(true);
    kit::loaded_sdl_audio::lock(false);
    kit::loaded_sdl_audio::close();
    EXPECT_FALSE(in_process("tot1sdl.so")) << "loaded without the audio being opened";

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(kit::loaded_sdl_audio::open(pull));
    EXPECT_TRUE(in_process("tot1sdl.so"));
    EXPECT_TRUE(in_process("libSDL2"));
    for (int k = 0; k < 200 && pulled < 4800; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(pulled, 4800) << "the device pulled less than 100 ms of sound in 2 s";
    kit::loaded_sdl_audio::close();

    const kit::Host* sdl = kit::loaded_sdl_host();
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(sdl->name, "sdl");
}

} // namespace
