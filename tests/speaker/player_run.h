// Runs the clip player in this process on the PC model and the headless host: a sound block laid
// into a load image of exactly its size, the player's globals as a fresh program has them.
#pragma once
#include <cstdint>
#include <vector>

#include "kit/pc/pc.h"

namespace speaker_test {

// A clip as the builder would join it with the player.
struct Clip {
    std::vector<uint8_t> samples;
    uint32_t rate = 12048;
    bool packed = false; // samples are packed two a byte as given
    uint16_t speed = 100;
    uint16_t level = 200;
};

// The sound block of a clip: header, samples, guard.
std::vector<uint8_t> block_of(const Clip& clip);

// `seconds` of a vowel-like sound at `rate`: three partials under a smooth envelope, even values.
std::vector<uint8_t> voice_like(double seconds, uint32_t rate = 12048);

// Memory of the player, allocated to exactly its size, on a 16-byte boundary: 10 bytes, the
// block, and `room` more bytes.
class LoadImage {
  public:
    explicit LoadImage(const std::vector<uint8_t>& block, uint32_t room = 0);
    ~LoadImage();
    LoadImage(const LoadImage&) = delete;
    LoadImage& operator=(const LoadImage&) = delete;
    uint8_t* memory() const { return memory_; }
    uint32_t size() const { return size_; }

  private:
    uint8_t* memory_;
    uint32_t size_;
};

// How far into a tick period the machine starts unless a test says otherwise.
constexpr double usual_tick_phase = 0.37;

// Starts a fresh headless host (audio captured) and the machine, and points the player at the
// image, its globals fresh. Keys may be added with kit::pc_key_at before run_player. With `keep`
// false no audio device opens and the port 61h writes are not kept (loop_span has nothing to
// read).
void power_on(LoadImage& image, const kit::PcProfile& profile, double tick_phase = usual_tick_phase,
              bool keep = true);

// Runs the clip program to its end; its exit status.
int run_player();

// Machine cycles of the port 61h writes of the last `passes` passes of the output loop, the
// write that puts the port back excluded.
struct Span {
    uint64_t first, last; // cycles of the first and the last loop write
};
Span loop_span(uint32_t passes);

// Seconds of machine time between two cycles.
double seconds(uint64_t cycles);

} // namespace speaker_test
