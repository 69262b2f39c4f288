#pragma once
// DesktopNotifier: schedules the notification through the desktop's user timer service
// (systemd-run --user, which later runs notify-send); where that is missing or refuses, the
// notification is only logged.

#include <string>

#include "platform/device/spawn.h"
#include "platform/notify/notifier.h"

namespace plat {

class Log;

class DesktopNotifier : public Notifier {
  public:
    // `timer_program` is the systemd-run to call (tests pass a stand-in).
    explicit DesktopNotifier(Log* log, std::string timer_program = "systemd-run");
    ~DesktopNotifier() override;

    // Blocks at most a few seconds for systemd-run to answer.
    int schedule(const Notification& n) override;

  private:
    Log* log_;
    std::string timer_program_;
    Children late_;  // systemd-run calls that outlived the wait
    int next_id_ = 1;
};

}  // namespace plat
