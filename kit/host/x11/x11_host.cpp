// The X host: a resizable window showing the 640×480 screen scaled with its aspect kept (nearest
// neighbour, 2× to start), Alt+Enter for full screen, the keyboard as set-1 bytes, clicks and
// taps as screen points. With TOT1_LATENCY_LOG naming a file, each key press appends the
// milliseconds from reading the key event to the end of the next presentation.
#include "kit/host/x11/x11_host.h"

#include "kit/host/desktop/desktop_table.h"
#include "kit/host/desktop/latency_log.h"
#include "kit/host/desktop/local_time.h"
#include "kit/host/desktop/scale.h"
#include "kit/host/desktop/sdl_module.h"
#include "kit/host/desktop/x11_icon.h"
#include "kit/host/viewport.h"
#include "kit/host/x11/x11_image.h"
#include "kit/host/x11/x11_keys.h"
#include "kit/video/palette.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace kit {

static Display* display = nullptr;
static Window window = 0;
static GC gc = nullptr;
static Cursor arrow = 0;

// The atoms the host names, asked for together in one round trip.
enum AtomName {
    wm_protocols,
    wm_delete_window,
    utf8_string,
    net_wm_name,
    net_wm_pid,
    net_wm_icon,
    net_wm_state,
    net_wm_state_fullscreen,
    net_supporting_wm_check,
    atom_count
};
static const char* const atom_names[atom_count] = {"WM_PROTOCOLS",
                                                   "WM_DELETE_WINDOW",
                                                   "UTF8_STRING",
                                                   "_NET_WM_NAME",
                                                   "_NET_WM_PID",
                                                   "_NET_WM_ICON",
                                                   "_NET_WM_STATE",
                                                   "_NET_WM_STATE_FULLSCREEN",
                                                   "_NET_SUPPORTING_WM_CHECK"};
static Atom atoms[atom_count];
static int window_w = 0, window_h = 0;
static WindowImage image;
static uint32_t colours[16], black;
static uint8_t shown[screen_width * screen_height]; // the screen last presented
static bool held[256];                              // keys down, by keycode: a press repeats
static bool full_screen = false;
static XRectangle windowed; // where the window was before it took the whole screen

// A request that failed (a window gone under a late request) is no reason to end the program.
static int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

static void put_row(void*, int y, const uint32_t* row) {
    set_image_row(image, y, row);
}

static void show() {
    if (!image.image || image.image->width != window_w || image.image->height != window_h) {
        free_image(display, image);
        if (!make_image(display, window_w, window_h, image)) return;
    }
    scale_screen(shown, window_w, window_h, colours, black, put_row, nullptr);
    put_image(display, window, gc, image);
    latency_log::presented(local_time::now_us() / 1000);
}

// Names the window, offers the close button's message, says which program it belongs to (the
// class is the desktop entry's StartupWMClass, so that a dock shows the program's icon) and
// gives it the program's icon.
static void describe_window() {
    char title[] = "TOT1";
    char* titles[] = {title};
    XTextProperty name;
    if (XStringListToTextProperty(titles, 1, &name)) {
        XSizeHints size{};
        size.flags = USPosition | PMinSize;
        size.min_width = screen_width / 2;
        size.min_height = screen_height / 2;
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        char instance[] = "tot1", program_class[] = "TOT1";
        XClassHint class_hint{instance, program_class};
        XSetWMProperties(display, window, &name, &name, nullptr, 0, &size, &hints, &class_hint);
        XFree(name.value);
    }
    XChangeProperty(display, window, atoms[net_wm_name], atoms[utf8_string], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), 4);
    const long pid = long(getpid());
    XChangeProperty(display, window, atoms[net_wm_pid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display, window, atoms[wm_protocols], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[wm_delete_window]), 1);
    x11_set_window_icon(display, window, atoms[net_wm_icon]);
}

// The display named in DISPLAY; a server that refuses a connection for a moment (a busy
// machine) is asked again a few times. With no name there is nothing to ask again.
static Display* connect() {
    const char* name = std::getenv("DISPLAY");
    const int attempts = name && *name ? 5 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0) usleep(100'000);
        if (Display* d = XOpenDisplay(nullptr)) return d;
    }
    return nullptr;
}

static bool open_display() {
    if (display) return true;
    display = connect();
    if (!display) return false;
    XSetErrorHandler(ignore_error);
    XInternAtoms(display, const_cast<char**>(atom_names), atom_count, False, atoms);
    const int screen = DefaultScreen(display);
    window_w = screen_width * 2;
    window_h = screen_height * 2;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.bit_gravity = ForgetGravity; // a resize exposes the whole window
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            StructureNotifyMask | FocusChangeMask;
    // centred, its top left corner on the screen
    window = XCreateWindow(display, RootWindow(display, screen),
                           std::max(0, (DisplayWidth(display, screen) - window_w) / 2),
                           std::max(0, (DisplayHeight(display, screen) - window_h) / 2),
                           unsigned(window_w), unsigned(window_h), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixel | CWBitGravity | CWEventMask, &attributes);
    describe_window();
    XMapWindow(display, window);
    XFlush(display);

    XkbSetDetectableAutoRepeat(display, True, nullptr); // a held key repeats its press alone
    gc = XCreateGC(display, window, 0, nullptr);
    for (int k = 0; k < 16; ++k)
        colours[k] = visual_pixel(display, vga_palette[k].r, vga_palette[k].g, vga_palette[k].b);
    black = visual_pixel(display, 0, 0, 0);
    arrow = XCreateFontCursor(display, XC_left_ptr);
    XDefineCursor(display, window, arrow);
    std::memset(held, 0, sizeof held);
    full_screen = false;
    latency_log::open();
    std::memset(shown, 0, sizeof shown);
    return true;
}

