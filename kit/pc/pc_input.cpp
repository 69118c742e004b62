// The keyboard of a clip program: set-1 scan codes as the parent writes them, or a terminal in
// raw mode whose characters become a key's make and break codes. The terminal is put back on
// every way out: a normal end, exit, and the signals that end a process.
#include "kit/pc/pc_input.h"

#include "kit/keyboard/bios_table.h"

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

// Set-1 make code of a character typed on a terminal; other characters count as the space bar.
uint8_t make_code(unsigned char c) {
    if (c == '\n') return scan_for_char('\r');
    if (c == 127) return scan_for_char('\b'); // the terminal's erase key is Backspace
    const uint8_t code = scan_for_char(char(c));
    return code ? code : scan_for_char(' ');
}

} // namespace

void pc_input_open() {
    if (source != Source::closed) return;
    if (!isatty(STDIN_FILENO)) {
        source = Source::pipe;
        return;
    }
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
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
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    terminal_raw = 1;
    source = Source::terminal;
}

void pc_input_read(std::vector<uint8_t>& scans) {
    if (source == Source::closed) return;
    for (;;) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return;
        uint8_t bytes[64];
        const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) { // the parent has gone, or the input has ended
            if (source == Source::pipe) source = Source::closed;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (source == Source::pipe) {
                scans.push_back(bytes[i]);
            } else {
                const uint8_t make = make_code(bytes[i]);
                scans.push_back(make);
                scans.push_back(uint8_t(make | 0x80));
            }
        }
    }
}

void pc_input_close() {
    restore_terminal();
    source = Source::closed;
}

} // namespace kit
