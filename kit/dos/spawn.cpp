// Running a child program and waiting for it, with the window kept alive and the keys forwarded
// to the child on its standard input as PC scan codes.
#include "kit/dos/dos.h"
#include "kit/dos/spawn.h"

#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/kit_reset.h"
#include "kit/video/screen.h"

#include <climits>
#include <csignal>
#include <cstdarg>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace kit {

static std::vector<std::string> spawn_log;
static pid_t running_child = -1;

const std::vector<std::string>& spawned_programs() { return spawn_log; }

void stop_child() {
    if (running_child > 0) {
        kill(running_child, SIGTERM);
        waitpid(running_child, nullptr, 0);
        running_child = -1;
    }
}

static std::string path_in_current_directory(const char* name) {
    std::string actual = dos_resolve(name);
    if (actual.empty()) return {};
    char dir[PATH_MAX];
    if (!getcwd(dir, sizeof dir)) return {};
    return std::string(dir) + "/" + actual;
}

static int wait_for_child(pid_t pid) {
    const timespec pause{0, 2'000'000};
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0) return -1;
        host().poll_events();
        screen_present_if_due();
        nanosleep(&pause, nullptr);
    }
}

int spawn_program(const std::string& path, const std::vector<std::string>& args) {
    int keys[2];
    if (pipe(keys) != 0) return -1;
    fcntl(keys[1], F_SETFL, O_NONBLOCK);
    fcntl(keys[1], F_SETFD, FD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN); // a child that ends early must not end us through the pipe

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, keys[0]);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    spawn_log.push_back(path);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(keys[0]);
    if (rc != 0) {
        close(keys[1]);
        return -1;
    }
    running_child = pid;
    set_key_forward(keys[1]);
    int status = wait_for_child(pid);
    running_child = -1;
    set_key_forward(-1);
    close(keys[1]);
    return status;
}

void dos_reset() {
    stop_child();
    spawn_log.clear();
}

} // namespace kit

int spawnl(int mode, const char* path, const char* arg0, ...) {
    if (mode != 0) return -1; // only "wait for the child" is offered
    std::string full = kit::path_in_current_directory(path);
    if (full.empty()) return -1;
    std::vector<std::string> args;
    va_list list;
    va_start(list, arg0);
    for (const char* a = arg0; a; a = va_arg(list, const char*)) args.emplace_back(a);
    va_end(list);
    return kit::spawn_program(full, args);
}
