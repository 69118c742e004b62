// Brings the window of a TOT1 that already runs in the current folder to the front: a second
// start of the program for the same user shows the first instead of opening another.
#include "kit/host/x11/x11_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace kit {

// A property of 32-bit items (Xlib hands them over as longs).
static std::vector<unsigned long> property(Display* d, Window w, Atom name, Atom type) {
    Atom got = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, name, 0, 4096, False, type, &got, &format, &items, &after,
                           &data) == Success &&
        data && format == 32) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        out.assign(values, values + items);
    }
    if (data) XFree(data);
    return out;
}

// Whether a window is TOT1's and its process runs in the given folder.
static bool ours(Display* d, Window w, Atom pid_atom, const std::filesystem::path& folder) {
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint)) return false;
    const bool tot1 = hint.res_class && std::strcmp(hint.res_class, "TOT1") == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
    if (!tot1) return false;
    const std::vector<unsigned long> pid = property(d, w, pid_atom, XA_CARDINAL);
    if (pid.size() != 1 || long(pid[0]) == long(getpid())) return false;
    std::error_code error;
    const auto cwd =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid[0]) + "/cwd", error);
    return !error && std::filesystem::equivalent(cwd, folder, error) && !error;
}

// A window that went away while it was looked at is no reason to end.
static int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

bool x11_raise_running_window() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(d);
    const Atom client_list = XInternAtom(d, "_NET_CLIENT_LIST", False);
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const bool managed =
        property(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW).size() == 1;

    // The window manager's list of the windows it manages; with none, the top-level windows.
    std::vector<unsigned long> windows = property(d, root, client_list, XA_WINDOW);
    if (!managed || windows.empty()) {
        Window parent = 0, top = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, root, &top, &parent, &children, &count)) {
            windows.assign(children, children + count);
            XFree(children);
        }
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    bool found = false;
    for (unsigned long w : windows) {
        if (error || !ours(d, Window(w), pid_atom, folder)) continue;
        found = true;
        if (managed) { // the window manager's active-window request, as a task bar makes it
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = Window(w);
            e.xclient.message_type = active;
            e.xclient.format = 32;
            e.xclient.data.l[0] = 2; // from a pager or task bar: the user asked for it
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        } else {
            XMapRaised(d, Window(w));
            XSetInputFocus(d, Window(w), RevertToParent, CurrentTime);
        }
        break;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return found;
}

} // namespace kit
