#pragma once
// FileLog: the desktop's debug log. Each line goes to stderr and is appended, with the time, to
// a file in the data folder (kept across runs, rotated past 1 MiB: see RotatingFile), flushed at
// once so a crash loses nothing.

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/device/log.h"
#include "platform/device/rotating_file.h"

namespace plat {

class FileLog : public Log {
  public:
    // Opens `file` for appending (created if missing). When it cannot be opened the lines still
    // reach stderr. `echo` = false keeps stderr quiet (for tests).
    explicit FileLog(const std::filesystem::path& file, bool echo = true);
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    void write(std::string_view line) override;
    // Marked "ERROR: " in both places.
    void error(std::string_view line) override;
    bool file_open() const { return file_.open(); }

  private:
    void put(std::string_view mark, std::string_view line);

    RotatingFile file_;
    bool echo_;
    std::mutex mutex_;  // simulator worlds on several threads may share one log
};

}  // namespace plat
