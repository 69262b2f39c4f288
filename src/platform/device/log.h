#pragma once
// Log: the platform's debug log. Plain text lines; errors are marked as such.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class Log {
  public:
    virtual ~Log() = default;
    virtual void write(std::string_view line) = 0;
    virtual void error(std::string_view line) = 0;
};

// Keeps every line in memory, for tests and for the automation `dump`.
class RecordingLog : public Log {
  public:
    RecordingLog() = default;
    // A backlog for a stream reader (the `dump`): take_new() forgets what it hands out, and of
    // the lines not taken yet at most about `backlog` are kept, the oldest dropped first.
    explicit RecordingLog(size_t backlog) : backlog_(backlog) {}

    void write(std::string_view line) override { keep(std::string(line)); }
    void error(std::string_view line) override { keep("ERROR: " + std::string(line)); }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const {
        for (auto& l : lines_)
            if (l == line) return true;
        return false;
    }
    // Lines written since the last call.
    std::vector<std::string> take_new() {
        if (backlog_) return std::exchange(lines_, {});
        std::vector<std::string> out(lines_.begin() + static_cast<long>(taken_), lines_.end());
        taken_ = lines_.size();
        return out;
    }
    void clear() {
        lines_.clear();
        taken_ = 0;
    }

  private:
    void keep(std::string line) {
        if (backlog_ && lines_.size() >= backlog_)
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(backlog_ / 2));
        lines_.push_back(std::move(line));
    }
    std::vector<std::string> lines_;
    size_t taken_ = 0;
    size_t backlog_ = 0;  // 0: keep everything
};

// Writes every line to both logs: a file log and the recording that the automation dumps.
class TeeLog : public Log {
  public:
    TeeLog(std::unique_ptr<Log> first, std::unique_ptr<Log> second)
        : first_(std::move(first)), second_(std::move(second)) {}
    void write(std::string_view line) override {
        first_->write(line);
        second_->write(line);
    }
    void error(std::string_view line) override {
        first_->error(line);
        second_->error(line);
    }

  private:
    std::unique_ptr<Log> first_, second_;
};

}  // namespace plat
