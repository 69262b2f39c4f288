#include "rewards/countdowns.h"

#include <algorithm>
#include <cstdio>

#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "rewards/shown.h"
#include "shell/ui_controller.h"
#include "table/coin_math.h"

namespace rewards {

std::string CountdownTime(int32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    return text;
}

}  // namespace rewards

using rewards::Show;
using rewards::ShowLabel;

void UIController::LoadTimer() {
    plat::Prefs& prefs = world().prefs();
    plat::Log& log = world().log();
    const plat::LocalTime now = world().clock().now();
    const int32_t a = prefs.get_int(rewards::kDailyTimerKey, 0);
    log.write("pice " + std::to_string(now.day_of_year) + "  " + std::to_string(now.hour) +
              " month " + std::to_string(now.month) + "  " + std::to_string(now.year));
    const int32_t d = plat::Clock::to_clock_seconds(now.local_seconds);
    log.write("Fromprefs : " + std::to_string(a));
    log.write("Current : " + std::to_string(d));

    // A moment farther ahead than a whole countdown comes from a clock set back: the countdown
    // is never longer than its own period.
    if (a > d) {
        _iTimer = std::min(SatSub32(a, d), rewards::kFreeSpinPeriod);
        Show(freeLuckySpinAnnouncement, false);
        ShowLabel(freeLuckySpinCountDownText, true);
        stop_routine(FreeSpinLoadingRoutine);
        FreeSpinLoadingRoutine = start_routine(FreeSpinCountDownRoutine(_iTimer));
    } else {
        // A countdown still running from before finds 0 at its next tick and ends there.
        _iTimer = 0;
        Show(freeLuckySpinAnnouncement, true);
        ShowLabel(freeLuckySpinCountDownText, false);
    }

    const int32_t offerDefault =
        winCount > 0 ? 0 : SatAdd32(world().clock().clock_seconds(), rewards::kWelcomeOfferPeriod);
    const int32_t e = prefs.get_int(rewards::kWelcomeOfferCountDownKey, offerDefault);
    if (e > d) {
        Show(welcomeOfferIconAnnounce, true);
        Show(welcomeOfferScreen, true);
        _iWelcomeOfferTimer = std::min(SatSub32(e, d), rewards::kWelcomeOfferPeriod);
        ShowLabel(welcomeOferrCountDownText, true);
        stop_routine(WelcomeOfferRoutine);
        WelcomeOfferRoutine = start_routine(WelcomeOfferCountDownRoutine(_iWelcomeOfferTimer));
    } else {
        _iWelcomeOfferTimer = 0;
        Show(welcomeOfferScreen, false);
    }
}

int32_t UIController::SecondsUntil(int64_t end, int32_t period) const {
    const int64_t left = end - world().clock().clock_seconds();
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, period));
}

// Both countdowns measure what is left against their end moment at every tick, so a stalled
// game or a save in between never pushes the end later.
plat::Routine UIController::FreeSpinCountDownRoutine(int32_t time) {
    _iTimer = time;
    const int64_t end = static_cast<int64_t>(world().clock().clock_seconds()) + time;
    Show(freeLuckySpinAnnouncement, false);
    ShowLabel(freeLuckySpinCountDownText, true);
    // _iTimer is read afresh every tick: set to 0 (the free spin made ready), the countdown ends.
    while (_iTimer > 0) {
        const int32_t left = SecondsUntil(end, rewards::kFreeSpinPeriod);
        if (left <= 0) break;
        _iTimer = left - 1;
        if (freeLuckySpinCountDownText)
            freeLuckySpinCountDownText->set_text(rewards::kFreeSpinCountDownPrefix +
                                                 rewards::CountdownTime(_iTimer));
        co_await plat::WaitRealSeconds{1.0};
    }
    _iTimer = 0;
    Show(freeLuckySpinAnnouncement, true);
    ShowLabel(freeLuckySpinCountDownText, false);
    ShowLabel(spinText, true);
    Show(spinAd, false);
    FreeSpinLoadingRoutine = {};
}

plat::Routine UIController::WelcomeOfferCountDownRoutine(int32_t time) {
    _iWelcomeOfferTimer = time;
    const int64_t end = static_cast<int64_t>(world().clock().clock_seconds()) + time;
    ShowLabel(welcomeOferrCountDownText, true);
    while (_iWelcomeOfferTimer > 0) {
        const int32_t left = SecondsUntil(end, rewards::kWelcomeOfferPeriod);
        if (left <= 0) break;
        _iWelcomeOfferTimer = left - 1;
        if (welcomeOferrCountDownText)
            welcomeOferrCountDownText->set_text(rewards::kWelcomeOfferCountDownPrefix +
                                                rewards::CountdownTime(_iWelcomeOfferTimer));
        co_await plat::WaitRealSeconds{1.0};
    }
    _iWelcomeOfferTimer = 0;
    Show(welcomeOfferScreen, false);
    world().prefs().set_int(rewards::kWelcomeOfferCountDownKey, 0);
    WelcomeOfferRoutine = {};
}
