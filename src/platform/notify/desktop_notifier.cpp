#include "platform/notify/desktop_notifier.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/device/log.h"

namespace plat {
namespace {

constexpr const char* kNotifyProgram = "notify-send";
constexpr const char* kAppName = "--app-name=Roulette";
// How long systemd-run may take to register the timer before we stop waiting for it.
constexpr double kTimerAnswerSeconds = 3.0;
// systemd accepts far longer spans; a delay past this is a bug upstream and is capped.
constexpr double kMaxDelaySeconds = 366.0 * 24 * 3600;

// The service manager expands "$NAME" in the command it runs ("$$" is a literal "$"), and
// notify-send would read a leading "-" as an option: the texts are kept from both.
std::string as_text_argument(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    if (!text.empty() && text[0] == '-') out += ' ';
    for (char c : text) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

long whole_seconds(double delay) {
    if (!(delay >= 1.0)) return 1;  // also NaN: systemd wants a positive span
    return static_cast<long>(std::ceil(std::min(delay, kMaxDelaySeconds)));
}

}  // namespace

DesktopNotifier::DesktopNotifier(Log* log, std::string timer_program, std::string control_program)
    : log_(log),
      timer_program_(std::move(timer_program)),
      control_program_(std::move(control_program)) {}

std::string DesktopNotifier::unit_name(const std::string& key) {
    std::string name = "roulette-";
    for (char c : key) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        name += plain ? c : '-';
    }
    return name;
}

DesktopNotifier::~DesktopNotifier() {
    late_.reap();
}

int DesktopNotifier::schedule(const Notification& n) {
    late_.reap();
    const int id = next_id_++;
    const long seconds = whole_seconds(n.delay_seconds);
    const std::string what =
        "notification in " + std::to_string(seconds) + " s: " + n.title + " | " + n.message;

    std::vector<std::string> argv = {timer_program_, "--user"};
    if (!n.key.empty()) {
        // The pending one of this name goes first; stopping a timer that is not there fails
        // harmlessly.
        const std::string unit = unit_name(n.key);
        const Spawned stop = spawn_process({control_program_, "--user", "stop", unit + ".timer"});
        if (stop.pid >= 0 && !wait_process(stop.pid, kTimerAnswerSeconds)) late_.add(stop.pid);
        argv.push_back("--unit=" + unit);
    }
    argv.push_back("--on-active=" + std::to_string(seconds));
    argv.push_back("--timer-property=AccuracySec=1s");
    // A path is safe here: the service manager expands neither it nor "$" in a property.
    if (!program_.empty()) argv.push_back("--property=ConditionPathExists=" + program_);
    argv.push_back(kNotifyProgram);
    argv.push_back(kAppName);
    if (!app_id_.empty()) {
        if (n.app_icon) argv.push_back("--icon=" + app_id_);
        argv.push_back("--hint=string:desktop-entry:" + app_id_);
    }
    argv.push_back(as_text_argument(n.title));
    argv.push_back(as_text_argument(n.message));
    const Spawned child = spawn_process(argv);
    std::string failure;
    if (child.pid < 0) {
        failure = child.error;
    } else if (auto code = wait_process(child.pid, kTimerAnswerSeconds)) {
        if (*code != 0) failure = "exit code " + std::to_string(*code);
    } else {
        late_.add(child.pid);
        failure = "no answer";
    }
    if (log_) {
        if (failure.empty())
            log_->write("scheduled " + what);
        else
            log_->write("logged " + what + " (" + timer_program_ + ": " + failure + ")");
    }
    return id;
}

}  // namespace plat
