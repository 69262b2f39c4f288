/*
 * Starts other programs without a shell and collects their exit status. spawn_process() returns a
 * pid or an error text; an exited child then stays a zombie until wait_process() or
 * Children::reap() collects it. Both poll with WNOHANG, so waitpid() itself does not block.
 */
#include "platform/device/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

extern char** environ;

namespace plat {
namespace {

// Uses the shell's convention for signals: a child killed by signal 9 gives 137.
int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Spawned spawn_process(const std::vector<std::string>& argv) {
    Spawned out;
    if (argv.empty() || argv[0].empty()) {
        out.error = "no program";
        return out;
    }
    // These pointers borrow argv's strings, and the list has to end with a null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and output go to /dev/null; stderr is still inherited.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with default signal handling, whatever the game set for itself.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        out.error = std::strerror(rc);
        return out;
    }
    out.pid = pid;
    return out;
}

std::optional<int> wait_process(pid_t pid, double timeout_seconds) {
    const timespec pause{0, 5'000'000};
    // Polls about every 5 ms and checks at least once, even with a timeout of 0. nullopt means
    // still running.
    for (double waited = 0.0;; waited += 0.005) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return exit_code(status);
        if (r < 0 && errno != EINTR) return -1;  // not our child (any more)
        if (waited >= timeout_seconds) return std::nullopt;
        nanosleep(&pause, nullptr);
    }
}

void Children::reap() {
    std::erase_if(pids_, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A result of 0 means still running, so that pid is kept.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

}  // namespace plat
