// The tune decoder loaded as a module, as the program has it: nothing of it is in the process
// until a tune is first read (the card probe, the speaker route and the voice clips load
// nothing), and then the module beside the executable plays tunes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/worx/worx.h"
#include "tests/support/in_process.h"
#include "tests/worx/worx_files.h"

namespace {

using worx_test::WorxTest;

void expect_nothing_loaded() {
    EXPECT_FALSE(in_process("tot1codecs.so"));
    EXPECT_FALSE(in_process("libadplug"));
    EXPECT_FALSE(in_process("libsndfile"));
}

class CodecsLoad : public WorxTest {};

// One test: the module, once loaded, stays for the life of the process.
TEST_F(CodecsLoad, LoadedWhenATuneIsFirstReadClipsPlayWithoutIt) {
    expect_nothing_loaded();

    start_kit(true); // the card probe, its answer thrown away
    ASSERT_GT(DSPReset(), 0);
    DSPClose();
    CloseWorx();
    expect_nothing_loaded();

    start_kit(true);
    ASSERT_GT(DSPReset(), 0);
    EXPECT_EQ(PlayVOCFile("none.voc", 255), 1); // a clip that is not there reads nothing
    expect_nothing_loaded();

    worx_test::write_voc("clip.voc", std::vector<uint8_t>(12048, 200));
    const size_t start = captured();
    ASSERT_EQ(PlayVOCFile("clip.voc", 255), 0);
    while (VOCPlaying()) {
    }
    EXPECT_GE(captured() - start, 48000u);
    EXPECT_GT(worx_test::rms(start, start + 48000), 1000.0);
    expect_nothing_loaded();

    worx_test::write_bytes("tune.cmf", worx_test::cmf_tune({{60, 50, 10}}));
    void* tune = GetSequence("tune.cmf");
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(in_process("tot1codecs.so"));
    EXPECT_TRUE(in_process("libadplug"));
    EXPECT_FALSE(in_process("libsndfile"));
    const size_t tune_start = captured();
    ASSERT_EQ(PlayCMFBlock(tune), 0);
    advance_us(400'000);
    EXPECT_GT(worx_test::rms(tune_start, captured()), 100.0);
}

} // namespace
