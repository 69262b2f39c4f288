#pragma once
// DesktopNotifier: schedules the notification through the desktop's user timer service
// (systemd-run --user, which later runs notify-send); where that is missing or refuses, the
// notification is only logged. A keyed notification gets a timer unit named after its key,
// and a pending timer of that name is stopped first (systemctl --user stop), so a later one
// replaces it.

#include <string>

#include "platform/device/spawn.h"
#include "platform/notify/notifier.h"

namespace plat {

class Log;

class DesktopNotifier : public Notifier {
  public:
    // `timer_program` is the systemd-run to call and `control_program` the systemctl (tests
    // pass stand-ins).
    explicit DesktopNotifier(Log* log, std::string timer_program = "systemd-run",
                             std::string control_program = "systemctl");
    // The timer unit of a key: "roulette-" and the key's letters, digits and dashes.
    static std::string unit_name(const std::string& key);
    ~DesktopNotifier() override;

    // Blocks at most a few seconds for systemd-run to answer.
    int schedule(const Notification& n) override;

  private:
    Log* log_;
    std::string timer_program_;
    std::string control_program_;
    Children late_;  // systemd-run calls that outlived the wait
    int next_id_ = 1;
};

}  // namespace plat
