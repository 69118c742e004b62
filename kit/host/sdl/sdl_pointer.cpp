// Mouse and touch events of the SDL window, taken to the screen point they fall on.
#include "kit/host/sdl/sdl_pointer.h"

#include "kit/host/host.h"
#include "kit/host/viewport.h"

namespace kit {

static SDL_Cursor* arrow = nullptr;

void system_arrow(bool on) {
    if (on && !arrow) {
        arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (arrow) SDL_SetCursor(arrow);
    } else if (!on && arrow) {
        SDL_FreeCursor(arrow);
        arrow = nullptr;
    }
}

// A position in the window's pixels, given as fractions of its width and height; the window
// surface the screen is drawn on has the window's size in pixels.
static void click_at(SDL_Window* window, double fx, double fy, const HostInput& in) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    int x = 0, y = 0;
    if (window_to_screen(screen_viewport(w, h), fx * w, fy * h, x, y)) in.point(x, y);
}

void take_pointer(SDL_Window* window, const SDL_Event& event, const HostInput& in) {
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // a touch also arrives as a mouse click, which the finger event has already given
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
            return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w <= 0 || h <= 0) return;
        // the pointer's hot spot is the middle of the window pixel it names
        click_at(window, (event.button.x + 0.5) / w, (event.button.y + 0.5) / h, in);
    } else if (event.type == SDL_FINGERDOWN) {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return; // a mouse click seen as a touch
        click_at(window, event.tfinger.x, event.tfinger.y, in);
    }
}

} // namespace kit
