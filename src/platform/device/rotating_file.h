#pragma once
// RotatingFile: a file appended to for the life of the game (the log, the analytics events)
// that never grows without end. Past kRotateBytes it is renamed to FILE.1 (FILE.1 to FILE.2,
// and so on; the oldest beyond kRotateKeep is dropped) and a new one begun, so the folder holds
// at most (kRotateKeep + 1) x kRotateBytes of it. Anything but a regular file at the path (a
// FIFO that would block the open) is not opened. Not thread-safe: the owner serialises writes.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

inline constexpr uint64_t kRotateBytes = 1u << 20;
inline constexpr int kRotateKeep = 3;

class RotatingFile {
  public:
    // Opens `file` for appending (created if missing); open() tells whether that worked, and
    // `why` (when given) why not.
    explicit RotatingFile(std::filesystem::path file, std::string* why = nullptr,
                          uint64_t max_bytes = kRotateBytes, int keep = kRotateKeep);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    bool open() const { return file_ != nullptr; }
    // Appends and flushes at once, so a crash loses nothing written.
    void append(std::string_view text);

  private:
    bool open_file(std::string* why);
    void rotate();

    std::filesystem::path path_;
    uint64_t max_bytes_;
    int keep_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace plat