static void close_display() {
    if (!display) return;
    free_image(display, image);
    XFreeCursor(display, arrow);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    display = nullptr;
    window = 0;
    latency_log::close();
}

static void present(const uint8_t* pixels) {
    if (!display) return;
    std::memcpy(shown, pixels, sizeof shown);
    show();
}

// A desktop's window manager that follows the common conventions takes the window to the whole
// screen and back; with none, the window itself covers the screen and goes back where it was.
static void toggle_full_screen() {
    const Window root = DefaultRootWindow(display);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, root, atoms[net_supporting_wm_check], 0, 1, False, XA_WINDOW, &type,
                       &format, &items, &after, &data);
    const bool managed = data && items == 1;
    if (data) XFree(data);
    full_screen = !full_screen;
    if (managed) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = atoms[net_wm_state];
        e.xclient.format = 32;
        e.xclient.data.l[0] = full_screen ? 1 : 0; // add or remove
        e.xclient.data.l[1] = long(atoms[net_wm_state_fullscreen]);
        e.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else if (full_screen) {
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        windowed = {short(x), short(y), uint16_t(window_w), uint16_t(window_h)};
        const int screen = DefaultScreen(display);
        XMoveResizeWindow(display, window, 0, 0, unsigned(DisplayWidth(display, screen)),
                          unsigned(DisplayHeight(display, screen)));
    } else {
        XMoveResizeWindow(display, window, windowed.x, windowed.y, windowed.width, windowed.height);
    }
    XFlush(display);
}

static void take_key(XKeyEvent& event, const HostInput& in) {
    const bool pressed = event.type == KeyPress;
    const unsigned keycode = event.keycode & 255;
    const bool repeat = pressed && held[keycode];
    held[keycode] = pressed;
    const KeySym keysym = XLookupKeysym(&event, 0);
    if (keysym == XK_Return && (event.state & Mod1Mask)) {
        if (pressed && !repeat) toggle_full_screen();
        return;
    }
    const Set1Key key = x11_set1_key(keycode, keysym);
    if (key.code == 0) return;
    if (pressed && !repeat) latency_log::key_pressed(local_time::now_us() / 1000);
    if (key.grey) in.key_byte(0xE0);
    in.key_byte(pressed ? key.code : uint8_t(key.code | 0x80)); // break code: bit 7 set
}

// The window lost the keyboard: the keys still held are let go, as their releases will go to
// another window.
static void release_held_keys(const HostInput& in) {
    for (unsigned keycode = 0; keycode < 256; ++keycode) {
        if (!held[keycode]) continue;
        held[keycode] = false;
        const Set1Key key =
            x11_set1_key(keycode, XkbKeycodeToKeysym(display, KeyCode(keycode), 0, 0));
        if (key.code == 0) continue;
        if (key.grey) in.key_byte(0xE0);
        in.key_byte(uint8_t(key.code | 0x80));
    }
}

// A press of the primary button, or a tap (which the server gives as one), at the screen point
// under the middle of the window pixel it names.
static void take_click(const XButtonEvent& event, const HostInput& in) {
    if (event.button != Button1) return;
    int x = 0, y = 0;
    if (window_to_screen(screen_viewport(window_w, window_h), event.x + 0.5, event.y + 0.5, x, y))
        in.point(x, y);
}

static void poll_events(const HostInput& in) {
    if (!display) return;
    while (display && XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) show();
            break;
        case ConfigureNotify: // a new size exposes the whole window, which then draws it
            window_w = event.xconfigure.width;
            window_h = event.xconfigure.height;
            break;
        case KeyPress:
        case KeyRelease:
            take_key(event.xkey, in);
            break;
        case ButtonPress:
            take_click(event.xbutton, in);
            break;
        case FocusOut:
            release_held_keys(in);
            break;
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            break;
        case ClientMessage:
            if (event.xclient.format == 32 &&
                Atom(event.xclient.data.l[0]) == atoms[wm_delete_window])
                in.close();
            break;
        default:
            break;
        }
    }
}

// Sleeps until `us` or until an event arrives from the server.
static void wait_until(uint64_t us) {
    if (!display) {
        local_time::sleep_until(us);
        return;
    }
    XFlush(display);
    if (XPending(display) == 0) local_time::sleep_until_input(ConnectionNumber(display), us);
}

static const Host x11_table = desktop_table({
    .name = "x11",
    .open_display = open_display,
    .close_display = close_display,
    .present = present,
    .poll_events = poll_events,
    .wait_until = wait_until,
    .open_audio = loaded_sdl_audio::open,
    .close_audio = loaded_sdl_audio::close,
    .lock_audio = loaded_sdl_audio::lock,
});

const Host* x11_host() {
    return &x11_table;
}

bool x11_display_named() {
    const char* display_name = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return display_name && *display_name && !driver;
}

} // namespace kit
