// The SDL host's mouse and touch events, on SDL's dummy video driver: a press of the primary
// button or a finger on a choice types its key, through the window's scaling and letterbox;
// other buttons, and the mouse clicks SDL makes up from touches, type nothing.
#include "kit/host/headless/headless.h"
#include "kit/host/host.h"
#include "kit/host/sdl/sdl_host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/pointer/pointer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The key the host typed for the events pushed, 0 for none.
int typed() {
    kit::take_host_events();
    if (kit::keys_waiting() == 0) return 0;
    const int ch = getch();
    kit::flush_keys();
    return ch;
}

void push_mouse(SDL_Window* window, int x, int y, uint8_t button = SDL_BUTTON_LEFT,
                uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.which = which;
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void push_finger(SDL_Window* window, float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.windowID = SDL_GetWindowID(window);
    e.tfinger.touchId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

TEST(SdlPointer, ClicksAndTapsReachTheChoiceUnderThemInAScaledWindow) {
    headless::start();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    kit::set_host(kit::sdl_host());
    ASSERT_TRUE(kit::host().open_display());
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    const kit::Choice key3[] = {{340, 154, 382, 196, '3'}};
    kit::pointer_choices(key3);

    // 1280 × 960: twice the screen each way.
    push_mouse(window, 2 * 361, 2 * 175);
    EXPECT_EQ(typed(), '3');
    push_mouse(window, 2 * 382 + 1, 2 * 196 + 1);
    EXPECT_EQ(typed(), '3');
    push_mouse(window, 2 * 383, 2 * 175);
    EXPECT_EQ(typed(), 0);
    push_mouse(window, 2 * 361, 2 * 175, SDL_BUTTON_RIGHT);
    EXPECT_EQ(typed(), 0);
    push_mouse(window, 2 * 361, 2 * 175, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(typed(), 0);
    push_finger(window, 361.5f / 640, 175.5f / 480);
    EXPECT_EQ(typed(), '3');

    // 1000 × 600: the screen is 800 × 600 between bars 100 pixels wide.
    SDL_SetWindowSize(window, 1000, 600);
    kit::take_host_events();
    push_mouse(window, 100 + 361 * 5 / 4, 175 * 5 / 4);
    EXPECT_EQ(typed(), '3');
    push_mouse(window, 100 + 340 * 5 / 4, 154 * 5 / 4);
    EXPECT_EQ(typed(), '3');
    push_mouse(window, 100 + 340 * 5 / 4 - 2, 154 * 5 / 4);
    EXPECT_EQ(typed(), 0);
    push_finger(window, (100 + 361.5f * 1.25f) / 1000, 175.5f * 1.25f / 600);
    EXPECT_EQ(typed(), '3');

    // A choice at the screen's left edge, and a tap in the bar beside it.
    const kit::Choice edge[] = {{0, 0, 10, 479, 'a'}};
    kit::pointer_choices(edge);
    push_finger(window, 99.0f / 1000, 0.5f);
    EXPECT_EQ(typed(), 0);
    push_mouse(window, 99, 300);
    EXPECT_EQ(typed(), 0);
    push_mouse(window, 100, 300);
    EXPECT_EQ(typed(), 'a');

    kit::host().close_display();
}

} // namespace
