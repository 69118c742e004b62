// The SDL host's picture on SDL's dummy video driver: every window pixel shows the palette colour
// of the screen pixel a click there would reach, the letterbox is black, at the starting size and
// after resizes to wider, taller and unevenly scaled windows and in full screen; and the key
// latency log.
#include "kit/host/headless/headless.h"
#include "kit/host/host.h"
#include "kit/host/sdl/sdl_host.h"
#include "kit/host/viewport.h"
#include "kit/keyboard/keyboard.h"
#include "kit/video/palette.h"
#include "tests/support/window_check.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The window pixels that differ from the screen under them (or from black in the letterbox).
int wrong_pixels(SDL_Window* window, const std::vector<uint8_t>& screen) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const kit::Viewport v = kit::screen_viewport(s->w, s->h);
    int wrong = 0;
    for (int py = 0; py < s->h; ++py)
        for (int px = 0; px < s->w; ++px) {
            kit::Rgb want{0, 0, 0};
            int x = 0, y = 0;
            if (kit::window_to_screen(v, px + 0.5, py + 0.5, x, y))
                want = kit::vga_palette[screen[size_t(y * kit::screen_width + x)]];
            const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(py) * s->pitch;
            uint8_t r, g, b;
            SDL_GetRGB(reinterpret_cast<const uint32_t*>(row)[px], s->format, &r, &g, &b);
            wrong += r != want.r || g != want.g || b != want.b;
        }
    return wrong;
}

void push_key(SDL_Scancode code, uint32_t type, bool repeat = false, uint16_t mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
}

TEST(SdlFrame, EveryWindowPixelShowsTheScreenPixelAClickThereReaches) {
    headless::start();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kit::set_host(kit::sdl_host());
    ASSERT_TRUE(kit::host().open_display());
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    const std::vector<uint8_t> screen = pattern();
    kit::host().present(screen.data());
    ASSERT_EQ(SDL_GetWindowSurface(window)->w, 1280);
    ASSERT_EQ(SDL_GetWindowSurface(window)->format->BytesPerPixel, 4);
    EXPECT_EQ(wrong_pixels(window, screen), 0) << "1280 x 960";

    const struct {
        int w, h;
    } sizes[] = {{1000, 600}, {700, 900}, {1400, 1100}, {641, 481}, {1920, 1080}};
    for (const auto& size : sizes) {
        SDL_SetWindowSize(window, size.w, size.h);
        kit::take_host_events(); // the resize redraws the last screen
        SDL_Surface* s = SDL_GetWindowSurface(window);
        ASSERT_EQ(s->w, size.w);
        ASSERT_EQ(s->h, size.h);
        EXPECT_EQ(wrong_pixels(window, screen), 0) << size.w << " x " << size.h;
    }

    // Alt+Enter: the whole display, and back to the window
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    push_key(SDL_SCANCODE_RETURN, SDL_KEYDOWN, false, KMOD_LALT);
    kit::take_host_events();
    kit::take_host_events();
    ASSERT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(SDL_GetWindowSurface(window)->w, desktop.w);
    EXPECT_EQ(SDL_GetWindowSurface(window)->h, desktop.h);
    EXPECT_EQ(wrong_pixels(window, screen), 0) << "full screen";
    push_key(SDL_SCANCODE_RETURN, SDL_KEYDOWN, false, KMOD_LALT);
    kit::take_host_events();
    kit::take_host_events();
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(wrong_pixels(window, screen), 0) << "back in the window";
    kit::host().close_display();
}

TEST(SdlFrame, TheLatencyLogHasALineForEachKeyPressAnsweredByAPresentation) {
    headless::start();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::string log = testing::TempDir() + "tot1_latency.log";
    std::remove(log.c_str());
    setenv("TOT1_LATENCY_LOG", log.c_str(), 1);
    kit::set_host(kit::sdl_host());
    ASSERT_TRUE(kit::host().open_display());
    const std::vector<uint8_t> screen = pattern();

    push_key(SDL_SCANCODE_1, SDL_KEYDOWN);
    push_key(SDL_SCANCODE_1, SDL_KEYDOWN, true); // held: a repeat is no new press
    push_key(SDL_SCANCODE_1, SDL_KEYUP);
    push_key(SDL_SCANCODE_2, SDL_KEYDOWN);
    SDL_Delay(30);
    kit::take_host_events();
    EXPECT_TRUE(lines_of(log).empty()) << "logged before the screen answered";
    kit::host().present(screen.data());
    kit::host().present(screen.data());
    expect_latency_lines(log, 2, 30);
    kit::host().close_display();
    unsetenv("TOT1_LATENCY_LOG");
}

} // namespace
