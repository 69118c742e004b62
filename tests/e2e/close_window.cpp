// Asks a window to close as a window manager's close button does (the WM_DELETE_WINDOW message)
// and prints the milliseconds until the process that owns it has ended. Exit status: 0 when the
// window took the message and the process ended within 5 s; 3 when the window was gone already,
// as it is while its program ends on its own, and the process ended within 5 s; 1 otherwise, with
// the reason on standard error.
// Usage: close_window WINDOW_ID PID
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

// True while the process runs: its status file exists and does not say it is a zombie.
static bool running(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

static int window_gone = 0;

// Notes a BadWindow instead of Xlib's default of ending this tool.
static int note_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow) window_gone = 1;
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: close_window WINDOW_ID PID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close_window: the display cannot be opened\n");
        return 1;
    }
    XSetErrorHandler(note_error);
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const auto sent_at = std::chrono::steady_clock::now();
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    if (!sent) {
        std::fprintf(stderr, "close_window: the message cannot be sent\n");
        return 1;
    }
    using namespace std::chrono;
    while (running(argv[2])) {
        if (steady_clock::now() - sent_at > seconds(5)) {
            std::fprintf(stderr, "close_window: process %s still runs 5 s after %s\n", argv[2],
                         window_gone ? "its window was gone" : "its window was closed");
            return 1;
        }
        std::this_thread::sleep_for(microseconds(500));
    }
    if (window_gone) {
        std::fprintf(stderr, "close_window: window %s was gone already\n", argv[1]);
        return 3;
    }
    std::printf("%ld\n", long(duration_cast<milliseconds>(steady_clock::now() - sent_at).count()));
    return 0;
}
