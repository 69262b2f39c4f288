#pragma once
// Analytics: custom events by name, optionally with named integer parameters.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

using AnalyticsParams = std::vector<std::pair<std::string, int>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
};

// The preference (int, 1 = opted out) that keeps the player's analytics opt-out; the world
// reads it before any behaviour wakes, so not even the first event of a session is recorded.
inline constexpr const char* kAnalyticsOptOutKey = "AnalyticsOptOut";

class Analytics {
  public:
    virtual ~Analytics() = default;
    // Records the event, unless the player opted out.
    virtual void send(std::string_view name, const AnalyticsParams& params = {}) = 0;
    // Opted out, nothing more is recorded (this run; the preference keeps it for later runs).
    void set_opted_out(bool opted_out) { opted_out_ = opted_out; }
    bool opted_out() const { return opted_out_; }

  private:
    bool opted_out_ = false;
};

class RecordingAnalytics : public Analytics {
  public:
    RecordingAnalytics() = default;
    // A backlog for a stream reader: take_new() forgets what it hands out, and of the events not
    // taken yet at most about `backlog` are kept, the oldest dropped first.
    explicit RecordingAnalytics(size_t backlog) : backlog_(backlog) {}

    void send(std::string_view name, const AnalyticsParams& params = {}) override {
        if (opted_out()) return;
        if (backlog_ && events_.size() >= backlog_)
            events_.erase(events_.begin(), events_.begin() + static_cast<long>(backlog_ / 2));
        events_.push_back({std::string(name), params});
    }
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    int count(std::string_view name) const {
        int n = 0;
        for (auto& e : events_) n += e.name == name;
        return n;
    }
    std::vector<AnalyticsEvent> take_new() {
        if (backlog_) return std::exchange(events_, {});
        std::vector<AnalyticsEvent> out(events_.begin() + static_cast<long>(taken_), events_.end());
        taken_ = events_.size();
        return out;
    }

  private:
    std::vector<AnalyticsEvent> events_;
    size_t taken_ = 0;
    size_t backlog_ = 0;  // 0: keep everything
};

}  // namespace plat
