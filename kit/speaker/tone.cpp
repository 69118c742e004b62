// FXPLAYTONE: a square wave on the speaker model, as timer channel 2 would make it, for a given
// time on the kit clock, on either sound route.
#include "kit/gx/gx.h"
#include "kit/host/host.h"
#include "kit/speaker/speaker.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double pit_hz = 1193182; // 8253 input clock
constexpr int pace_frames = 48;    // the tone is made a millisecond ahead at a time

// Makes the edges of a square wave from the present of the speaker's timeline for `ms`
// milliseconds, ending low. The frequency is what the timer's 16-bit divisor gives.
void play_square(int frequency, int ms) {
    const SpeakerTime t0 = speaker_now();
    const SpeakerTime end = t0 + double(ms) * audio_rate / 1000;
    if (frequency > 0) {
        const int divisor = std::min(65535, std::max(1, int(pit_hz / frequency)));
        const double half = divisor / pit_hz * audio_rate / 2;
        bool high = true;
        SpeakerTime paced = t0;
        for (SpeakerTime t = t0; t < end; t += half) {
            speaker_level(t, high);
            high = !high;
            if (t - paced >= pace_frames) {
                speaker_pace(t);
                paced = t;
            }
        }
    }
    speaker_level(end, false);
    speaker_render(end + 2 * pace_frames);
}

} // namespace

} // namespace kit

// Sounds `frequency` hertz on the speaker for `ms` milliseconds and returns when it has ended.
// Frequencies of 0 or less are silence of that length.
int16_t FXPLAYTONE(int16_t frequency, int16_t ms) {
    if (ms <= 0) return gxSUCCESS;
    kit::screen_settle();
    kit::speaker_open();
    const uint64_t end = kit::now_us() + uint64_t(ms) * 1000;
    if (kit::speaker_heard()) kit::play_square(frequency, ms);
    kit::wait_until_us(end);
    kit::speaker_close(false);
    return gxSUCCESS;
}
