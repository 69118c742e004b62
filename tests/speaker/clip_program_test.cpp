// The clip programs the build makes: one for every clip of the run directory, each carrying its
// sound block laid out as the builder's table says at the same place; run as the main program
// runs them (keys on a pipe) and by hand on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "kit/worx/voc_read.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

std::vector<uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t little(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + size_t(k)];
    return v;
}

std::vector<fs::path> clips() {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(TOT1_RUN_DIR))
        if (e.path().extension() == ".voc") found.push_back(e.path());
    return found;
}

TEST(ClipPrograms, EveryClipCarriesItsBlockAtOnePlace) {
    const std::vector<fs::path> vocs = clips();
    ASSERT_FALSE(vocs.empty());
    long place = -1;
    for (const fs::path& voc : vocs) {
        SCOPED_TRACE(voc.filename().string());
        fs::path exe = voc;
        exe.replace_extension(".exe");
        ASSERT_TRUE(fs::exists(exe));
        std::vector<uint8_t> samples;
        uint32_t rate = 0;
        ASSERT_TRUE(kit::read_voc(read_file(voc), samples, rate));
        const std::vector<uint8_t> file = read_file(exe);
        const uint8_t signature[] = {'S', 'O', 'U', 'N', 'D', 0x1A};
        const auto at =
            std::search(file.begin(), file.end(), std::begin(signature), std::end(signature));
        ASSERT_NE(at, file.end());
        const size_t b = size_t(at - file.begin());
        if (place < 0) place = long(b);
        EXPECT_EQ(long(b), place);
        EXPECT_EQ(b % 16, 10u); // the header ends 6 bytes past a 16-byte boundary
        const uint32_t n = uint32_t(samples.size());
        ASSERT_GE(file.size(), b + 124 + n + 1000);
        EXPECT_EQ(little(file, b + 6, 2), 0u);
        EXPECT_EQ(little(file, b + 8, 4), n);
        EXPECT_EQ(little(file, b + 12, 4), 0u);
        EXPECT_EQ(little(file, b + 16, 4), n);
        EXPECT_EQ(little(file, b + 20, 4), rate);
        EXPECT_EQ(little(file, b + 24, 2), 20u);
        EXPECT_EQ(little(file, b + 26, 2), 4u);
        for (size_t k = 28; k <= 118; ++k)
            ASSERT_EQ(file[b + k], 0) << "byte " << k;
        EXPECT_EQ(file[b + 119], 0);
        EXPECT_EQ(little(file, b + 120, 2), 100u);
        EXPECT_EQ(little(file, b + 122, 2), 200u);
        for (uint32_t k = 0; k < n; ++k)
            ASSERT_EQ(file[b + 124 + k], samples[k] & 0xFE) << k;
        EXPECT_TRUE(std::equal(file.begin() + long(b), file.begin() + long(b + 1000),
                               file.begin() + long(b + 124 + n)));
    }
}

// A running clip program with its standard input on a pipe (as the main program starts it) or
// on a terminal.
struct Child {
    pid_t pid = -1;
    int input = -1;    // the pipe's write end, or the terminal's master side
    int terminal = -1; // the terminal's slave side, kept to read its settings
    clock_type::time_point started;
};

Child start_clip(const fs::path& exe, bool on_terminal) {
    Child c;
    int in[2];
    if (on_terminal) {
        if (openpty(&c.input, &c.terminal, nullptr, nullptr, nullptr) != 0) return c;
        in[0] = c.terminal;
    } else {
        if (pipe(in) != 0) return c;
        c.input = in[1];
    }
    c.started = clock_type::now();
    c.pid = fork();
    if (c.pid == 0) {
        dup2(in[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        chdir(exe.parent_path().c_str());
        execl(exe.c_str(), exe.c_str(), nullptr);
        _exit(127);
    }
    if (!on_terminal) close(in[0]);
    return c;
}

// Waits for the child's end; its exit status, and the seconds it ran. Its input stays open.
std::pair<int, double> finish(Child& c) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    const double ran = std::chrono::duration<double>(clock_type::now() - c.started).count();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ran};
}

fs::path longest_clip() {
    fs::path best;
    for (const fs::path& voc : clips())
        if (best.empty() || fs::file_size(voc) > fs::file_size(best)) best = voc;
    return best.replace_extension(".exe");
}

double clip_seconds(const fs::path& exe) {
    fs::path voc = exe;
    std::vector<uint8_t> samples;
    uint32_t rate = 1;
    kit::read_voc(read_file(voc.replace_extension(".voc")), samples, rate);
    return double(samples.size()) / rate;
}

TEST(ClipPrograms, PlayTheirLengthAndStopOnAForwardedKey) {
    const fs::path exe = longest_clip();
    const double length = clip_seconds(exe);
    ASSERT_GT(length, 1.0);
    Child whole = start_clip(exe, false);
    ASSERT_GT(whole.pid, 0);
    const auto [status, ran] = finish(whole);
    close(whole.input);
    EXPECT_EQ(status, 0);
    EXPECT_GE(ran, length); // real time, with or without an audio device

    Child stopped = start_clip(exe, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // well past the calibration
    const uint8_t press[] = {0x1E, 0x9E};
    ASSERT_EQ(write(stopped.input, press, 2), 2);
    const auto key = clock_type::now();
    const auto [stop_status, stop_ran] = finish(stopped);
    close(stopped.input);
    EXPECT_EQ(stop_status, 0);
    EXPECT_LT(std::chrono::duration<double>(clock_type::now() - key).count(), 0.6);
    EXPECT_LT(stop_ran, length);
}

// The main program ends a clip program that still plays (its window was closed) with SIGTERM:
// the signal ends it then, also when an audio device is open (SDL's dummy one here), instead of
// being taken as a quit request that the player never reads.
TEST(ClipPrograms, EndOnTermWhilePlaying) {
    const fs::path exe = longest_clip();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Child c = start_clip(exe, false);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_GT(c.pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    kill(c.pid, SIGTERM);
    const auto [status, ran] = finish(c);
    close(c.input);
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_LT(ran, clip_seconds(exe));
}

TEST(ClipPrograms, ByHandOnATerminalStopOnAKeyAndPutTheTerminalBack) {
    const fs::path exe = longest_clip();
    for (bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal ? "ended by SIGTERM" : "ended by a key");
        Child c = start_clip(exe, true);
        ASSERT_GT(c.pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        termios during{};
        tcgetattr(c.terminal, &during);
        EXPECT_FALSE(during.c_lflag & ICANON); // raw: a key counts without Enter
        if (by_signal) {
            kill(c.pid, SIGTERM);
        } else {
            ASSERT_EQ(write(c.input, "q", 1), 1);
        }
        const auto [status, ran] = finish(c);
        EXPECT_EQ(status, by_signal ? 128 + SIGTERM : 0);
        EXPECT_LT(ran, clip_seconds(exe));
        termios after{};
        tcgetattr(c.terminal, &after);
        EXPECT_TRUE(after.c_lflag & ICANON);
        EXPECT_TRUE(after.c_lflag & ECHO);
        close(c.terminal);
        close(c.input);
    }
}

} // namespace
