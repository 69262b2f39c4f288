#pragma once
// FileLog: the desktop's debug log. Each line is appended, with the time, to a file in the
// state folder (kept across runs, rotated past 1 MiB: see RotatingFile), flushed at once so a
// crash loses nothing. The terminal gets only the errors, or every line when asked (--verbose).

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>

#include "platform/device/log.h"
#include "platform/device/rotating_file.h"

namespace plat {

class FileLog : public Log {
  public:
    // Which lines stderr gets as well.
    enum class Echo { None, Errors, All };
    // Opens `file` for appending (created if missing). When it cannot be opened that is said
    // on stderr once (unless Echo::None), and the errors still reach it.
    explicit FileLog(const std::filesystem::path& file, Echo echo = Echo::Errors);
    ~FileLog() override;
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    void write(std::string_view line) override;
    // Marked "ERROR: " in both places.
    void error(std::string_view line) override;
    bool file_open() const { return file_.open(); }

  private:
    void put(std::string_view mark, std::string_view line, bool is_error);

    RotatingFile file_;
    Echo echo_;
    std::mutex mutex_;  // simulator worlds on several threads may share one log
};

}  // namespace plat
