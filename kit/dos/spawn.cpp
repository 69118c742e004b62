// Running a child program of the current directory and waiting for it on the kit clock, with
// the window kept alive and every keyboard byte forwarded to the child: a program image inside
// this process, any other program through the host.
#include "kit/dos/spawn.h"

#include "kit/dos/dos.h"
#include "kit/dos/program_image.h"
#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/reset.h"
#include "kit/time/clock.h"
#include "kit/video/screen.h"

#include <climits>
#include <cstdarg>
#include <unistd.h>

namespace kit {

namespace {

constexpr uint64_t poll_us = 1000; // how often the wait looks whether the child has ended

bool child_running = false;

std::string path_in_current_directory(const char* name) {
    std::string actual = dos_resolve(name);
    if (actual.empty()) return {};
    char dir[PATH_MAX];
    if (!getcwd(dir, sizeof dir)) return {};
    return std::string(dir) + "/" + actual;
}

void spawn_reset() {
    stop_child();
}

} // namespace

void stop_child() {
    stop_program_image();
    if (!child_running) return;
    host().stop_child();
    child_running = false;
    set_key_forward(nullptr);
}

int spawn_program(const std::string& path, const std::vector<std::string>& args) {
    screen_present_if_due(); // what was drawn shows while the child starts
    if (is_program_image(path)) return run_program_image(path);
    std::vector<const char*> argv{path.c_str()};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const Host& h = host();
    if (!h.start_child(path.c_str(), argv.data())) return -1;
    child_running = true;
    set_key_forward(h.child_key);
    int status = -1;
    while (!h.child_ended(&status))
        wait_until_us(now_us() + poll_us);
    child_running = false;
    set_key_forward(nullptr);
    return status;
}

static const OnReset spawn_reset_hook(spawn_reset);

} // namespace kit

int spawnl(int mode, const char* path, const char* arg0, ...) {
    if (mode != 0) return -1; // only "wait for the child" is offered
    std::string full = kit::path_in_current_directory(path);
    if (full.empty()) return -1;
    std::vector<std::string> args;
    va_list list;
    va_start(list, arg0);
    for (const char* a = arg0; a; a = va_arg(list, const char*))
        args.emplace_back(a);
    va_end(list);
    return kit::spawn_program(full, args);
}
