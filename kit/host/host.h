// The port layer every backend offers: display, events, time, audio. The rest of the kit
// calls the active host through this table and nothing else.
#pragma once
#include <cstdint>

namespace kit {

constexpr int screen_width = 640;
constexpr int screen_height = 480;
constexpr int audio_rate = 48000; // host audio output, mono signed 16-bit

// Fills `frames` samples of mono audio; the host calls it from its audio thread or its clock.
using AudioPull = void (*)(int16_t* out, int frames);

struct Host {
    const char* name;
    bool (*open_display)();                   // false when no display can be opened
    void (*close_display)();                  // back to text mode: the window goes away
    void (*present)(const uint8_t* pixels);   // 640×480 palette indices 0–15
    void (*poll_events)();                    // feeds keys to the keyboard, handles window close
    uint64_t (*now_us)();                     // monotonic microseconds
    uint32_t (*time_of_day_ms)();             // milliseconds since midnight, seeds the random
    void (*wait_until)(uint64_t us);          // sleeps until then or until a host event arrives
    bool (*open_audio)(AudioPull pull);       // false when no audio device opens
    void (*close_audio)();
    void (*lock_audio)(bool locked);          // guards state the audio pull reads
    uint32_t idle_step_us;                    // longest sleep of a spinning poll (events end it)
};

// The host in use; set once before the program starts.
void set_host(const Host* host);
const Host& host();

} // namespace kit
