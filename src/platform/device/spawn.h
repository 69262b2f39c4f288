#pragma once
// Starting helper programs (the browser opener, the user timer service) without a shell.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace plat {

struct Spawned {
    pid_t pid = -1;     // -1 when the program could not be started
    std::string error;  // why not, when pid is -1
};

// Starts argv[0] (looked up on PATH unless it holds a '/') with exactly these arguments; no
// shell reads them. The child's input and output go to /dev/null; its errors to ours.
Spawned spawn_process(const std::vector<std::string>& argv);

// Waits up to `timeout_seconds` (real time) for the child. Its exit code (128 + signal when it
// was killed), or nullopt while it still runs.
std::optional<int> wait_process(pid_t pid, double timeout_seconds);

// Children that are left to run on their own (a browser opener may live as long as the
// browser); each call of reap() collects the ones that ended, so none stays a zombie.
class Children {
  public:
    void add(pid_t pid) { pids_.push_back(pid); }
    void reap();
    size_t running() const { return pids_.size(); }

  private:
    std::vector<pid_t> pids_;
};

}  // namespace plat
