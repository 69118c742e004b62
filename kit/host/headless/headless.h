// The headless host and test harness: a virtual clock, scripted and reactive keys, the screen's
// pixels, captured audio, scripted child programs and date, and the program's end with its exit
// status. The host table itself calls nothing of the kit; the harness functions below do.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

struct Options {
    bool display = true;    // false: the display cannot be opened
    bool audio = true;      // false: no audio device opens
    uint32_t budget = 0;    // conventional memory budget in bytes; 0 keeps the default
    bool keep_audio = true; // false: audio is mixed as the clock moves but not kept
    uint32_t time_of_day_ms = 36'000'000; // the time of day at start (10:00), seeds the random
    const char* language = "en";          // the language's code, as kit::set_language takes it
};

// Installs the headless host on a fresh virtual clock and puts the kit and the program in their
// start state (kit::reset_all).
void start(const Options& options = {});

// Keys, as the BIOS stores them: character low, scan code high (see kit/keyboard/keys.h). The
// keyboard gets the bytes of a keystroke that stores that value (with Shift, Ctrl or Alt held
// when it needs one); a value no keystroke stores throws std::invalid_argument.
void press(uint16_t bios_key);                 // typed now
void press_at(uint64_t ms, uint16_t bios_key); // typed when the clock reaches ms
// Clicks or taps at a screen point, as the window's host reports them once it has undone its
// scaling: the key of the choice there is typed (see kit/pointer/pointer.h). `click` returns it,
// 0 when the point lies on no choice.
uint16_t click(int x, int y);             // now
void click_at(uint64_t ms, int x, int y); // when the clock reaches ms
// Keyboard controller bytes (set-1 make and break codes, 0xE0 prefixes), as they come.
void type(const std::vector<uint8_t>& bytes);
void type_at(uint64_t ms, const std::vector<uint8_t>& bytes);
// Called whenever the program polls an empty keyboard; the callback may press keys.
void on_empty_poll(std::function<void()> callback);
// Called after each presentation of the screen, so a test sees what a child would see while
// the program waits without reading keys.
void on_present(std::function<void()> callback);

// Called whenever the program takes host events (also while a child program runs).
void on_poll_events(std::function<void()> callback);
// The window's close button: the program sees it when it next takes host events.
void close_window();

// Virtual milliseconds since start.
uint64_t now_ms();

// The screen as last drawn, 640×480 palette indices.
const uint8_t* pixels();
uint8_t pixel(int x, int y);
bool save_png(const std::string& path);
bool display_open();         // false in text mode
bool audio_open();           // true while the program holds the audio output
int64_t display_opened_ms(); // when the display first opened; -1 if it never did
int presents();              // frames presented so far

// All audio mixed so far at 48000 Hz mono, one sample for each virtual 1/48000 s while the audio
// device was open and running.
const std::vector<int16_t>& audio();
// Stops the audio output from taking sound as the clock moves (false), as a suspended or stalled
// output does while it stays open, or starts it again (true, as at start).
void set_audio_running(bool running);
bool save_wav(const std::string& path);

// What a child program does once started: it runs `runs_ms` on the virtual clock, or until a
// key press reaches it when `key_ends`, and exits with `status`.
struct Child {
    uint64_t runs_ms = 0;
    bool key_ends = false;
    int status = 0;
};
// Decides what each started program does; without one a program ends at once with status 0.
// Only an executable file can be started.
using SpawnScript =
    std::function<Child(const std::string& path, const std::vector<std::string>& argv)>;
void on_spawn(SpawnScript script);

// Programs started, by the path they were run with; the keyboard bytes forwarded to them.
const std::vector<std::string>& spawned();
const std::vector<uint8_t>& child_keys();

// The calendar date the host reports (2024-05-17 at start).
void set_date(int year, int month, int day);

// Runs the program function. Returns its exit status when it ends through exit_program, or
// `returned` when the function returns. A program that polls for events a million times in a row
// while the virtual clock stands still spins for good: the host throws std::runtime_error, which
// fails the test, instead of letting it run on until the test runner's limit.
constexpr int returned = -1000;
int run(const std::function<void()>& program);

} // namespace headless
