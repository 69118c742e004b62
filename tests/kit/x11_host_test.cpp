// The X host on a real X server (Xvfb, no window manager): every window pixel shows the screen
// pixel a click there reaches, at the starting size, after resizes and in full screen; keys,
// clicks, the loss of the keyboard and the close button as the program receives them; the key
// latency log. The test watches the window through a connection of its own.
#include "kit/host/host.h"
#include "kit/host/viewport.h"
#include "kit/host/x11/x11_host.h"
#include "kit/video/palette.h"
#include "tests/support/window_check.h"

#include "tests/kit/x11_window.h"
#include <gtest/gtest.h> // before Xlib, whose None macro it would meet

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Received {
    std::vector<int> bytes;
    std::vector<std::pair<int, int>> points;
    int closes = 0;
};
Received received;

const kit::HostInput input = {
    [](uint8_t byte) { received.bytes.push_back(byte); },
    [](int x, int y) { received.points.emplace_back(x, y); },
    [] { ++received.closes; },
};

class X11Host : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        for (int attempt = 0; attempt < 5 && !watcher; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            watcher = XOpenDisplay(nullptr); // a busy server may refuse for a moment
        }
        ASSERT_NE(watcher, nullptr);
        received = Received{};
        kit::set_host(kit::x11_host());
        ASSERT_TRUE(kit::host().open_display());
        window = tot1_window(watcher);
        ASSERT_NE(window, 0u) << "no window named TOT1";
        ASSERT_TRUE(wait_for([&] { return viewable(); })) << "the window was not shown";
    }
    void TearDown() override {
        kit::host().close_display();
        if (watcher) XCloseDisplay(watcher);
    }

    bool viewable() {
        XWindowAttributes a{};
        return XGetWindowAttributes(watcher, window, &a) && a.map_state == IsViewable;
    }
    // Polls the host's events until `done` holds, for up to five seconds.
    template <typename Done> bool wait_for(Done done) {
        for (int k = 0; k < 500; ++k) {
            kit::host().poll_events(input);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    XWindowAttributes geometry() {
        XWindowAttributes a{};
        XGetWindowAttributes(watcher, window, &a);
        return a;
    }
    // The window pixels that differ from the screen under them (or from black in the letterbox).
    int wrong_pixels(const std::vector<uint8_t>& screen) {
        const XWindowAttributes a = geometry();
        XImage* shot = XGetImage(watcher, window, 0, 0, unsigned(a.width), unsigned(a.height),
                                 AllPlanes, ZPixmap);
        if (!shot) return -1;
        const kit::Viewport v = kit::screen_viewport(a.width, a.height);
        int wrong = 0;
        for (int py = 0; py < a.height; ++py)
            for (int px = 0; px < a.width; ++px) {
                kit::Rgb want{0, 0, 0};
                int x = 0, y = 0;
                if (kit::window_to_screen(v, px + 0.5, py + 0.5, x, y))
                    want = kit::vga_palette[screen[size_t(y * kit::screen_width + x)]];
                const unsigned long p = XGetPixel(shot, px, py);
                wrong +=
                    (p >> 16 & 255) != want.r || (p >> 8 & 255) != want.g || (p & 255) != want.b;
            }
        XDestroyImage(shot);
        return wrong;
    }
    void send_key(KeySym keysym, bool pressed, unsigned state = 0) {
        XEvent e{};
        e.xkey.type = pressed ? KeyPress : KeyRelease;
        e.xkey.display = watcher;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(watcher);
        e.xkey.keycode = XKeysymToKeycode(watcher, keysym);
        e.xkey.state = state;
        e.xkey.same_screen = True;
        XSendEvent(watcher, window, False, pressed ? KeyPressMask : KeyReleaseMask, &e);
        XFlush(watcher);
    }
    void send_click(int x, int y, unsigned button = Button1) {
        XEvent e{};
        e.xbutton.type = ButtonPress;
        e.xbutton.display = watcher;
        e.xbutton.window = window;
        e.xbutton.root = DefaultRootWindow(watcher);
        e.xbutton.button = button;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.same_screen = True;
        XSendEvent(watcher, window, False, ButtonPressMask, &e);
        XFlush(watcher);
    }

    Display* watcher = nullptr;
    Window window = 0;
};

TEST_F(X11Host, EveryWindowPixelShowsTheScreenPixelAClickThereReaches) {
    const std::vector<uint8_t> screen = pattern();
    kit::host().present(screen.data());
    ASSERT_EQ(geometry().width, 1280);
    ASSERT_EQ(geometry().height, 960);
    EXPECT_EQ(wrong_pixels(screen), 0) << "1280 x 960";

    const struct {
        int w, h;
    } sizes[] = {{1000, 600}, {700, 900}, {641, 481}, {1300, 1000}}; // all on the screen
    for (const auto& size : sizes) {
        XResizeWindow(watcher, window, unsigned(size.w), unsigned(size.h));
        XFlush(watcher);
        // the resize redraws the last screen
        ASSERT_TRUE(wait_for([&] {
            return geometry().width == size.w && geometry().height == size.h &&
                   wrong_pixels(screen) == 0;
        })) << size.w
            << " x " << size.h << ": " << wrong_pixels(screen) << " pixels wrong";
    }
    XResizeWindow(watcher, window, 1280, 960);
    XFlush(watcher);
    ASSERT_TRUE(wait_for([&] { return geometry().width == 1280; }));

    // Alt+Enter: the whole screen, and back to the window as it was
    const int screen_w = DisplayWidth(watcher, DefaultScreen(watcher));
    const int screen_h = DisplayHeight(watcher, DefaultScreen(watcher));
    send_key(XK_Return, true, Mod1Mask);
    send_key(XK_Return, false, Mod1Mask);
    EXPECT_TRUE(wait_for([&] {
        return geometry().width == screen_w && geometry().height == screen_h &&
               wrong_pixels(screen) == 0;
    })) << "full screen: "
        << geometry().width << " x " << geometry().height;
    send_key(XK_Return, true, Mod1Mask);
    send_key(XK_Return, false, Mod1Mask);
    EXPECT_TRUE(wait_for([&] {
        return geometry().width == 1280 && geometry().height == 960 && wrong_pixels(screen) == 0;
    })) << "back in the window";
    EXPECT_TRUE(received.bytes.empty()) << "Alt+Enter reached the program";
}

TEST_F(X11Host, KeysClicksAndTheCloseButtonReachTheProgram) {
    send_key(XK_1, true);
    send_key(XK_1, true); // held: the make code repeats
    send_key(XK_1, false);
    send_key(XK_Left, true);
    send_key(XK_Left, false);
    ASSERT_TRUE(wait_for([] { return received.bytes.size() >= 7; }));
    EXPECT_EQ(received.bytes, (std::vector<int>{0x02, 0x02, 0x82, 0xE0, 0x4B, 0xE0, 0xCB}));

    // keys held when the window loses the keyboard are let go
    received.bytes.clear();
    send_key(XK_Shift_L, true);
    send_key(XK_Right, true);
    XEvent focus{};
    focus.xfocus.type = FocusOut;
    focus.xfocus.window = window;
    focus.xfocus.mode = NotifyNormal;
    focus.xfocus.detail = NotifyNonlinear;
    XSendEvent(watcher, window, False, FocusChangeMask, &focus);
    XFlush(watcher);
    ASSERT_TRUE(wait_for([] { return received.bytes.size() >= 6; }));
    EXPECT_EQ(received.bytes, (std::vector<int>{0x2A, 0xE0, 0x4D, 0xAA, 0xE0, 0xCD}));

    // 1280 × 960 shows the screen twice as large: window pixel (723, 351) lies on (361, 175)
    send_click(723, 351);
    send_click(723, 351, Button3);             // not the primary button
    XResizeWindow(watcher, window, 1100, 700); // 933 × 700 between bars 83 pixels wide
    XFlush(watcher);
    ASSERT_TRUE(wait_for([&] { return geometry().width == 1100 && geometry().height == 700; }));
    send_click(40, 300);   // in the bar
    send_click(1015, 699); // on the screen's bottom right pixel
    ASSERT_TRUE(wait_for([] { return received.points.size() >= 2; }));
    EXPECT_EQ(received.points, (std::vector<std::pair<int, int>>{{361, 175}, {639, 479}}));

    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(watcher, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(watcher, "WM_DELETE_WINDOW", False));
    XSendEvent(watcher, window, False, NoEventMask, &e);
    XFlush(watcher);
    EXPECT_TRUE(wait_for([] { return received.closes == 1; }));
}

TEST_F(X11Host, TheLatencyLogHasALineForEachKeyPressAnsweredByAPresentation) {
    kit::host().close_display(); // the log is named before the window opens
    const std::string log = testing::TempDir() + "tot1_x11_latency.log";
    std::remove(log.c_str());
    setenv("TOT1_LATENCY_LOG", log.c_str(), 1);
    ASSERT_TRUE(kit::host().open_display());
    window = tot1_window(watcher);
    ASSERT_TRUE(wait_for([&] { return viewable(); }));
    const std::vector<uint8_t> screen = pattern();

    send_key(XK_1, true);
    send_key(XK_1, true); // held: a repeat is no new press
    send_key(XK_1, false);
    send_key(XK_2, true);
    ASSERT_TRUE(wait_for([] { return received.bytes.size() >= 4; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(lines_of(log).empty()) << "logged before the screen answered";
    kit::host().present(screen.data());
    kit::host().present(screen.data());
    expect_latency_lines(log, 2, 30);
    unsetenv("TOT1_LATENCY_LOG");
}

} // namespace
