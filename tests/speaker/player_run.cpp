// Runs the clip player in this process on the PC model and the headless host.
#include "tests/speaker/player_run.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kit/host/headless/headless.h"
#include "speaker/block.h"
#include "speaker/speaker.h"

namespace speaker_test {

std::vector<uint8_t> block_of(const Clip& clip) {
    std::vector<uint8_t> b = makesoundblock(clip.samples, clip.rate, clip.packed);
    // Speed and level go in low byte first; a speed of 300 becomes 44 at byte 120 and 1 at byte
    // 121.
    b[120] = uint8_t(clip.speed);
    b[121] = uint8_t(clip.speed >> 8);
    b[122] = uint8_t(clip.level);
    b[123] = uint8_t(clip.level >> 8);
    // Must follow the four writes above, or the guard would hold a different speed and level from
    // the header.
    std::memcpy(b.data() + b.size() - guardsize, b.data(), 124); // the guard copies the header
    return b;
}

std::vector<uint8_t> voice_like(double seconds, uint32_t rate) {
    const double pi = std::acos(-1.0);
    std::vector<uint8_t> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        // Zero at the first sample and 1 halfway. The partials add up to at most 93, so values
        // stay within 35 to 221 and the cast to a byte cannot wrap.
        const double envelope = std::sin(pi * double(i) / double(s.size()));
        const double v = 45 * std::sin(2 * pi * 310 * t) + 30 * std::sin(2 * pi * 870 * t + 1) +
                         18 * std::sin(2 * pi * 2250 * t + 2);
        s[i] = uint8_t(int(std::lround(128 + envelope * v)) & 0xFE);
    }
    return s;
}

LoadImage::LoadImage(const std::vector<uint8_t>& block, uint32_t room) {
    // Rounds up to a multiple of 16, as aligned_alloc wants: 10 + 249 bytes with no room give 272.
    size_ = uint32_t((10 + block.size() + room + 15) & ~size_t(15));
    memory_ = static_cast<uint8_t*>(std::aligned_alloc(16, size_));
    std::memset(memory_, 0, size_);
    std::memcpy(memory_ + 10, block.data(), block.size());
}

LoadImage::~LoadImage() {
    std::free(memory_);
}

void power_on(LoadImage& image, const kit::PcProfile& profile, double tick_phase, bool keep) {
    headless::Options host;
    host.audio = keep;
    headless::start(host);
    playerreset();
    // The player gets a bare pointer, so the image must outlive the run.
    loadimage = image.memory();
    imagesize = image.size();
    soundoffset = 10;
    kit::PcOptions options;
    options.tick_phase = tick_phase;
    options.record_port61 = keep;
    kit::pc_start(profile, options);
}

int run_player() {
    return headless::run(speakermain);
}

Span loop_span(uint32_t passes) {
    const auto& w = kit::pc_port61_writes();
    // Each pass makes two writes. With 21 writes and 3 passes, last is 19 and the span starts at
    // 14. Needs at least one pass and 2 * passes + 1 recorded writes, or the indexes wrap.
    const size_t last = w.size() - 2; // the one before the port is put back
    return {w[last + 1 - 2 * size_t(passes)].cycle, w[last].cycle};
}

double seconds(uint64_t cycles) {
    return double(cycles) / kit::pc_profile().cpu_hz;
}

} // namespace speaker_test
