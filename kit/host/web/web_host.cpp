// The browser host: the host table over the page's functions (library.js), and the entry points
// the page calls with what happens there.
#include "kit/host/web/web_host.h"

#include <emscripten.h>

#include <cstring>
#include <deque>

#include "kit/host/viewport.h"
#include "kit/host/web/web_keys.h"
#include "kit/video/palette.h"

// The page's side (library.js).
extern "C" {
void web_show_screen(int shown);
void web_present(const uint32_t* rgba);
double web_now_us();
double web_time_of_day_ms();
int web_today(); // year * 10000 + month * 100 + day
void web_wait(double us);
int web_open_audio();
void web_close_audio();
}

namespace kit {

namespace {

// What the page reported and the program has not polled yet.
struct Event {
    enum Kind { key_byte, point } kind;
    uint8_t byte;
    int x, y;
};

std::deque<Event> events;
bool held[2][128]; // keys down, [grey][make code]: their releases are due
uint32_t colours[16];
uint32_t rgba[screen_width * screen_height];
uint8_t shown[screen_width * screen_height];
bool any_shown = false;
AudioPull pull = nullptr;
int16_t pulled[8192];
char key_text[2][32]; // the page's key: its code, its text

void send(Set1Key key, bool pressed) {
    if (key.grey) events.push_back({Event::key_byte, 0xE0, 0, 0});
    events.push_back({Event::key_byte, uint8_t(pressed ? key.code : key.code | 0x80), 0, 0});
}

bool open_display() {
    for (int c = 0; c < 16; ++c) { // canvas bytes R, G, B, A: a little-endian word
        const Rgb& p = vga_palette[c];
        colours[c] = 0xFF000000u | uint32_t(p.b) << 16 | uint32_t(p.g) << 8 | p.r;
    }
    web_show_screen(1);
    return true;
}

void close_display() {
    web_show_screen(0);
}

void present(const uint8_t* pixels) {
    if (any_shown && std::memcmp(pixels, shown, sizeof shown) == 0) return;
    std::memcpy(shown, pixels, sizeof shown);
    any_shown = true;
    for (int k = 0; k < screen_width * screen_height; ++k)
        rgba[k] = colours[pixels[k] & 15];
    web_present(rgba);
}

void poll_events(const HostInput& in) {
    while (!events.empty()) {
        const Event e = events.front();
        events.pop_front();
        if (e.kind == Event::key_byte)
            in.key_byte(e.byte);
        else
            in.point(e.x, e.y);
    }
}

uint64_t now_us() {
    return uint64_t(web_now_us());
}

uint32_t time_of_day_ms() {
    return uint32_t(web_time_of_day_ms());
}

HostDate today() {
    const int d = web_today();
    return {int16_t(d / 10000), uint8_t(d / 100 % 100), uint8_t(d % 100)};
}

// Yields to the page until `us` or until it reports something.
void wait_until(uint64_t us) {
    if (events.empty() && us > now_us()) web_wait(double(us));
}

bool open_audio(AudioPull p) {
    pull = p;
    if (web_open_audio()) return true;
    pull = nullptr;
    return false;
}

void close_audio() {
    web_close_audio();
    pull = nullptr;
}

// The pull runs on the page's thread between the program's steps: nothing to guard.
void lock_audio(bool) {}

bool start_child(const char*, const char* const*) {
    return false;
}
void child_key(uint8_t) {}
bool child_ended(int* status) {
    *status = -1;
    return true;
}
void stop_child() {}

const Host web_table = {
    .name = "web",
    .open_display = open_display,
    .close_display = close_display,
    .present = present,
    .poll_events = poll_events,
    .now_us = now_us,
    .time_of_day_ms = time_of_day_ms,
    .today = today,
    .wait_until = wait_until,
    .open_audio = open_audio,
    .close_audio = close_audio,
    .lock_audio = lock_audio,
    .start_child = start_child,
    .child_key = child_key,
    .child_ended = child_ended,
    .stop_child = stop_child,
    .standard_input = nullptr,
    .idle_step_us = 100000,
};

} // namespace

const Host* web_host() {
    return &web_table;
}

// A waiting program has returned from main to the page long before: it ends through the
// runtime's exit, which runs what is due at exit, flushes what it printed and tells the page.
void web_exit(int status) {
    emscripten_force_exit(status);
}

} // namespace kit

// The page's calls.
extern "C" {

// Where the page writes a key's code and its text for web_key, each a string of at most 31 bytes
// and its zero: the page calls the export directly, as a call through the runtime's ccall while
// the program waits would end in a promise rejected at its exit.
EMSCRIPTEN_KEEPALIVE char* web_key_text() {
    return kit::key_text[0];
}

// A key went down (pressed 1; again while held: the keyboard repeats it) or up; its code and text
// are in web_key_text.
EMSCRIPTEN_KEEPALIVE void web_key(int pressed) {
    using namespace kit;
    const Set1Key k = web_set1_key(key_text[0], key_text[1]);
    if (k.code == 0 || k.code >= 128) return;
    bool& down = held[k.grey][k.code];
    if (!pressed && !down) return;
    down = pressed != 0;
    send(k, pressed != 0);
}

// The page lost the keyboard: the keys still held are let go.
EMSCRIPTEN_KEEPALIVE void web_blur() {
    using namespace kit;
    for (int grey = 0; grey < 2; ++grey)
        for (int code = 0; code < 128; ++code)
            if (held[grey][code]) {
                held[grey][code] = false;
                send({uint8_t(code), grey != 0}, false);
            }
}

// A tap or a click of the primary button at (x, y) in an area of w × h that shows the screen
// as the viewport places it.
EMSCRIPTEN_KEEPALIVE void web_point(double x, double y, int w, int h) {
    using namespace kit;
    int sx = 0, sy = 0;
    if (window_to_screen(screen_viewport(w, h), x, y, sx, sy))
        events.push_back({Event::point, 0, sx, sy});
}

// Where the screen lies in an area of w × h: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* web_viewport(int w, int h) {
    static int rect[4];
    const kit::Viewport v = kit::screen_viewport(w, h);
    rect[0] = v.x;
    rect[1] = v.y;
    rect[2] = v.w;
    rect[3] = v.h;
    return rect;
}

// The next `frames` samples of the mix (at most 8192), for the page's audio output.
EMSCRIPTEN_KEEPALIVE const int16_t* web_audio_pull(int frames) {
    using namespace kit;
    if (frames > int(std::size(pulled))) frames = int(std::size(pulled));
    if (pull)
        pull(pulled, frames);
    else
        std::memset(pulled, 0, sizeof(int16_t) * size_t(frames));
    return pulled;
}
}
