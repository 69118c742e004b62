// The headless host and test harness: a virtual clock, scripted and reactive keys, the screen's
// pixels, captured audio, the programs spawned, and the program's end with its exit status.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

struct Options {
    bool display = true;      // false: the display cannot be opened
    bool audio = true;        // false: no audio device opens
    uint32_t budget = 0;      // conventional memory budget in bytes; 0 keeps the default
};

// Installs the headless host on a fresh virtual clock and puts the kit in its start state.
void start(const Options& options = {});

// Keys, as the BIOS stores them: character low, scan code high (see kit/keyboard/keys.h).
void press(uint16_t bios_key);                        // typed now
void press_at(uint64_t ms, uint16_t bios_key);        // typed when the clock reaches ms
// Clicks or taps at a screen point, as the window's host reports them once it has undone its
// scaling: the key of the choice there is typed (see kit/pointer/pointer.h). `click` returns it,
// 0 when the point lies on no choice.
uint16_t click(int x, int y);             // now
void click_at(uint64_t ms, int x, int y); // when the clock reaches ms
// Called whenever the program polls an empty keyboard; the callback may press keys.
void on_empty_poll(std::function<void()> callback);
// Called after each presentation of the screen, so a test sees what a child would see while
// the program waits without reading keys.
void on_present(std::function<void()> callback);

// Virtual milliseconds since start.
uint64_t now_ms();

// The screen as last drawn, 640×480 palette indices.
const uint8_t* pixels();
uint8_t pixel(int x, int y);
bool save_png(const std::string& path);
bool display_open();   // false in text mode
int64_t display_opened_ms(); // when the display first opened; -1 if it never did
int presents();        // frames presented so far

// All audio mixed so far at 48000 Hz mono, one sample for each virtual 1/48000 s while the audio
// device was open.
const std::vector<int16_t>& audio();
bool save_wav(const std::string& path);

// Programs spawned, by the path they were run with.
const std::vector<std::string>& spawned();

// Runs the program function. Returns its exit status when it ends through exit_program, or
// `returned` when the function returns.
constexpr int returned = -1000;
int run(const std::function<void()>& program);

} // namespace headless
