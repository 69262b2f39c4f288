#pragma once
// Log: the platform's debug log. Plain text lines; errors are marked as such.

#include <memory>
#include <string>
#include <string_view>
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
    void write(std::string_view line) override { lines_.emplace_back(line); }
    void error(std::string_view line) override {
        lines_.emplace_back("ERROR: " + std::string(line));
    }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const {
        for (auto& l : lines_)
            if (l == line) return true;
        return false;
    }
    // Lines written since the last call.
    std::vector<std::string> take_new() {
        std::vector<std::string> out(lines_.begin() + static_cast<long>(taken_), lines_.end());
        taken_ = lines_.size();
        return out;
    }
    void clear() {
        lines_.clear();
        taken_ = 0;
    }

  private:
    std::vector<std::string> lines_;
    size_t taken_ = 0;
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
