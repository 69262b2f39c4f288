// The prize screen's operations: opening and closing it, the three wheels' spin buttons, the
// paid and advert spins, the spin itself and the two store rewards of the countdowns.

#include "rewards/lucky_spin.h"

#include <algorithm>
#include <limits>
#include <string>

#include "monetization/purchaser.h"
#include "monetization/scroll_rect_snap.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/countdowns.h"
#include "rewards/shown.h"
#include "shell/audio_controller.h"
#include "shell/ui_controller.h"
#include "table/coin_math.h"
#include "table/game_controller.h"

namespace rewards {

const Prize& PrizeOf(int wheel, int sector) {
    static constexpr Prize kPrizes[kSectorCount][kWheelCount] = {
        {{"5,000,000", 5000000, 2}, {"25,000,000", 25000000, 2}, {"200,000,000", 200000000, 2}},
        {{"1,000", 1000, 0}, {"10,000", 10000, 0}, {"50,000", 50000, 0}},
        {{"50,000", 50000, 1}, {"500,000", 500000, 1}, {"5,000,000", 5000000, 1}},
        {{"5,000", 5000, 0}, {"50,000", 50000, 0}, {"250,000", 250000, 0}},
        {{"500,000", 500000, 1}, {"5,000,000", 5000000, 1}, {"50,000,000", 50000000, 1}},
        {{"500", 500, 0}, {"25,000", 25000, 0}, {"200,000", 200000, 0}},
        {{"100,000", 100000, 1}, {"250,000", 250000, 1}, {"25,000,000", 25000000, 1}},
        {{"100", 100, 0}, {"5,000", 5000, 0}, {"500,000", 500000, 0}},
    };
    if (sector < 0 || sector >= kSectorCount) sector = kSectorCount - 1;
    const int column = wheel == 0 ? 0 : wheel == 1 ? 1 : 2;
    return kPrizes[sector][column];
}

int SectorOf(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return static_cast<int>(a / 45.0f);
}

float SpinPitch(float left, float turn) {
    return std::min(left / (turn * kFullPitchShare), 1.0f) * 0.95f + 0.05f;
}

}  // namespace rewards

using rewards::Show;
using rewards::ShowLabel;

namespace {

AudioController* Audio() {
    return AudioController::Instance();
}

}  // namespace

// ---------------------------------------------------------------- the screen

bool UIController::CanOpenLuckySpin() const {
    // Over the store dialog the screen opens once the dialog has given back the state it was
    // opened from.
    const ScreenState& screen = Screen();
    if (!screen.Accepts(ScreenOp::OpenLuckySpin)) return false;
    return screen.get() != CurrentState::IN_APP ||
           ScreenState::Accepts(oldInApp, ScreenOp::OpenLuckySpin);
}

void UIController::OpenLuckySpin() {
    if (!CanOpenLuckySpin()) {
        world().log().write(std::string("the prize screen does not open in state ") +
                            CurrentStateName(Screen().get()));
        return;
    }
    if (Screen().get() == CurrentState::IN_APP) CloseInApp();
    if (!Screen().EnterOver(ScreenOp::OpenLuckySpin, CurrentState::LUCKY_SPIN, oldState)) return;
    FireTrigger(luckySpinAnimator, kIn, kOut);
    if (!_bIsSpinning)
        for (plat::RectTransform* wheel : spinWheel)
            if (wheel) wheel->set_angle(rewards::kRestingAngle);
    if (_iTimer >= 1) {
        Show(spinAd, true);
        ShowLabel(spinText, false);
    } else {
        Show(spinAd, false);
        ShowLabel(spinText, true);
    }
    ShowGoldenSpinsCount();
    StartPendingSpin();
}

void UIController::CloseLuckySpin() {
    if (_bIsSpinning) return;
    if (!Screen().Enter(ScreenOp::CloseLuckySpin, oldState)) return;
    FireTrigger(luckySpinAnimator, kOut, kIn);
    if (AudioController* audio = Audio()) audio->LuckySpinSource(false);
    Show(fireWorkPS, false);
}

void UIController::ShowGoldenSpinsCount() {
    const bool held = freeGoldenSpins >= 1;
    ShowLabel(freeGoldenSpinsText, held);
    ShowLabel(spinForGoldenWheelText, !held);
    if (held && freeGoldenSpinsText)
        freeGoldenSpinsText->set_text(std::to_string(freeGoldenSpins) + rewards::kFreeSpinsSuffix);
}

