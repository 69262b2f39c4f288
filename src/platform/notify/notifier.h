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
    // Names the notification: scheduling one under a key that is still pending replaces the
    // pending one instead of adding a second. Empty: never replaces, never replaced.
    std::string key;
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
        if (!n.key.empty())
            std::erase_if(pending_, [&](const Notification& p) { return p.key == n.key; });
        pending_.push_back(n);
        return static_cast<int>(scheduled_.size());
    }
    // Every call, oldest first.
    const std::vector<Notification>& scheduled() const { return scheduled_; }
    // What would still fire: the calls less those replaced by a later one of the same key.
    const std::vector<Notification>& pending() const { return pending_; }

  private:
    std::vector<Notification> scheduled_;
    std::vector<Notification> pending_;
};

}  // namespace plat
