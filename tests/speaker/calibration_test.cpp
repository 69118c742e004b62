// The clip player's measurements on each machine: the loop width and machine class it finds,
// the calibration reaching the clip's samples per tick, and playback at the clip's rate.
#include <gtest/gtest.h>

#include "kit/pc/pc.h"
#include "speaker/speaker.h"
#include "tests/speaker/player_run.h"

namespace {

using namespace speaker_test;

struct Machine {
    const kit::PcProfile& profile;
    uint8_t widecounts, oldmodel;
};

// One spin turn's share of an output period at the clip's rate: how finely the period count can
// set the rate on that machine.
double step_share(const kit::PcProfile& p, uint32_t rate) {
    const double period_cycles = double(p.cpu_hz) / (2.0 * rate); // two passes a sample
    return p.turn / period_cycles;
}

class Calibration : public ::testing::TestWithParam<Machine> {};

TEST_P(Calibration, FindsTheLoopAndReachesTheTicksSamples) {
    const Machine& machine = GetParam();
    Clip clip;
    clip.samples = voice_like(0.2);
    LoadImage image(block_of(clip));
    power_on(image, machine.profile);
    startup();
    buildlevelmap();
    savespeaker();
    firstmeasure();
    EXPECT_EQ(widecounts, machine.widecounts);
    EXPECT_EQ(oldmodel, machine.oldmodel);
    calibrate(samplerate);
    EXPECT_EQ(ticksamples, 662);
    // One more measurement with the calibrated count.
    pulsetable[0] = widecounts ? 2 : uint16_t(2 | uint8_t(periodcount - 2) << 8);
    hooktick(calibtick);
    tickcount = 1;
    waittick(0);
    tickcount = 1;
    const uint16_t m = measure();
    unhooktick();
    const double tolerance = 2 + ticksamples * step_share(machine.profile, 12048);
    EXPECT_NEAR(m, ticksamples, tolerance) << "period count " << periodcount;
    RecordProperty("periodcount", periodcount);
}

TEST_P(Calibration, PlaysAtTheClipsRate) {
    const Machine& machine = GetParam();
    Clip clip;
    clip.samples = voice_like(2.0);
    LoadImage image(block_of(clip));
    power_on(image, machine.profile);
    ASSERT_EQ(run_player(), 0);
    const uint32_t played = uint32_t(clip.samples.size());
    const Span span = loop_span(2 * played);
    const double rate = played / seconds(span.last - span.first);
    // The fine-tuning aims within 3 samples a tick; the period count moves in whole turns.
    const double tolerance = std::max(0.01, step_share(machine.profile, 12048));
    EXPECT_NEAR(rate / 12048, 1.0, tolerance) << "played at " << rate;
    RecordProperty("rate", std::to_string(rate));
}

INSTANTIATE_TEST_SUITE_P(Machines, Calibration,
                         ::testing::Values(Machine{kit::pc_profile_xt(), 0, 1},
                                           Machine{kit::pc_profile_at(), 0, 0},
                                           Machine{kit::pc_profile_fast(), 1, 0}),
                         [](const auto& info) { return std::string(info.param.profile.name); });

} // namespace
