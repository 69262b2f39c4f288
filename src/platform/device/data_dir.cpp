/*
 * Picks, creates and claims the folders the game keeps its files in. Choosing is kept apart from
 * doing: the choose functions work only on the strings they are given, while the prepare functions
 * and pictures_dir() read the environment and pass it to them. The data and state folders share
 * two helpers, choose() and prepare(), so a change there affects both. An empty path means that no
 * usable folder was found. DataDirLock::acquire() opens its folder without creating it, so the
 * folder has to be prepared first.
 */
#include "platform/device/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace plat {
namespace {

constexpr std::string_view kAppFolder = "roulette";
// The window's file (render/window_state.h), named here so the device layer needs no renderer.
constexpr std::string_view kOldWindowFile = "window.ini";

// getenv() gives null for an unset variable, so null and "" are both turned down before a path is
// built from them.
bool absolute(const char* path) {
    return path && *path && std::filesystem::path(path).is_absolute();
}

std::filesystem::path choose(std::string_view explicit_dir, const char* xdg, const char* home,
                             const char* below_home) {
    namespace fs = std::filesystem;
    // An explicit folder is used as given, with no kAppFolder added, and may be relative;
    // prepare() makes it absolute later.
    if (!explicit_dir.empty()) return fs::path(explicit_dir);
    // A relative XDG_*_HOME or HOME is invalid by the base-directory rules and is ignored.
    if (absolute(xdg)) return fs::path(xdg) / kAppFolder;
    // With home "/home/u" and below_home ".local/share" this gives /home/u/.local/share/roulette.
    // below_home has to stay relative, since appending an absolute path would replace the home.
    if (absolute(home)) return fs::path(home) / below_home / kAppFolder;
    return {};
}

std::filesystem::path prepare(std::filesystem::path dir, const char* what, const char* xdg_name,
                              std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return fs::path();
    };
    if (dir.empty())
        return fail(std::string("neither ") + xdg_name +
                    " nor HOME is an absolute path, and the password database names no home");
    std::error_code ec;
    // A relative folder is taken from the current directory. Normalising folds "a/../b" into "b"
    // as text, so the loop below does not create "a" on the way.
    dir = fs::absolute(dir, ec).lexically_normal();
    if (ec) return fail(std::string(what) + " " + dir.string() + ": " + ec.message());

    // mkdir -p, one level at a time, so the folders made here get 0700.
    fs::path partial;
    // For /a/b the parts are "/", "a" and "b", and partial grows to /, /a, /a/b. A trailing slash
    // yields an empty last part, which is skipped like the root.
    for (const auto& part : dir) {
        partial /= part;
        if (part.empty() || part == partial.root_path()) continue;
        // EEXIST only says that something has that name, perhaps a plain file. In mid-path that
        // makes the next mkdir fail; at the end the is_directory() check catches it. Folders that
        // already exist keep their mode.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("cannot create " + partial.string() + ": " + std::strerror(errno));
    }
    if (!fs::is_directory(dir, ec)) return fail(dir.string() + " is not a folder");
    return dir;
}

}  // namespace

std::filesystem::path home_dir(const char* home) {
    if (absolute(home)) return home;
    // getpwuid_r: the game may start threads before this is asked.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when the system states no limit, hence the fallback size.
    std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 16384));
    passwd pw{};
    passwd* found = nullptr;
    // A return of 0 with found still null means the user has no entry. pw_dir points into buf, so
    // it is copied into the returned path before buf goes away.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        absolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

std::filesystem::path choose_data_dir(std::string_view explicit_dir, const char* xdg_data_home,
                                      const char* home) {
    return choose(explicit_dir, xdg_data_home, home, ".local/share");
}

std::filesystem::path choose_state_dir(std::string_view explicit_dir, const char* xdg_state_home,
                                       const char* home) {
    return choose(explicit_dir, xdg_state_home, home, ".local/state");
}

