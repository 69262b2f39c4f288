#pragma once
// FileAnalytics: the desktop's analytics. Each event is one JSON line appended to a file in the
// data folder: {"time": seconds, "name": .., "params": {..}}; the file is rotated past 1 MiB
// (see RotatingFile).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/analytics/analytics.h"
#include "platform/device/rotating_file.h"

namespace plat {

class Log;

class FileAnalytics : public Analytics {
  public:
    // `unix_now` gives the time stamp (the game passes its clock seconds); seconds since 1970
    // UTC from the system clock when empty.
    // A file that cannot be opened is logged once and the events are dropped.
    explicit FileAnalytics(const std::filesystem::path& file, Log* log = nullptr,
                           std::function<double()> unix_now = {});
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    void send(std::string_view name, const AnalyticsParams& params = {}) override;

  private:
    Log* log_;
    std::optional<RotatingFile> file_;
    std::function<double()> unix_now_;
};

}  // namespace plat
