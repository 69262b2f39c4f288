/*
 * Opens files so that a FIFO or device at the path is refused instead of stalling the game. The
 * type is checked on the open descriptor, so replacing the path afterwards cannot change the
 * answer. regular_or_absent() only inspects the path and opens nothing.
 */
#include "platform/device/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {
namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

int open_regular_file(const std::filesystem::path& file, int flags, std::string* why,
                      unsigned mode) {
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        const int err = errno;
        // Looks at the path again only to give a clearer reason, such as a folder opened for
        // writing.
        struct stat st {};
        if (why)
            *why = ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                       ? std::string(kind_of(st.st_mode)) + ", not a regular file"
                       : std::string(std::strerror(err));
        // stat() may have changed errno, and callers are promised the open's error.
        errno = err;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why) *why = std::string(kind_of(st.st_mode)) + ", not a regular file";
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    // Non-blocking mode was needed only for the open.
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool regular_or_absent(const std::filesystem::path& file, std::string* why) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return true;  // absent, or a dangling link
    if (S_ISREG(st.st_mode)) return true;
    if (why) *why = kind_of(st.st_mode);
    return false;
}

}  // namespace plat
