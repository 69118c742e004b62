// Child programs of the real host. The child reads the keyboard's set-1 bytes on its standard
// input; a child that ends early must not end the parent through the pipe. It gets no other file
// of the parent's beyond the standard three (a lock the parent holds ends with the parent).
#include "kit/host/desktop/child.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kit::posix_child {

namespace {

pid_t child = -1;
int keys = -1; // the pipe's write end

void close_keys() {
    if (keys >= 0) close(keys);
    keys = -1;
}

} // namespace

bool start(const char* path, const char* const* argv) {
    if (child > 0) return false;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
    fcntl(pipe_ends[1], F_SETFD, FD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = -1;
    const int rc =
        posix_spawn(&pid, path, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[0]);
    if (rc != 0) {
        close(pipe_ends[1]);
        return false;
    }
    child = pid;
    keys = pipe_ends[1];
    return true;
}

void key(uint8_t byte) {
    if (keys >= 0) [[maybe_unused]]
        ssize_t written = write(keys, &byte, 1);
}

bool ended(int* status) {
    if (child <= 0) {
        *status = -1;
        return true;
    }
    int wstatus = 0;
    const pid_t done = waitpid(child, &wstatus, WNOHANG);
    if (done == 0) return false;
    *status = done == child && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    child = -1;
    close_keys();
    return true;
}

void stop() {
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        child = -1;
    }
    close_keys();
}

} // namespace kit::posix_child
