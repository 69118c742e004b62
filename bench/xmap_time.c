/* Starts a program and times its window from the X server's events: the milliseconds from the
 * start to the MapNotify of the top-level window that stays (a window mapped and destroyed again
 * while the program sets up does not count). Prints "PID WINDOW MS" and leaves the program
 * running, its standard output sent to standard error so that a reader of ours sees the end of
 * it. Usage: xmap_time [-s SETTLE_MS] PROGRAM [ARGS...] */
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

enum { most_windows = 64 };

struct mapped {
    Window id;
    double ms;
    int destroyed;
};

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* Waits up to `ms` for an event on the display's connection. */
static int wait_event(Display* display, double ms) {
    if (XPending(display)) return 1;
    if (ms <= 0) return 0;
    int fd = ConnectionNumber(display);
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    struct timeval tv = {(time_t)(ms / 1e3), (suseconds_t)((ms - (long)(ms / 1e3) * 1e3) * 1e3)};
    return select(fd + 1, &fds, NULL, NULL, &tv) > 0 && XPending(display);
}

int main(int argc, char** argv) {
    double settle = 1500, limit = 20000;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-s") == 0) {
        settle = atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: xmap_time [-s SETTLE_MS] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xmap_time: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    double t0 = now_ms();
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        close(ConnectionNumber(display));
        dup2(2, 1);
        execvp(argv[first], argv + first);
        _exit(127);
    }

    struct mapped windows[most_windows];
    int count = 0;
    double last_change = -1;
    for (;;) {
        double now = now_ms();
        if (now - t0 > limit) break;
        if (last_change >= 0 && now - last_change > settle) break;
        double budget = last_change >= 0 ? settle - (now - last_change) : limit - (now - t0);
        if (!wait_event(display, budget)) continue;
        XEvent event;
        XNextEvent(display, &event);
        double at = now_ms() - t0;
        if (event.type == MapNotify && event.xmap.event == root && count < most_windows &&
            !event.xmap.override_redirect) {
            windows[count].id = event.xmap.window;
            windows[count].ms = at;
            windows[count].destroyed = 0;
            ++count;
            last_change = now_ms();
        } else if (event.type == DestroyNotify || event.type == UnmapNotify) {
            Window gone =
                event.type == DestroyNotify ? event.xdestroywindow.window : event.xunmap.window;
            for (int k = 0; k < count; ++k)
                if (windows[k].id == gone) windows[k].destroyed = 1;
            last_change = now_ms();
        }
    }
    for (int k = count - 1; k >= 0; --k) {
        if (windows[k].destroyed) continue;
        printf("%d 0x%lx %.1f\n", (int)pid, (unsigned long)windows[k].id, windows[k].ms);
        return 0;
    }
    fprintf(stderr, "xmap_time: no window stayed mapped within %.0f ms\n", limit);
    kill(pid, SIGTERM);
    return 1;
}
