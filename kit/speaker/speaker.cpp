// The speaker model: level steps rendered as band-limited steps (a windowed-sinc step table),
// shaped by a small speaker's band (high-pass 120 Hz, low-pass 4.3 kHz) and handed to the mixer
// through a single-producer, single-consumer queue of 48 kHz frames.
#include "kit/speaker/speaker.h"

#include "kit/audio/mixer.h"
#include "kit/host/host.h"
#include "kit/reset.h"
#include "kit/time/clock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace kit {

namespace {

constexpr int half_width = 16; // frames the band-limited step reaches on each side
constexpr int phases = 64;     // table points per frame
constexpr int table_size = 2 * half_width * phases + 1;
constexpr double step_cutoff = 0.42; // of the output rate: about 20 kHz
constexpr int pending_frames =
    64; // ring of frames a step can still reach (> 2 × half_width), a power of 2
constexpr int queue_frames = 1 << 15;
constexpr uint64_t stall_us = 250000; // a listener that takes nothing this long is gone

// The band-limited unit step: 0 at −half_width frames, 1 at +half_width, sampled `phases` times
// a frame. A Blackman-windowed sinc integrated.
std::array<float, table_size> make_step() {
    std::array<float, table_size> s{};
    constexpr int sub = 8; // integration points between two table points
    const double pi = std::acos(-1.0);
    double sum = 0.0;
    auto kernel = [&](double x) {
        const double w =
            0.42 + 0.5 * std::cos(pi * x / half_width) + 0.08 * std::cos(2 * pi * x / half_width);
        const double a = 2 * pi * step_cutoff * x;
        return w * (x == 0.0 ? 2 * step_cutoff : std::sin(a) / (pi * x));
    };
    const double dx = 1.0 / (phases * sub);
    std::array<double, table_size> raw{};
    for (int i = 1; i < table_size; ++i) {
        for (int k = 0; k < sub; ++k) {
            const double x0 = -half_width + ((i - 1) * sub + k) * dx;
            sum += 0.5 * (kernel(x0) + kernel(x0 + dx)) * dx;
        }
        raw[size_t(i)] = sum;
    }
    for (int i = 0; i < table_size; ++i)
        s[size_t(i)] = float(raw[size_t(i)] / sum);
    return s;
}

// Made at the first step rendered rather than at start-up, where it would hold up the window.
const std::array<float, table_size>& step_table() {
    static const std::array<float, table_size> table = make_step();
    return table;
}

// Second-order section, transposed direct form II.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Butterworth-style sections after the usual cookbook formulas.
Biquad low_pass(double hz, double q) {
    const double w = 2 * std::acos(-1.0) * hz / audio_rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    Biquad f;
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

Biquad high_pass(double hz, double q) {
    const double w = 2 * std::acos(-1.0) * hz / audio_rate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    Biquad f;
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// The speaker's band: cone and cabinet roll off the bass; the cone's mass the treble.
struct Band {
    Biquad hp = high_pass(120, 0.7071);
    Biquad lp1 = low_pass(4300, 0.5412);
    Biquad lp2 = low_pass(4300, 1.3066);
    double run(double x) { return lp2.run(lp1.run(hp.run(x))); }
};

// Producer side (the program's thread).
struct Renderer {
    double level = 0;      // the line's level after every change so far
    SpeakerTime known = 0; // the present
    int64_t rendered = 0;  // frames before this one are final
    std::array<float, pending_frames> residual{};
    Band band;
};

Renderer renderer;
int users = 0;
bool heard = false;          // the host audio output is held for us
bool listener_alive = false; // it has been taking frames
uint64_t anchor_us = 0;
SpeakerTime anchor_time = 0;

// The queue between producer and listener; positions count frames since start.
std::array<std::atomic<int16_t>, queue_frames> queue;
std::atomic<int64_t> write_pos{0};
std::atomic<int64_t> read_pos{0};

void push(int16_t sample) {
    int64_t w = write_pos.load(std::memory_order_relaxed);
    const int64_t r = read_pos.load(std::memory_order_acquire);
    if (w < r) w = r;                  // the listener went on without us: start where it is
    if (w - r >= queue_frames) return; // full: the frame is lost
    queue[size_t(w & (queue_frames - 1))].store(sample, std::memory_order_relaxed);
    write_pos.store(w + 1, std::memory_order_release);
}

// The listener's side, called on the host's audio pull.
void speaker_mix(int32_t* acc, int frames) {
    const int64_t r = read_pos.load(std::memory_order_relaxed);
    const int64_t w = write_pos.load(std::memory_order_acquire);
    const int64_t n = std::clamp<int64_t>(w - r, 0, frames);
    for (int64_t i = 0; i < n; ++i)
        acc[i] += queue[size_t((r + i) & (queue_frames - 1))].load(std::memory_order_relaxed);
    read_pos.store(r + frames, std::memory_order_release);
}

// Makes frames before `end` final and hands them to the listener.
void finish_frames(int64_t end) {
    Renderer& s = renderer;
    if (!heard) {
        for (int64_t j = s.rendered; j < end && j < s.rendered + pending_frames; ++j)
            s.residual[size_t(j & (pending_frames - 1))] = 0;
        s.rendered = std::max(s.rendered, end);
        return;
    }
    for (; s.rendered < end; ++s.rendered) {
        float& r = s.residual[size_t(s.rendered & (pending_frames - 1))];
        const double y = s.band.run(s.level + r) * speaker_full_scale;
        r = 0;
        push(int16_t(std::clamp(std::lround(y), -32768L, 32767L)));
    }
}

// Adds a step of `delta` at time t to the frames it still reaches: each frame gets the part of the
// step that is yet to come there (the band-limited step minus 1). The frames lie a whole frame
// apart, so they share one interpolation weight between table points.
void add_step(Renderer& s, SpeakerTime t, float delta) {
    const int64_t first = std::max(s.rendered, int64_t(std::ceil(t - half_width)));
    const int64_t last = int64_t(std::floor(t + half_width));
    const double f = (double(first) - t + half_width) * phases;
    int i = int(f);
    const float frac = float(f - i);
    const std::array<float, table_size>& table = step_table();
    for (int64_t j = first; j <= last; ++j, i += phases) {
        const int k = std::min(i, table_size - 2);
        const float step = table[size_t(k)] + (table[size_t(k + 1)] - table[size_t(k)]) * frac;
        s.residual[size_t(j & (pending_frames - 1))] += delta * (step - 1.0f);
    }
}

void wait_a_moment() {
    wait_until_us(now_us() + 1000);
}

// Waits while the listener has more than `frames` frames to take; false if it has stopped.
bool wait_backlog(int64_t frames) {
    int64_t last = read_pos.load();
    uint64_t since = now_us();
    while (speaker_backlog() > frames) {
        wait_a_moment();
        const int64_t r = read_pos.load();
        if (r != last) {
            last = r;
            since = now_us();
        } else if (now_us() - since > stall_us) {
            return false;
        }
    }
    return true;
}

// A speaker no one holds comes to rest: its next first user starts it from rest at the start of
// its timeline, as a speaker just powered on, so that the same level changes make the same frames
// whatever was played before.
void come_to_rest() {
    renderer = Renderer{};
}

} // namespace

void speaker_open() {
    if (users++ > 0) return;
    come_to_rest();
    heard = mix_acquire();
    listener_alive = heard;
    if (heard) {
        read_pos.store(write_pos.load()); // nothing left over from an earlier user
        mix_add_source(speaker_mix);
    }
    speaker_anchor();
}

void speaker_close(bool drain) {
    if (users == 0 || --users > 0) return;
    if (drain && heard) {
        speaker_pace(renderer.known + 2 * half_width + audio_rate / 100); // let it ring out
        if (listener_alive) wait_backlog(0);
    }
    if (heard) {
        mix_remove_source(speaker_mix);
        mix_release();
    }
    heard = false;
    listener_alive = false;
}

bool speaker_heard() {
    return heard;
}

SpeakerTime speaker_now() {
    return renderer.known;
}

void speaker_level(SpeakerTime t, bool high) {
    Renderer& s = renderer;
    t = std::max(t, s.known);
    s.known = t;
    const double to = high ? 1.0 : 0.0;
    if (to == s.level) return;
    finish_frames(int64_t(std::ceil(t - half_width)));
    const double delta = to - s.level;
    s.level = to;
    if (heard) add_step(s, t, float(delta)); // unheard, the frames are let go as they are made
}

void speaker_render(SpeakerTime t) {
    Renderer& s = renderer;
    s.known = std::max(s.known, t);
    finish_frames(int64_t(std::ceil(s.known - half_width)));
}

void speaker_anchor() {
    anchor_us = now_us();
    anchor_time = renderer.known;
}

void speaker_pace(SpeakerTime t) {
    speaker_render(t);
    if (listener_alive) {
        if (wait_backlog(speaker_lead_frames)) return;
        listener_alive = false; // paced by the clock from here on
        speaker_anchor();
        return;
    }
    const double ahead_us = (renderer.known - anchor_time) * 1e6 / audio_rate;
    const double lead_us = speaker_lead_frames * 1e6 / audio_rate;
    if (ahead_us > lead_us) {
        const uint64_t target = anchor_us + uint64_t(ahead_us - lead_us);
        if (target > now_us()) wait_until_us(target);
    }
}

int64_t speaker_backlog() {
    return std::max<int64_t>(0, write_pos.load() - read_pos.load());
}

static void speaker_reset() {
    mix_remove_source(speaker_mix);
    renderer = Renderer{};
    users = 0;
    heard = false;
    listener_alive = false;
    anchor_us = 0;
    anchor_time = 0;
    write_pos.store(0);
    read_pos.store(0);
}
static const OnReset speaker_reset_hook(speaker_reset);

} // namespace kit
