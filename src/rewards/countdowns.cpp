#include "rewards/countdowns.h"

#include <algorithm>
#include <cstdio>

#include "monetization/store_dialog.h"
#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "rewards/prize_host.h"
#include "rewards/prize_wheels.h"
#include "rewards/shown.h"
#include "table/coin_math.h"
#include "table/coin_text.h"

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

namespace {

int32_t Saturated32(int64_t moment) {
    return static_cast<int32_t>(std::clamp<int64_t>(moment, INT32_MIN, INT32_MAX));
}

// A stored end moment: the 64-bit twin when the save that wrote the 32-bit key wrote it too
// (the two agree), else the 32-bit key as an older save left it.
int64_t StoredMoment(const plat::Prefs& prefs, const char* key32, const char* key64,
                     int64_t fallback) {
    const int32_t moment32 = prefs.get_int(key32, Saturated32(fallback));
    if (!prefs.has(key32) && !prefs.has(key64)) return fallback;
    if (auto moment64 = table::ParseInt64(prefs.get_string(key64, "")))
        if (Saturated32(*moment64) == moment32) return *moment64;
    return moment32;
}

}  // namespace

void PrizeWheels::LoadTimer() {
    plat::Prefs& prefs = world().prefs();
    plat::Log& log = world().log();
    const plat::LocalTime now = world().clock().now();
    const int64_t a =
        StoredMoment(prefs, rewards::kDailyTimerKey, rewards::kDailyTimerMomentKey, 0);
    log.write("pice " + std::to_string(now.day_of_year) + "  " + std::to_string(now.hour) +
              " month " + std::to_string(now.month) + "  " + std::to_string(now.year));
    const int64_t d = plat::Clock::to_clock_seconds64(now.local_seconds);
    log.write("Fromprefs : " + std::to_string(a));
    log.write("Current : " + std::to_string(d));

    // The stored moments are kept: a clock that reads earlier than the save that wrote them
    // (set back, or wrong for one start) shows at most a whole countdown, and the next save
    // writes the same end again, so the spin is not ready early nor the offer over early.
    if (a > d) {
        _freeSpinEnd = a;
        _iTimer = static_cast<int32_t>(std::min<int64_t>(SatSub(a, d), rewards::kFreeSpinPeriod));
        Show(freeLuckySpinAnnouncement, false);
        ShowLabel(freeLuckySpinCountDownText, true);
        stop_routine(FreeSpinLoadingRoutine);
        FreeSpinLoadingRoutine = start_routine(FreeSpinCountDownRoutine(_iTimer));
    } else {
        // A countdown still running from before finds 0 at its next tick and ends there.
        _freeSpinEnd = 0;
        _iTimer = 0;
        Show(freeLuckySpinAnnouncement, true);
        ShowLabel(freeLuckySpinCountDownText, false);
    }
    ShowFreeWheelButton();

    const int64_t offerDefault = Host().HasWonBefore() ? 0
                                                       : SatAdd(world().clock().clock_seconds64(),
                                                                rewards::kWelcomeOfferPeriod);
    const int64_t e = StoredMoment(prefs, rewards::kWelcomeOfferCountDownKey,
                                   rewards::kWelcomeOfferMomentKey, offerDefault);
    if (e > d) {
        _welcomeOfferEnd = e;
        Show(welcomeOfferIconAnnounce, true);
        Show(welcomeOfferScreen, true);
        _iWelcomeOfferTimer =
            static_cast<int32_t>(std::min<int64_t>(SatSub(e, d), rewards::kWelcomeOfferPeriod));
        ShowLabel(welcomeOferrCountDownText, true);
        stop_routine(WelcomeOfferRoutine);
        WelcomeOfferRoutine = start_routine(WelcomeOfferCountDownRoutine(_iWelcomeOfferTimer));
    } else {
        _welcomeOfferEnd = 0;
        _iWelcomeOfferTimer = 0;
        Show(welcomeOfferScreen, false);
    }
}

void PrizeWheels::SaveTimers() {
    plat::Prefs& prefs = world().prefs();
    // A ready free spin and an ended offer are stored as 0, not as "now": a clock set back
    // later must neither take the spin away nor bring the offer back.
    // Each is stored as now plus what is left, or as the moment it was loaded with when that
    // lies later: a countdown shown short because the clock reads early keeps its real end.
    const int64_t now = world().clock().clock_seconds64();
    const int64_t spinEnd = _iTimer > 0 ? std::max(SatAdd(now, _iTimer), _freeSpinEnd) : 0;
    const int64_t offerEnd =
        _iWelcomeOfferTimer > 0 ? std::max(SatAdd(now, _iWelcomeOfferTimer), _welcomeOfferEnd) : 0;
    prefs.set_int(rewards::kDailyTimerKey, Saturated32(spinEnd));
    prefs.set_string(rewards::kDailyTimerMomentKey, table::DecimalText(spinEnd));
    prefs.set_int(rewards::kWelcomeOfferCountDownKey, Saturated32(offerEnd));
    prefs.set_string(rewards::kWelcomeOfferMomentKey, table::DecimalText(offerEnd));
}

void PrizeWheels::EndWelcomeOffer() {
    _iWelcomeOfferTimer = 0;
    _welcomeOfferEnd = 0;
    Show(welcomeOfferScreen, false);
    if (StoreDialog* store = StoreDialog::Of(world())) store->HideWelcomeOffer();
    world().prefs().set_int(rewards::kWelcomeOfferCountDownKey, 0);
    world().prefs().set_string(rewards::kWelcomeOfferMomentKey, "0");
}

bool PrizeWheels::WelcomeOfferOn() const {
    return _iWelcomeOfferTimer > 0;
}

int32_t PrizeWheels::SecondsUntil(int64_t end, int32_t period) const {
    const int64_t left = SatSub(end, world().clock().clock_seconds64());
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, period));
}

// Both countdowns measure what is left against their end moment at every tick, so a stalled
// game or a save in between never pushes the end later.
plat::Routine PrizeWheels::FreeSpinCountDownRoutine(int32_t time) {
    _iTimer = time;
    const int64_t end = SatAdd(world().clock().clock_seconds64(), time);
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
    _freeSpinEnd = 0;
    Show(freeLuckySpinAnnouncement, true);
    ShowLabel(freeLuckySpinCountDownText, false);
    ShowFreeWheelButton();
    FreeSpinLoadingRoutine = {};
}

plat::Routine PrizeWheels::WelcomeOfferCountDownRoutine(int32_t time) {
    _iWelcomeOfferTimer = time;
    const int64_t end = SatAdd(world().clock().clock_seconds64(), time);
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
    EndWelcomeOffer();
    WelcomeOfferRoutine = {};
}
