#pragma once
// Notifier: one local notification after a delay.

#include <string>
#include <vector>

namespace plat {

struct Notification {
    std::string title;
    std::string message;
    double delay_seconds = 0.0;
    std::string small_icon = "star";
    unsigned small_icon_tint = 0xFFFFFFFFu;  // RGBA
    bool app_icon = true;
};

class Notifier {
  public:
    virtual ~Notifier() = default;
    // Schedules the notification; returns its id (the game does not keep it).
    virtual int schedule(const Notification& n) = 0;
};

class RecordingNotifier : public Notifier {
  public:
    int schedule(const Notification& n) override {
        scheduled_.push_back(n);
        return static_cast<int>(scheduled_.size());
    }
    const std::vector<Notification>& scheduled() const { return scheduled_; }

  private:
    std::vector<Notification> scheduled_;
};

}  // namespace plat
