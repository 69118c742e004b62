// The standard input of a child program read as its keyboard: a pipe from the parent, or a
// terminal in raw mode. The terminal is put back on every way out: a normal end, exit, and the
// signals that end a process.
#include "kit/host/desktop/standard_input.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kit {

namespace {

enum class Source { closed, pipe, terminal };

Source source = Source::closed;
termios saved_terminal{};
volatile sig_atomic_t terminal_raw = 0;
bool restore_registered = false;
const int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_terminal() {
    if (!terminal_raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_raw = 0;
}

void on_fatal_signal(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool open() {
    if (source != Source::closed) return source == Source::terminal;
    if (!isatty(STDIN_FILENO)) {
        source = Source::pipe;
        return false;
    }
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return true;
    termios raw = saved_terminal;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (!restore_registered) {
        std::atexit(restore_terminal);
        for (int sig : fatal_signals)
            std::signal(sig, on_fatal_signal);
        restore_registered = true;
    }
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return true;
    terminal_raw = 1;
    source = Source::terminal;
    return true;
}

int read(uint8_t* out, int room) {
    if (source == Source::closed || room <= 0) return 0;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return 0;
    const ssize_t n = ::read(STDIN_FILENO, out, size_t(room));
    if (n > 0) return int(n);
    if (source == Source::pipe) source = Source::closed; // the parent has gone
    return 0;
}

void close() {
    restore_terminal();
    source = Source::closed;
}

} // namespace

const HostKeyboard standard_input_keyboard = {.open = open, .read = read, .close = close};

} // namespace kit
