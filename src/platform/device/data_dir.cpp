#include "platform/device/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace plat {
namespace {

constexpr std::string_view kAppFolder = "roulette";

}  // namespace

std::filesystem::path choose_data_dir(std::string_view explicit_dir, const char* xdg_data_home,
                                      const char* home) {
    namespace fs = std::filesystem;
    if (!explicit_dir.empty()) return fs::path(explicit_dir);
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (xdg_data_home && *xdg_data_home && fs::path(xdg_data_home).is_absolute())
        return fs::path(xdg_data_home) / kAppFolder;
    if (home && *home) return fs::path(home) / ".local" / "share" / kAppFolder;
    return {};
}

std::filesystem::path prepare_data_dir(std::string_view explicit_dir, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return fs::path();
    };
    fs::path dir = choose_data_dir(explicit_dir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) return fail("no data folder: neither XDG_DATA_HOME nor HOME is set");
    std::error_code ec;
    dir = fs::absolute(dir, ec).lexically_normal();
    if (ec) return fail("data folder " + dir.string() + ": " + ec.message());

    // mkdir -p, one level at a time, so the folders made here get 0700.
    fs::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (part.empty() || part == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("cannot create " + partial.string() + ": " + std::strerror(errno));
    }
    if (!fs::is_directory(dir, ec)) return fail(dir.string() + " is not a folder");
    return dir;
}

DataDirLock DataDirLock::acquire(const std::filesystem::path& dir) {
    // The lock is held on the folder itself, not on a file in it: a lock file deleted, turned
    // into a folder or a dangling link cannot let a second copy in.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return DataDirLock(Status::Unavailable, -1, dir.string() + ": " + std::strerror(errno));
    const std::filesystem::path file = dir / kLockFile;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK)
            return DataDirLock(Status::Unavailable, -1, dir.string() + ": " + std::strerror(err));
        std::string holder;
        const int id = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st {};
        if (id >= 0 && ::fstat(id, &st) == 0 && S_ISREG(st.st_mode)) {
            char buf[32] = {};
            const ssize_t n = ::pread(id, buf, sizeof buf - 1, 0);
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
        }
        if (id >= 0) ::close(id);
        return DataDirLock(Status::InUse, -1, holder);
    }
    // The lock file only tells the holder's id to the copy that finds the folder taken. Anything
    // but a plain file in its place is replaced; what cannot be is said.
    std::string note;
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const bool gone =
            S_ISDIR(st.st_mode) ? ::rmdir(file.c_str()) == 0 : ::unlink(file.c_str()) == 0;
        const char* what = S_ISDIR(st.st_mode)   ? "a folder"
                           : S_ISLNK(st.st_mode) ? "a link"
                                                 : "not a file";
        note = file.string() + " was " + what + (gone ? "; replaced by a file" : "; left as it is");
    }
    const int id =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (id >= 0) {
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
    other.fd_ = -1;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat
