#pragma once
// PrizeWheels: the prize screen's three wheels and the two countdowns (the free spin and the
// welcome offer), with the progress they keep: the golden spins held, the spins owed and the
// spin in play, and both countdowns' end moments.
//
// It reaches the screen state and the balance through the round controller (RoundTable), the
// screens around it through PrizeHost and the sound through PrizeSounds, never the shell
// itself. The navigator loads and saves its keys with every other progress key, in one commit
// (LoadProgress, SaveProgress), so a spin and what paid for it are stored together.
//
// One per game scene, a service of its world from wake (`Of`). Fields are set by the scene
// (references) or take the defaults below.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "monetization/store_grants.h"
#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"
#include "rewards/lucky_spin.h"
#include "table/current_state.h"

namespace plat {
class Animator;
class Image;
class Label;
class Object;
class RectTransform;
class ScrollView;
struct Sprite;
}  // namespace plat
class PrizeHost;
class Purchaser;
class ScrollRectSnap;

class PrizeWheels : public plat::Cloneable<PrizeWheels, plat::Behaviour>, public StoreGrants {
  public:
    PrizeWheels() = default;
    PrizeWheels(const PrizeWheels&) = default;
    ~PrizeWheels() override;

    // The wheels of `world`, registered at wake; null before and without a game scene.
    static PrizeWheels* Of(plat::World& world);

    // Triggers of the prize screen's animator (luckySpinAnimator).
    static constexpr const char* kIn = "In";
    static constexpr const char* kOut = "Out";
    static constexpr const char* kWinIn = "WinIn";

    // --- held spins and the countdowns (persisted) ---
    int32_t freeGoldenSpins = 0;      // golden-wheel spins held
    int32_t numberOfSpins = 0;        // prize-wheel spins started so far
    int32_t _iTimer = 0;              // seconds until the free prize spin; 0 when ready
    int32_t _iWelcomeOfferTimer = 0;  // seconds left of the welcome offer; 0 when over
    // The clock seconds (64-bit) at which each ends while it runs; kept as stored, never
    // derived again from a clock that may have been set back.
    int64_t _freeSpinEnd = 0;
    int64_t _welcomeOfferEnd = 0;
    plat::RoutineHandle FreeSpinLoadingRoutine;  // the running free-spin countdown, or none
    plat::RoutineHandle WelcomeOfferRoutine;     // the running welcome-offer countdown, or none
    // The countdowns' screen parts, set by the prize screen.
    plat::Label* freeLuckySpinCountDownText = nullptr;
    plat::Object* freeLuckySpinAnnouncement = nullptr;
    plat::Label* spinText = nullptr;
    plat::Object* spinAd = nullptr;
    plat::Object* welcomeOfferScreen = nullptr;
    plat::Label* welcomeOferrCountDownText = nullptr;
    plat::Object* welcomeOfferIconAnnounce = nullptr;
    bool _bIsSpinning = false;  // a prize wheel is turning
    plat::Animator* luckySpinAnimator = nullptr;
    plat::Object* fireWorkPS = nullptr;
    CurrentState oldState = CurrentState::TABLE;  // where the prize screen returns to

    // --- the prize screen: the three wheels ---
    std::vector<plat::RectTransform*> spinWheel;  // free, silver, golden; angle about the view axis
    plat::Label* luckyWinText = nullptr;          // the prize as text
    plat::Image* bigWinImage = nullptr;           // the prize picture, one of winSprites
    std::vector<std::shared_ptr<plat::Sprite>> winSprites;  // small, middle, top prize
    plat::Label* freeGoldenSpinsText = nullptr;             // "N free spins"
    plat::Label* spinForGoldenWheelText = nullptr;          // shown while no golden spin is held
    plat::ScrollView* luckySpinScrollRect = nullptr;        // the list; off while a wheel turns
    ScrollRectSnap* luckySpinSnap = nullptr;                // its snapping, to bring a wheel in
    Purchaser* purchaseScript = nullptr;                    // the store listener, when there is one
    int32_t currentLuckySpin = 0;                           // wheel of the current or last spin
    // Spins bought or earned by an advert and not yet turned, oldest first (saved): each runs
    // after the one before it, once the prize screen can show it.
    std::deque<rewards::OwedSpin> _pendingSpins;
    // The spin that has started and not paid yet (saved from its start to its prize).
    std::optional<rewards::SpinInPlay> _spinInPlay;

    // --- engine hooks ---
    void awake() override;

    // --- the prize screen ---
    // Opens the prize screen over the table (or over the store dialog, closing it first).
    void OpenLuckySpin();
    // Closes it, back to the state it was opened from; nothing while a wheel turns.
    void CloseLuckySpin();
    // A wheel's spin button (0 free, 1 silver, 2 golden).
    void LuckySpin(int32_t currentWheel);
    // Whether the prize screen may open from the current state.
    bool CanOpenLuckySpin() const;
    // Starts the oldest waiting advert or paid spin, opening the screen for it if need be.
    void StartPendingSpin();
    // Turns the spin in play (_spinInPlay) to its prize, pays it and saves.
    plat::Routine SpinWheelRoutine();

    // --- StoreGrants ---
    void StartSpinningAfterInApp(int32_t wheel) override;
    void StartSpinningAfterAd() override;
    void AddFreeGoldenSpins(int32_t count) override;
    // The offer ends and the wheel "GENTLEMAN" is owned.
    void TurnOnGentlemanWheelAfterInApp() override;
    bool WelcomeOfferOn() const override;

    // --- saved progress ---
    // Reads the held spins, the spin count, the spin in play and the spins owed.
    void LoadProgress();
    // Writes every key of the wheels and the countdowns (not flushed: the navigator's save is).
    void SaveProgress();
    // Derives both countdowns from their stored end moments and the clock, and runs them.
    void LoadTimer();
    // The countdowns, one tick per real second (time: seconds to count down).
    plat::Routine FreeSpinCountDownRoutine(int32_t time);
    plat::Routine WelcomeOfferCountDownRoutine(int32_t time);

  private:
    // Asks the store for one spin of `wheel`; the spin arrives through StartSpinningAfterInApp.
    void BuyLuckySpin(int32_t wheel);
    void ShowGoldenSpinsCount();
    // Seconds from now until the clock-seconds moment `end`, between 0 and `period`.
    int32_t SecondsUntil(int64_t end, int32_t period) const;
    // The timed free spin is spent: 23 hours from now, and the notification for then.
    void RestartFreeSpinCountdown();
    // Draws a spin of `wheel`, saves it with what paid for it, and starts it turning.
    void BeginSpin(rewards::SpinKind kind, int32_t wheel);
    // Starts the spin in play turning from its start angle.
    void TurnSpinInPlay();
    plat::RectTransform* WheelPicture(int32_t wheel) const;
    // The free wheel's button: SPIN when the timed spin is ready, the advert's mark when not.
    void ShowFreeWheelButton();
    // Writes both countdowns' end moments; ends the offer for good.
    void SaveTimers();
    void EndWelcomeOffer();
    PrizeHost& Host() const;
    plat::RoutineHandle _spinRoutine;  // the running spin, prize pause included
};
