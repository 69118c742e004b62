// The clip player's start-up and sample shaping: the block split and the 16-byte addressing,
// unpacking, the level map and its smoothing, the pulse table, and the reset of every global.
#include <gtest/gtest.h>

#include <cstring>

#include "kit/pc/pc.h"
#include "speaker/block.h"
#include "speaker/speaker.h"
#include "tests/speaker/player_run.h"

namespace {

using namespace speaker_test;

// Powers on a fast machine with the image and runs the start-up.
void start_with(LoadImage& image) {
    power_on(image, kit::pc_profile_fast());
    startup();
}

TEST(Startup, SplitsSamplesIntoBlocksOf65535) {
    struct Case {
        uint32_t count;
        std::vector<uint16_t> blocks;
    };
    const Case cases[] = {
        {1, {1}},
        {65535, {65535}},
        {65536, {65535}},
        {65537, {65535, 1}},
        {131072, {65535, 65535}},
        {6 * 65536 + 5, {65535, 65535, 65535, 65535, 65535, 65535}}, // at most six blocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Clip clip;
        clip.samples.assign(c.count, 128);
        LoadImage image(block_of(clip));
        start_with(image);
        ASSERT_EQ(blocks, int16_t(c.blocks.size()));
        for (size_t k = 0; k < c.blocks.size(); ++k) {
            EXPECT_EQ(blockcount[k], c.blocks[k]);
            EXPECT_EQ(blockstart[k], 144 + 65536 * k); // header ends at 134: next boundary 144
        }
    }
}

TEST(Startup, SkipsTenSamplesAndReadsTenFromTheGuard) {
    Clip clip;
    for (int i = 0; i < 300; ++i)
        clip.samples.push_back(uint8_t(2 * (i % 100)));
    LoadImage image(block_of(clip));
    start_with(image);
    const uint8_t* first = loadimage + blockstart[0];
    EXPECT_EQ(first[0], clip.samples[10]);
    EXPECT_EQ(std::memcmp(first + 290, "SOUND\x1A", 6), 0); // the guard's copy of the header
}

TEST(Startup, UnpacksTwoSamplesFromEachByteInPlace) {
    Clip clip;
    clip.samples = {0x12, 0xAB, 0xF0, 0x0F};
    clip.packed = true;
    LoadImage image(block_of(clip), 8);
    start_with(image);
    EXPECT_EQ(samplecount, 8u);
    const uint8_t* s = loadimage + soundoffset + sizeof(soundheader);
    const uint8_t want[] = {0x10, 0x20, 0xA0, 0xB0, 0xF0, 0x00, 0x00, 0xF0};
    EXPECT_EQ(std::memcmp(s, want, 8), 0);
}

TEST(Startup, UnpackingLongClipsSplitsTheDoubledCount) {
    Clip clip;
    clip.samples.assign(40000, 0x97);
    clip.packed = true;
    LoadImage image(block_of(clip), 40016);
    start_with(image);
    EXPECT_EQ(samplecount, 80000u);
    ASSERT_EQ(blocks, 2);
    EXPECT_EQ(blockcount[1], 80000 - 65536);
    const uint8_t* s = loadimage + blockstart[1];
    EXPECT_EQ(s[0], 0x90);
    EXPECT_EQ(s[1], 0x70);
}

// A map that steps from 0 to 255 at 128, smoothed with a window of w + 1 values.
TEST(LevelMap, SmoothingAveragesAWindowCentredOnEachEntry) {
    struct Case {
        int16_t w;
        std::vector<std::pair<int, int>> entries; // index, value after one pass
    };
    const Case cases[] = {
        // w = 3: entry i averages entries i − 2 … i + 1.
        {3, {{0, 0}, {126, 0}, {127, 64}, {128, 128}, {129, 191}, {130, 255}, {255, 255}}},
        // w = 4: entry i averages i − 2 … i + 2.
        {4, {{125, 0}, {126, 51}, {127, 102}, {128, 153}, {129, 204}, {130, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        for (int i = 0; i < 256; ++i)
            levelmap[i] = i < 128 ? 0 : 255;
        smoothmap(c.w);
        for (auto [i, v] : c.entries)
            EXPECT_EQ(levelmap[i], v) << "entry " << i;
    }
    // At the low end the window is not yet full: the average is over what it holds.
    for (int i = 0; i < 256; ++i)
        levelmap[i] = uint8_t(i == 0 ? 90 : 0);
    smoothmap(4);
    EXPECT_EQ(levelmap[0], 30); // (90 + 0 + 0) / 3
    EXPECT_EQ(levelmap[1], 23); // 90 / 4, rounded
}

TEST(LevelMap, LinesUpToLevel100AndAnSCurveAbove) {
    Clip clip;
    clip.samples.assign(1000, 128);
    for (uint16_t l : {0, 50, 100, 150, 200, 900}) {
        SCOPED_TRACE(l);
        clip.level = l;
        LoadImage image(block_of(clip));
        start_with(image);
        buildlevelmap();
        if (l == 0) {
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(levelmap[i], 127);
        } else if (l == 50) {
            EXPECT_EQ(levelmap[0], 64);
            EXPECT_EQ(levelmap[255], 191);
        } else if (l == 100) {
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(levelmap[i], i);
        } else {
            for (int i = 1; i < 256; ++i)
                ASSERT_GE(levelmap[i], levelmap[i - 1]);
            EXPECT_LT(levelmap[0], 10);
            EXPECT_GT(levelmap[255], 245);
            EXPECT_NEAR(levelmap[128], 128, 10); // the clip's mean sits at the middle
        }
    }
    // Levels above 200 act as 200.
    clip.level = 200;
    LoadImage image(block_of(clip));
    start_with(image);
    buildlevelmap();
    uint8_t at200[256];
    std::memcpy(at200, levelmap, 256);
    clip.level = 900;
    LoadImage image900(block_of(clip));
    start_with(image900);
    buildlevelmap();
    EXPECT_EQ(std::memcmp(at200, levelmap, 256), 0);
}

TEST(LevelMap, ClipsAtTheEdgesOfTheRangeStillMakeACurve) {
    for (uint8_t value : {0, 2, 252, 254}) {
        SCOPED_TRACE(int(value));
        Clip clip;
        clip.samples.assign(1000, value);
        LoadImage image(block_of(clip));
        start_with(image);
        buildlevelmap();
        for (int i = 1; i < 256; ++i)
            ASSERT_GE(levelmap[i], levelmap[i - 1]);
    }
}

TEST(PulseTable, SplitsEachPeriodByTheMappedLevel) {
    for (int i = 0; i < 256; ++i)
        levelmap[i] = uint8_t(i);
    struct Case {
        uint8_t wide;
        uint16_t count;
        int sample;
        uint16_t entry;
    };
    const Case cases[] = {
        {0, 40, 0, 1 | 39 << 8},    // b = 0 × 40 / 256 + 1
        {0, 40, 128, 21 | 19 << 8}, // b = 128 × 40 / 256 + 1
        {0, 40, 254, 39 | 1 << 8},  // b = 254 × 40 / 256 + 1 = 40, at most count − 1
        {1, 1000, 100, 391},        // 100 × 1000 / 256 + 1
        {1, 2, 254, 1},             // the shortest period: 1 and 1
    };
    for (const Case& c : cases) {
        widecounts = c.wide;
        buildpulsetable(c.count);
        EXPECT_EQ(pulsetable[c.sample / 2], c.entry) << c.count << " " << c.sample;
    }
}

// Every global of the player back as a freshly loaded program has it (zero, but for the 8-bit
// loop's closing branch) after a run stopped by a key, which leaves most of them set.
TEST(PlayerReset, PutsEveryGlobalBackAsAFreshProgramHasIt) {
    Clip clip;
    clip.samples = voice_like(1.0);
    clip.packed = true;
    LoadImage image(block_of(clip), uint32_t(clip.samples.size()) + 16);
    power_on(image, kit::pc_profile_fast());
    kit::pc_key_at(900000, 0x1E);
    ASSERT_EQ(run_player(), 0);
    ASSERT_NE(stopflag, 0);
    playerreset();
    struct Global {
        const char* name;
        const volatile void* at;
        size_t size;
    };
#define GLOBAL(g)                                                                                  \
    Global {                                                                                       \
#g, &g, sizeof g                                                                           \
    }
    const Global globals[] = {
        GLOBAL(loadimage),    GLOBAL(imagesize),      GLOBAL(soundoffset),  GLOBAL(header),
        GLOBAL(samplecount),  GLOBAL(samplerate),     GLOBAL(packed),       GLOBAL(speed),
        GLOBAL(level),        GLOBAL(blockstart),     GLOBAL(blockcount),   GLOBAL(blocks),
        GLOBAL(periodcount),  GLOBAL(widecounts),     GLOBAL(oldmodel),     GLOBAL(levelmap),
        GLOBAL(pulsetable),   GLOBAL(advancepattern), GLOBAL(rateclass),    GLOBAL(ticksamples),
        GLOBAL(expectedtick), GLOBAL(tickcount),      GLOBAL(stopflag),     GLOBAL(remaining),
        GLOBAL(position),     GLOBAL(lastposition),   GLOBAL(reference),    GLOBAL(speakerfound),
        GLOBAL(speakeroff),   GLOBAL(speakeron),      GLOBAL(speakersaved), GLOBAL(oldtick),
        GLOBAL(oldkeyboard),  GLOBAL(tickhooked),     GLOBAL(savedmask),    GLOBAL(looppatch),
        GLOBAL(loopbytes),
    };
#undef GLOBAL
    for (const Global& g : globals) {
        const auto* bytes = static_cast<const volatile uint8_t*>(g.at);
        for (size_t k = 0; k < g.size; ++k)
            EXPECT_EQ(bytes[k], 0) << g.name << " byte " << k;
    }
    const uint8_t branch[4] = {0xE9, 0xD0, 0xFF, 0x90};
    EXPECT_EQ(std::memcmp(loopbranch, branch, 4), 0);
}

} // namespace
