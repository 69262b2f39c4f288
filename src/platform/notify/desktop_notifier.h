#pragma once
// DesktopNotifier: schedules the notification through the desktop's user timer service
// (systemd-run --user, which later runs notify-send); where that is missing or refuses, the
// notification is only logged. A keyed notification gets a timer unit named after its key,
// and a pending timer of that name is stopped first (systemctl --user stop), so a later one
// replaces it. The notification carries the game's icon and names its launcher entry, so the
// desktop shows and groups it as the game's; and it fires only while the game's program is
// still there, so removing the game cancels what it left pending.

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
    // The desktop id of the game (its icon's and launcher entry's name), and the program whose
    // removal cancels a pending notification (absolute; empty: none).
    void set_app(std::string app_id, std::string program) {
        app_id_ = std::move(app_id);
        program_ = std::move(program);
    }
    ~DesktopNotifier() override;

    // Blocks at most a few seconds for systemd-run to answer.
    int schedule(const Notification& n) override;

  private:
    Log* log_;
    std::string timer_program_;
    std::string control_program_;
    std::string app_id_;
    std::string program_;
    Children late_;  // systemd-run calls that outlived the wait
    int next_id_ = 1;
};

}  // namespace plat
