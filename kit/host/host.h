// The port layer every backend offers: display, input, time, audio, child programs and the
// date. The rest of the kit calls the active host through this table and nothing else; a host
// calls nothing of the kit, it only reports input through the sink it is given.
#pragma once
#include <cstdint>

namespace kit {

constexpr int screen_width = 640;
constexpr int screen_height = 480;
constexpr int audio_rate = 48000; // host audio output, mono signed 16-bit

// Fills `frames` samples of mono audio; the host calls it from its audio thread or its clock.
using AudioPull = void (*)(int16_t* out, int frames);

// Where a host reports what it finds when polled.
struct HostInput {
    // A byte from the keyboard controller: a set-1 make code, the make code with bit 7 set for a
    // release, 0xE0 before the code of a grey key. Held keys repeat their make code.
    void (*key_byte)(uint8_t byte);
    // A click of the primary button or a tap, at the screen point it lands on (the host has
    // undone its scaling and letterbox).
    void (*point)(int x, int y);
    void (*close)(); // the window was closed: the program ends at once
};

// A program's own keyboard when it runs as a child program: its standard input, on which the
// parent writes set-1 bytes, or a terminal when it is started by hand.
struct HostKeyboard {
    // Starts reading; true when the input is a terminal, whose characters then come one at a
    // time as they are typed (the terminal is put back on close and on any way out of the
    // process), false for a pipe of set-1 bytes.
    bool (*open)();
    // Copies to `out` at most `room` bytes that have arrived, and says how many; never waits.
    // A pipe whose writer has gone gives none from then on.
    int (*read)(uint8_t* out, int room);
    void (*close)();
};

// A calendar date.
struct HostDate {
    int16_t year;
    uint8_t month, day; // 1–12, 1–31
};

struct Host {
    const char* name;
    bool (*open_display)();                   // false when no display can be opened
    void (*close_display)();                  // back to text mode: the window goes away
    void (*present)(const uint8_t* pixels);   // 640×480 palette indices 0–15
    void (*poll_events)(const HostInput& in); // reports keys and the window's close
    uint64_t (*now_us)();                     // monotonic microseconds
    uint32_t (*time_of_day_ms)();             // milliseconds since midnight, seeds the random
    HostDate (*today)();                      // the local calendar date
    void (*wait_until)(uint64_t us);          // sleeps until then or until a host event arrives
    bool (*open_audio)(AudioPull pull);       // false when no audio device opens
    void (*close_audio)();
    void (*lock_audio)(bool locked); // guards state the audio pull reads
    // Child programs, one at a time: started by exact path with argv[0] the path and no shell
    // or search path; keyboard bytes sent to it; its end polled, never waited for.
    bool (*start_child)(const char* path, const char* const* argv); // false: it cannot run
    void (*child_key)(uint8_t byte);
    bool (*child_ended)(int* status); // its exit status, -1 when it did not exit
    void (*stop_child)();             // ends a child that still runs
    // This program's own keyboard when it runs as a child program; null where there is none.
    const HostKeyboard* standard_input;
    uint32_t idle_step_us; // longest sleep of a spinning poll (events end it)
};

// The host in use; set once before the program starts.
void set_host(const Host* host);
const Host& host();

} // namespace kit