// ---------------------------------------------------------------- asking for a spin

void UIController::LuckySpin(int32_t currentWheel) {
    // The wheels' buttons act only while their screen is in front (not while it fades out).
    if (_bIsSpinning || Screen().get() != CurrentState::LUCKY_SPIN) return;
    Show(fireWorkPS, false);
    currentLuckySpin = currentWheel;
    switch (currentWheel) {
        case 2:
            if (freeGoldenSpins < 1) {
                // The golden spin bought arrives through StartSpinningAfterInApp.
                BuyLuckySpin(2);
                return;
            }
            if (spinWheel.size() > 2 && spinWheel[2])
                spinWheel[2]->set_angle(rewards::kRestingAngle);
            if (luckySpinSnap) luckySpinSnap->ScrollTo(2);
            _spinRoutine = start_routine(SpinWheelRoutine(true));
            _bIsSpinning = true;
            if (luckySpinScrollRect) luckySpinScrollRect->set_enabled(false);
            --freeGoldenSpins;
            ShowGoldenSpinsCount();
            // The spin is spent now: a game killed before the prize does not get it again.
            SaveProgress();
            return;
        case 1:
            BuyLuckySpin(1);
            return;
        case 0:
            if (_iTimer > 0) {
                // A finished advert spins the free wheel through StartSpinningAfterAd.
                ShowRewardedAd(static_cast<int>(AdType::LUCKY_SPIN));
                return;
            }
            if (!spinWheel.empty() && spinWheel[0]) spinWheel[0]->set_angle(rewards::kRestingAngle);
            if (luckySpinSnap) luckySpinSnap->ScrollTo(0);
            _spinRoutine = start_routine(SpinWheelRoutine(true));
            _bIsSpinning = true;
            if (luckySpinScrollRect) luckySpinScrollRect->set_enabled(false);
            ShowLabel(spinText, false);
            Show(freeLuckySpinAnnouncement, false);
            // The timed spin is spent now: the countdown runs (and is saved) from the start.
            RestartFreeSpinCountdown();
            SaveProgress();
            return;
        default:
            return;
    }
}

void UIController::BuyLuckySpin(int32_t wheel) {
    if (purchaseScript)
        purchaseScript->BuyLuckySpin(wheel);
    else
        world().log().write("no store in this game: the spin of wheel " + std::to_string(wheel) +
                            " cannot be bought");
}

void UIController::StartSpinningAfterInApp(int32_t wheel) {
    if (wheel < 0 || wheel >= rewards::kWheelCount) {
        world().log().write("a bought spin names no wheel (" + std::to_string(wheel) +
                            "); nothing turns");
        return;
    }
    _pendingSpins.push_back({wheel, false});
    StartPendingSpin();
}

void UIController::StartSpinningAfterAd() {
    _pendingSpins.push_back({0, true});
    StartPendingSpin();
}

void UIController::StartPendingSpin() {
    if (_pendingSpins.empty() || _bIsSpinning) return;
    // The store stands over the prize screen (opened while a wheel turned): the spin bought
    // there plays on the screen under it.
    if (Screen().get() == CurrentState::IN_APP && oldInApp == CurrentState::LUCKY_SPIN)
        CloseInApp();
    if (Screen().get() != CurrentState::LUCKY_SPIN) {
        if (!CanOpenLuckySpin()) {
            world().log().write("a spin of wheel " + std::to_string(_pendingSpins.front().wheel) +
                                " waits for the prize screen");
            return;
        }
        OpenLuckySpin();  // starts the spin once the screen is open
        return;
    }
    const PendingSpin spin = _pendingSpins.front();
    _pendingSpins.pop_front();
    RunSpin(spin);
}

void UIController::RunSpin(const PendingSpin& spin) {
    if (!spin.advert) world().analytics().send(rewards::kInAppLuckySpinEvent);
    _spinPaidByPurchase = !spin.advert;
    Show(fireWorkPS, false);
    currentLuckySpin = spin.wheel;
    if (luckySpinSnap) luckySpinSnap->ScrollTo(spin.wheel);
    // Paid and advert spins turn on from the angle the wheel has.
    _spinRoutine = start_routine(SpinWheelRoutine(false));
    _bIsSpinning = true;
    if (luckySpinScrollRect) luckySpinScrollRect->set_enabled(false);
    ShowLabel(spinText, false);
    Show(spinAd, false);
}

