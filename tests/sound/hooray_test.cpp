// The reward clips: a random pick of sixteen, played to the end.
#include "fixture.h"

#include "kit/gx/gx.h"
#include "kit/time/clock.h"
#include "kit/worx/worx.h"
#include "shell/shell.h"
#include "sound/sound.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

class Hooray : public ProgramTest {};

TEST_F(Hooray, PicksFollowTheRandomDrawAndCoverTheFirstFifteen) {
    for (const char* name : hooraytable) {
        std::string exe(name);
        exe.replace(exe.size() - 3, 3, "exe");
        fs::copy_file("/bin/true", dir / exe);
    }
    GXSETRANDOM(1234);
    std::vector<int16_t> draws;
    for (int k = 0; k < 400; ++k)
        draws.push_back(GXGETRANDOM(15));
    // The same seed replays the recorded draws, which holds only while showhooray makes one draw
    // of the same range per call.
    GXSETRANDOM(1234);
    for (int k = 0; k < 400; ++k)
        showhooray();
    ASSERT_EQ(headless::spawned().size(), 400u);
    std::map<std::string, int> heard;
    for (int k = 0; k < 400; ++k) {
        // The table is read after the calls because playing a clip on the speaker route rewrites
        // its name in place, from voc to exe.
        std::string expected = hooraytable[draws[k]];
        EXPECT_EQ(fs::path(headless::spawned()[k]).filename(), expected) << k;
        ++heard[expected];
    }
    for (int k = 0; k < 15; ++k)
        EXPECT_GT(heard[hooraytable[k]], 0) << hooraytable[k];
}

TEST_F(Hooray, ReturnsWhenItsClipEndsWithNoPause) {
    StartWorx();
    ASSERT_GT(DSPReset(), 0);
    CardPresent = 1;
    // every reward clip is a copy of the letter clip
    for (const char* name : hooraytable)
        fs::copy_file(dir / "a.voc", dir / name, fs::copy_options::overwrite_existing);
    PlayVOCFile("a.voc", 255);
    uint64_t t0 = kit::now_us();
    while (VOCPlaying()) {
    }
    uint64_t length = kit::now_us() - t0;
    t0 = kit::now_us();
    showhooray();
    // Times are in microseconds, so even a pause of a few milliseconds after the clip would fail.
    EXPECT_NEAR(double(kit::now_us() - t0), double(length), 1000.0);
    CloseWorx();
}

} // namespace
