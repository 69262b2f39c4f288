#pragma once
// The data folder: where the saved progress, the log and the analytics file live.

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// Files kept in the data folder.
inline constexpr std::string_view kProgressFile = "progress.db";
inline constexpr std::string_view kLogFile = "roulette.log";
inline constexpr std::string_view kAnalyticsFile = "analytics.jsonl";
// Holds the process id of the game that has the folder (the lock itself is on the folder).
inline constexpr std::string_view kLockFile = "roulette.lock";

// The folder to use: `explicit_dir` when given (the --data-dir option), else
// XDG_DATA_HOME/roulette when that is an absolute path, else HOME/.local/share/roulette.
// Empty when none of them names one. Pure: the caller passes the environment in.
std::filesystem::path choose_data_dir(std::string_view explicit_dir, const char* xdg_data_home,
                                      const char* home);

// choose_data_dir() with this process's environment, made absolute and created with its
// parents (new folders private to the user) when missing. Empty on failure, with the reason in
// `error`.
std::filesystem::path prepare_data_dir(std::string_view explicit_dir, std::string* error = nullptr);

// An advisory lock (flock) on the data folder itself, held while the object lives. The kernel
// lets go when the process ends, however it ends, so a killed game never blocks the next one;
// nothing done to the lock file lets a second copy in.
class DataDirLock {
  public:
    enum class Status {
        Held,         // this process holds the folder
        InUse,        // another process holds it
        Unavailable,  // the folder cannot be opened: not held
    };
    // Tries once, without waiting. `detail`: the other process's id for InUse, the reason for
    // Unavailable; for Held, a note when the lock file was not a plain file (a folder, a link).
    static DataDirLock acquire(const std::filesystem::path& dir);

    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&&) = delete;
    ~DataDirLock();

    Status status() const { return status_; }
    const std::string& detail() const { return detail_; }

  private:
    DataDirLock(Status status, int fd, std::string detail)
        : status_(status), fd_(fd), detail_(std::move(detail)) {}
    Status status_;
    int fd_;
    std::string detail_;
};

}  // namespace plat