void UIController::RestartFreeSpinCountdown() {
    stop_routine(FreeSpinLoadingRoutine);
    FreeSpinLoadingRoutine = start_routine(FreeSpinCountDownRoutine(rewards::kFreeSpinPeriod));
    // The free wheel's next spin costs an advert, as opening the screen would show it.
    ShowLabel(spinText, false);
    Show(spinAd, true);
}

// ---------------------------------------------------------------- the spin

plat::Routine UIController::SpinWheelRoutine(bool freeSPin) {
    // The wheel is fixed for the whole spin, whatever arrives meanwhile.
    const int32_t wheelNumber = currentLuckySpin;
    plat::RectTransform* wheel =
        wheelNumber >= 0 && static_cast<size_t>(wheelNumber) < spinWheel.size()
            ? spinWheel[static_cast<size_t>(wheelNumber)]
            : nullptr;
    if (numberOfSpins < std::numeric_limits<int32_t>::max()) ++numberOfSpins;
    const int r = world().random().range(0, rewards::kSectorCount);
    world().log().write("random is " + std::to_string(r));
    const float angle = rewards::kSpinBaseTurn + rewards::kSectorTurn * static_cast<float>(r);
    float leftAngle = angle;
    if (AudioController* audio = Audio()) audio->LuckySpinSource(true);

    while (leftAngle >= rewards::kSpinStopBelow) {
        const float dt = static_cast<float>(world().time().fixed_delta_time());
        if (wheel) wheel->turn(-(leftAngle * dt * rewards::kSpinDecay));
        leftAngle = leftAngle + leftAngle * dt * -rewards::kSpinDecay;
        if (AudioController* audio = Audio())
            audio->SetPitchOfLuckySpin(rewards::SpinPitch(leftAngle, angle));
        co_await plat::NextFixedStep{};
    }

    if (AudioController* audio = Audio()) audio->LuckySpinSource(false);
    const int k = rewards::SectorOf(wheel ? wheel->angle() : 0.0f);
    world().log().write("final " + std::to_string(k));
    _bIsSpinning = false;
    if (luckySpinScrollRect) luckySpinScrollRect->set_enabled(true);
    Show(spinAd, true);
    if (AudioController* audio = Audio()) audio->PlayJackPot();

    const rewards::Prize& prize = rewards::PrizeOf(wheelNumber, k);
    GameController* game = GameController::Instance();
    if (game) game->totalCoins = SatAdd(game->totalCoins, prize.coins);
    if (luckyWinText) luckyWinText->set_text(prize.text);
    if (bigWinImage && static_cast<size_t>(prize.picture) < winSprites.size())
        bigWinImage->set_sprite(winSprites[static_cast<size_t>(prize.picture)]);
    if (game) game->RefreshTotalCoins();
    RefreshCasinoCoins();  // the prize screen may stand over the shop
    if (luckySpinAnimator) luckySpinAnimator->set_trigger(kWinIn);

    if (freeSPin) {
        RestartFreeSpinCountdown();
        plat::Notification n;
        n.title = rewards::kNotificationTitle;
        n.message = rewards::kNotificationMessage;
        n.delay_seconds = rewards::kNotificationDelaySeconds;
        n.key = rewards::kNotificationKey;
        world().notifier().schedule(n);
    } else {
        Show(spinAd, true);
        ShowLabel(spinText, false);
    }
    Show(fireWorkPS, true);
    if (game) game->CheckForChipValuesAvailability();
    // A bought spin's store receipt ends in the save of its prize: granted exactly once.
    if (_spinPaidByPurchase && purchaseScript) purchaseScript->PaidSpinGranted();
    _spinPaidByPurchase = false;
    SaveProgress();

    co_await plat::WaitRealSeconds{rewards::kPrizePauseSeconds};
    _spinRoutine = {};
    StartPendingSpin();
}

// ---------------------------------------------------------------- store rewards

void UIController::TurnOnGentlemanWheelAfterInApp() {
    _iWelcomeOfferTimer = 0;
    constexpr size_t kGentleman = 5;
    if (rouletteCosts.size() > kGentleman) rouletteCosts[kGentleman] = 0;
    world().prefs().set_int(rewards::kWelcomeOfferCountDownKey, 0);
    Show(welcomeOfferScreen, false);
}

void UIController::ShowThankYouGoldeSpins() {
    if (thankYouAmount) thankYouAmount->object().set_active(false);
    ShowLabel(thankYouGoldenSpinText, true);
    if (inAppAnimator) inAppAnimator->set_trigger(kThankYouIn);
}
