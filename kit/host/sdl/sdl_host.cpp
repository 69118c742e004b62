// The SDL2 host: a resizable window showing the 640×480 screen scaled with its aspect kept
// (nearest neighbour, 2× to start), Alt+Enter for full screen, the keyboard as set-1 bytes, the
// audio device, a real clock and calendar, real child programs. The picture is drawn by the
// processor into the window's surface: no OpenGL stack is loaded. With TOT1_LATENCY_LOG naming a
// file, each key press appends the milliseconds from the key event to the end of the next
// presentation.
#include "kit/host/sdl/sdl_host.h"

#include "kit/host/desktop/desktop_table.h"
#include "kit/host/desktop/latency_log.h"
#include "kit/host/desktop/local_time.h"
#include "kit/host/desktop/x11_icon.h"
#include "kit/host/sdl/sdl_audio.h"
#include "kit/host/sdl/sdl_frame.h"
#include "kit/host/sdl/sdl_keys.h"
#include "kit/host/sdl/sdl_pointer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace kit {

static SDL_Window* window = nullptr;
static Display* x_display = nullptr;                // the window's X connection, under X11
static uint8_t shown[screen_width * screen_height]; // the screen last presented

static void show() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    draw_screen(surface, shown);
    SDL_UpdateWindowSurface(window);
    latency_log::presented(SDL_GetTicks64());
}

// SDL's input-method support asks D-Bus for the session bus; where none is to be found, D-Bus
// would start one (forking dbus-launch, which may leave a daemon behind). The program reads keys,
// not text, so there is no bus to start.
static void start_no_session_bus() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// SDL's video started with the standard error sent to /dev/null: the display libraries write
// their own complaints there each time a server cannot be reached; the program says why itself.
static bool init_video_quietly() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return started;
}

// Starts SDL's video on a driver that shows a window. When the display server cannot be reached,
// SDL goes on to a driver that draws off screen: the program would then run, and sound, with no
// window to see or close. A named server that refuses a connection for a moment (a busy machine)
// is asked again a few times; a driver named in SDL_VIDEODRIVER is taken as it is.
static bool start_video() {
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool named = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    for (int attempt = 0; attempt < (named ? 5 : 1); ++attempt) {
        if (attempt > 0) SDL_Delay(100);
        if (!init_video_quietly()) continue;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (chosen ||
            (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
            return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return false;
}

static bool open_display() {
    if (window) return true;
    sdl_audio::keep_default_signals();
    start_no_session_bus();
    // without it SDL backs the window surface with an OpenGL texture
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!start_video()) return false;
    window = SDL_CreateWindow("TOT1", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              screen_width * 2, screen_height * 2, SDL_WINDOW_RESIZABLE);
    if (!window || !SDL_GetWindowSurface(window)) {
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        x_display = info.info.x11.display;
        x11_set_window_icon(x_display, info.info.x11.window,
                            XInternAtom(x_display, "_NET_WM_ICON", False));
    }
    latency_log::open();
    system_arrow(true);
    std::memset(shown, 0, sizeof shown);
    show();
    return true;
}

static void close_display() {
    if (!window) return;
    system_arrow(false);
    SDL_DestroyWindow(window);
    window = nullptr;
    x_display = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    latency_log::close();
}

static void present(const uint8_t* pixels) {
    if (!window) return;
    std::memcpy(shown, pixels, sizeof shown);
    show();
}

static void toggle_full_screen() {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

static void take_key(const SDL_KeyboardEvent& event, const HostInput& in) {
    const bool pressed = event.type == SDL_KEYDOWN;
    if (event.keysym.scancode == SDL_SCANCODE_RETURN && (event.keysym.mod & KMOD_ALT)) {
        if (pressed && !event.repeat) toggle_full_screen();
        return;
    }
    const Set1Key key = set1_key(event.keysym);
    if (key.code == 0) return;
    if (pressed && !event.repeat) latency_log::key_pressed(event.timestamp);
    if (key.grey) in.key_byte(0xE0);
    in.key_byte(pressed ? key.code : uint8_t(key.code | 0x80)); // break code: bit 7 set
}

static void poll_events(const HostInput& in) {
    if (!window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            in.close();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            take_key(event.key, in);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            take_pointer(window, event, in);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                show();
            break;
        default:
            break;
        }
    }
}

// Sleeps until `us` or until a window event arrives.
static void wait_until(uint64_t us) {
    if (window && x_display) {
        // SDL's own wait sends its window a wake-up through a second connection for each event
        // it reads; when the window is destroyed before the server takes that wake-up, the
        // server answers with an error for which Xlib ends the program. So the wait is here.
        XFlush(x_display);
        if (XPending(x_display) == 0)
            local_time::sleep_until_input(ConnectionNumber(x_display), us);
        return;
    }
    const uint64_t now = local_time::now_us();
    if (us <= now) return;
    const uint64_t left = us - now;
    if (window && left >= 1000) {
        SDL_WaitEventTimeout(nullptr, int(left / 1000));
        return;
    }
    local_time::sleep_until(us);
}

static const Host sdl_table = desktop_table({
    .name = "sdl",
    .open_display = open_display,
    .close_display = close_display,
    .present = present,
    .poll_events = poll_events,
    .wait_until = wait_until,
    .open_audio = sdl_audio::open,
    .close_audio = sdl_audio::close,
    .lock_audio = sdl_audio::lock,
});

const Host* sdl_host() {
    return &sdl_table;
}

} // namespace kit