std::filesystem::path prepare_data_dir(std::string_view explicit_dir, std::string* error) {
    // Kept in a local so that c_str() stays valid during the call. With no home it is "", which
    // absolute() rejects, and prepare() then reports the empty choice.
    const std::string home = home_dir(std::getenv("HOME")).string();
    return prepare(choose_data_dir(explicit_dir, std::getenv("XDG_DATA_HOME"), home.c_str()),
                   "data folder", "XDG_DATA_HOME", error);
}

std::filesystem::path prepare_state_dir(std::string_view explicit_dir, std::string* error) {
    const std::string home = home_dir(std::getenv("HOME")).string();
    return prepare(choose_state_dir(explicit_dir, std::getenv("XDG_STATE_HOME"), home.c_str()),
                   "state folder", "XDG_STATE_HOME", error);
}

void move_state_files(const std::filesystem::path& data_dir, const std::filesystem::path& state_dir,
                      std::vector<std::string>* notes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With both in one folder, source and target would be the same file, and each would be noted
    // as a duplicate.
    if (fs::equivalent(data_dir, state_dir, ec)) return;
    auto note = [&](std::string line) {
        if (notes) notes->push_back(std::move(line));
    };
    for (std::string_view name : {kLogFile, kOldWindowFile}) {
        const fs::path from = data_dir / name, to = state_dir / name;
        // symlink_status() does not follow links, so a link in the data folder is not moved. A
        // missing file is passed over without a note.
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        // rename() would silently replace an existing target, so this test has to come first. Even
        // a dangling link counts as existing here.
        if (fs::exists(fs::symlink_status(to, ec))) {
            note(std::string(name) + ": kept the one in " + state_dir.string() + "; " +
                 from.string() + " is left as it was");
            continue;
        }
        fs::rename(from, to, ec);
        // The copy is tried after any failed rename, whatever the cause.
        if (ec) {
            // Another file system: a whole copy first, and the old one goes only after it.
            ec.clear();
            fs::copy_file(from, to, ec);
            if (!ec) fs::remove(from, ec);
        }
        if (ec)
            note("cannot move " + from.string() + " to " + state_dir.string() + ": " +
                 ec.message());
        else
            note("moved " + from.string() + " to " + state_dir.string());
    }
}

std::filesystem::path choose_pictures_dir(const char* xdg_pictures_dir, std::string_view user_dirs,
                                          const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    // Only a leading "$HOME" is replaced: "$HOME/Pictures" with home /home/u becomes
    // /home/u/Pictures. Anything still not absolute gives an empty path, which sends the caller on
    // to its next candidate.
    auto expand = [&](std::string v) -> fs::path {
        if (v.starts_with("$HOME")) {
            if (home.empty()) return {};
            v = home.string() + v.substr(5);
        }
        return fs::path(v).is_absolute() ? fs::path(v) : fs::path();
    };
    if (xdg_pictures_dir && *xdg_pictures_dir)
        if (fs::path p = expand(xdg_pictures_dir); !p.empty()) return p;
    // user-dirs.dirs: shell assignments, one a line, the value in double quotes.
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    for (size_t at = 0; at < user_dirs.size();) {
        size_t end = user_dirs.find('\n', at);
        if (end == std::string_view::npos) end = user_dirs.size();
        std::string_view line = user_dirs.substr(at, end - at);
        // Advanced before the continue statements below, so a skipped line cannot be read again.
        // On a last line without a newline this passes size() and ends the loop.
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        if (line.size() >= 2 && line.front() == '"') {
            // For "$HOME/Pics" in quotes, close is 11 and the 10 characters between the quotes are
            // kept. A line with no closing quote is skipped.
            const size_t close = line.find('"', 1);
            if (close == std::string_view::npos) continue;
            line = line.substr(1, close - 1);
        }
        if (fs::path p = expand(std::string(line)); !p.empty()) return p;
    }
    return home;
}

