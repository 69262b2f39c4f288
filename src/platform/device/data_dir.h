#pragma once
// The game's folders, by the XDG base-directory rules: the data folder keeps what the player
// would miss (the saved progress, the analytics file), the state folder what may be lost (the
// log, the window's size and place). --data-dir puts both in one folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Files kept in the data folder.
inline constexpr std::string_view kProgressFile = "progress.db";
inline constexpr std::string_view kAnalyticsFile = "analytics.jsonl";
// Kept in the state folder (the window's file is kWindowFile, render/window_state.h).
inline constexpr std::string_view kLogFile = "roulette.log";
// Holds the process id of the game that has the folder (the lock itself is on the folder).
inline constexpr std::string_view kLockFile = "roulette.lock";

// The user's home: `home` (the HOME variable) when it is an absolute path, else the home of
// the password database's entry for this user when that is one; empty when neither is.
std::filesystem::path home_dir(const char* home);

// The folder to use: `explicit_dir` when given (the --data-dir option), else
// XDG_DATA_HOME/roulette when that is an absolute path, else HOME/.local/share/roulette (a
// relative XDG_DATA_HOME or HOME is ignored, as the XDG rules say). Empty when none of them
// names one. Pure: the caller passes the environment in.
std::filesystem::path choose_data_dir(std::string_view explicit_dir, const char* xdg_data_home,
                                      const char* home);
// The same for the state folder: XDG_STATE_HOME/roulette, else HOME/.local/state/roulette.
std::filesystem::path choose_state_dir(std::string_view explicit_dir, const char* xdg_state_home,
                                       const char* home);

// choose_data_dir() with this process's environment (HOME through home_dir()), made absolute
// and created with its parents (new folders private to the user) when missing. Empty on
// failure, with the reason in `error`.
std::filesystem::path prepare_data_dir(std::string_view explicit_dir, std::string* error = nullptr);
// The same for the state folder.
std::filesystem::path prepare_state_dir(std::string_view explicit_dir,
                                        std::string* error = nullptr);

// Moves the state files that an older version kept in the data folder (the log, the window's
// file) to the state folder. A file already in the state folder is kept and the old one left
// where it was, so nothing is lost. Each move, and each file left, is described in `notes`.
void move_state_files(const std::filesystem::path& data_dir, const std::filesystem::path& state_dir,
                      std::vector<std::string>* notes = nullptr);

// The folder for the player's screenshots: XDG_PICTURES_DIR from the environment, else from
// the user-dirs.dirs file's text (XDG_PICTURES_DIR="$HOME/Pictures"), when either is an
// absolute path ("$HOME" standing for the home); else the home. Pure.
std::filesystem::path choose_pictures_dir(const char* xdg_pictures_dir, std::string_view user_dirs,
                                          const std::filesystem::path& home);
// choose_pictures_dir() with this process's environment and XDG_CONFIG_HOME/user-dirs.dirs
// (else HOME/.config/user-dirs.dirs); empty when there is no home either.
std::filesystem::path pictures_dir();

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
