/*
 * Appends text to a file and shifts it into numbered copies before it would outgrow its limit.
 * append() relies on size_, a running count that starts from the existing file's length, and a
 * null file_ turns it into a no-op.
 */
#include "platform/device/rotating_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/device/regular_file.h"

namespace plat {

RotatingFile::RotatingFile(std::filesystem::path file, std::string* why, uint64_t max_bytes,
                           int keep)
    : path_(std::move(file)), max_bytes_(max_bytes), keep_(keep) {
    open_file(why);
}

RotatingFile::~RotatingFile() {
    if (file_) std::fclose(file_);
}

bool RotatingFile::open_file(std::string* why) {
    const int fd = open_regular_file(path_, O_WRONLY | O_APPEND | O_CREAT, why, 0600);
    if (fd < 0) return false;
    struct stat st {};
    size_ = ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    file_ = ::fdopen(fd, "a");
    if (!file_) {
        ::close(fd);
        return false;
    }
    return true;
}

void RotatingFile::rotate() {
    std::fclose(file_);
    file_ = nullptr;
    auto numbered = [&](int n) { return path_.string() + "." + std::to_string(n); };
    std::remove(numbered(keep_).c_str());
    // Highest number first, so no copy overwrites another: with keep_ 3, .3 is removed, .2 becomes
    // .3, then .1 becomes .2.
    for (int n = keep_ - 1; n >= 1; --n) std::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    if (keep_ > 0)
        std::rename(path_.c_str(), numbered(1).c_str());
    else
        std::remove(path_.c_str());
    open_file(nullptr);
}

void RotatingFile::append(std::string_view text) {
    if (!file_) return;
    // An empty file accepts text of any length, since rotating it would gain no room.
    if (size_ > 0 && size_ + text.size() > max_bytes_) {
        rotate();
        if (!file_) return;
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    size_ += text.size();
}

}  // namespace plat