std::filesystem::path pictures_dir() {
    namespace fs = std::filesystem;
    const fs::path home = home_dir(std::getenv("HOME"));
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored. If there is no home either, nothing is read and only
    // the environment variable can name a folder.
    const fs::path file = absolute(config) ? fs::path(config) / "user-dirs.dirs"
                          : home.empty()   ? fs::path()
                                           : home / ".config" / "user-dirs.dirs";
    std::string text;
    if (!file.empty())
        if (std::FILE* f = std::fopen(file.c_str(), "re")) {
            char buf[4096];
            // A few lines; a longer file is read only as far as its first few kilobytes.
            const size_t n = std::fread(buf, 1, sizeof buf, f);
            // fread() adds no terminator, so the length is passed along; it is also right for an
            // empty file.
            text.assign(buf, n);
            std::fclose(f);
        }
    return choose_pictures_dir(std::getenv("XDG_PICTURES_DIR"), text, home);
}

// Makes one attempt. On success the descriptor passes to the returned object, which keeps the lock
// by keeping it open; on failure it is closed and the object holds -1. O_CLOEXEC keeps it out of
// programs the game starts, which could otherwise hold the lock after the game has ended.
DataDirLock DataDirLock::acquire(const std::filesystem::path& dir) {
    // The lock is held on the folder itself, not on a file in it: a lock file deleted, turned
    // into a folder or a dangling link cannot let a second copy in.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return DataDirLock(Status::Unavailable, -1, dir.string() + ": " + std::strerror(errno));
    const std::filesystem::path file = dir / kLockFile;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because close() may change errno.
        const int err = errno;
        ::close(fd);
        // Only EWOULDBLOCK means that the lock is taken; any other error says nothing about
        // another copy.
        if (err != EWOULDBLOCK)
            return DataDirLock(Status::Unavailable, -1, dir.string() + ": " + std::strerror(err));
        std::string holder;
        // O_NONBLOCK keeps a FIFO from stalling the open, and O_NOFOLLOW refuses a link.
        const int id = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (id >= 0 && ::fstat(id, &st) == 0 && S_ISREG(st.st_mode)) {
            char buf[32] = {};
            const ssize_t n = ::pread(id, buf, sizeof buf - 1, 0);
            // Takes the leading digits, so "4242\n" gives "4242". A failed read (n is -1) or an
            // empty file leaves holder empty, and the status is InUse all the same.
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
        }
        if (id >= 0) ::close(id);
        return DataDirLock(Status::InUse, -1, holder);
    }
    // The lock file only tells the holder's id to the copy that finds the folder taken. Anything
    // but a plain file in its place is replaced; what cannot be is said.
    std::string note;
    // From here on the lock is held, so another copy using this function does not alter the file
    // meanwhile. lstat() judges a link itself rather than its target. rmdir() removes only an
    // empty folder; a full one stays and is mentioned in the note.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const bool gone =
            S_ISDIR(st.st_mode) ? ::rmdir(file.c_str()) == 0 : ::unlink(file.c_str()) == 0;
        const char* what = S_ISDIR(st.st_mode)   ? "a folder"
                           : S_ISLNK(st.st_mode) ? "a link"
                                                 : "not a file";
        note = file.string() + " was " + what + (gone ? "; replaced by a file" : "; left as it is");
    }
    // O_NONBLOCK matters for a FIFO that could not be removed: opening it for writing with no
    // reader fails instead of waiting.
    const int id =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (id >= 0) {
        // Emptied before writing, so that if the write fails no earlier game's id is left to be
        // reported as the holder.
        if (::fstat(id, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(id, 0) == 0) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            // On a full disk the id may not be written; the lock holds all the same.
            [[maybe_unused]] const ssize_t written = ::pwrite(id, pid.data(), pid.size(), 0);
        }
        ::close(id);
    }
    return DataDirLock(Status::Held, fd, note);
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : status_(other.status_), fd_(other.fd_), detail_(std::move(other.detail_)) {
    // Without this the moved-from object's destructor would close the descriptor and drop the lock
    // while the new object still reports Held.
    other.fd_ = -1;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat
