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
    const std::filesystem::path file = dir / kLockFile;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A read-only folder still lets two copies agree through a lock file that is already there.
    if (fd < 0 && (errno == EROFS || errno == EACCES))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return DataDirLock(Status::Unavailable, -1, file.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        std::string holder;
        if (err == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holder += buf[i];
        }
        ::close(fd);
        if (err == EWOULDBLOCK) return DataDirLock(Status::InUse, -1, holder);
        return DataDirLock(Status::Unavailable, -1, file.string() + ": " + std::strerror(err));
    }
    // The holder's id, for the message of the copy that finds the folder taken.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // On a full disk the id may not be written; the lock holds all the same.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return DataDirLock(Status::Held, fd, {});
}

DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : status_(other.status_), fd_(other.fd_), detail_(std::move(other.detail_)) {
    other.fd_ = -1;
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat
