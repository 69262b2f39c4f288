#pragma once
// UIController: the screen navigator around the table: the overlay's screens, results and
// statistics, the small dialogs (are-you-sure, rate-us prompt, privacy consent) and the saved
// progress.
//
// The rooms it shows are behaviours of their own on the same object: the prize wheels and the
// countdowns (PrizeWheels), the store dialog (StoreDialog), the adverts (RewardedAdverts), the
// outside pages (OutsidePageButtons), the shop (CasinoShop) and the settings (SettingsScreen).
// Each reaches the navigator only through the narrow host it declares (PrizeHost, StoreHost,
// ShopHost, SettingsHost), which this class implements.
//
// Screens switch only by triggers on the scene's animators; every switch keeps
// GameController::currentState in step, since the table's input step acts by it. The navigator
// reads all progress but the balance when the scene wakes it (each room's keys through the
// room), and writes all of it in one commit (the balance first, through the round controller)
// and flushes at every save point: the end of each result, a shop purchase or selection, a
// prize spin and what paid for it, focus lost and quit.
//
// One per game scene; `Instance()` answers for the world of the calling thread. Fields are set
// by the scene (references) or take the constructor defaults below.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monetization/store_host.h"
#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"
#include "rewards/prize_host.h"
#include "shell/settings_host.h"
#include "shell/shop_host.h"
#include "table/current_state.h"
#include "table/screen_state.h"
#include "table/table_shell.h"

namespace plat {
class Animator;
class Canvas;
class Image;
class Label;
class Object;
struct Sprite;
}  // namespace plat
class CasinoShop;
class OutsidePageButtons;
class PrizeWheels;
class StoreDialog;

class UIController : public plat::Cloneable<UIController, plat::Behaviour>,
                     public TableShell,
                     public PrizeHost,
                     public SettingsHost,
                     public ShopHost,
                     public StoreHost {
  public:
    // Triggers of the main overlay (_uiAnimator).
    static constexpr const char* kToRoulette = "ToRoulette";
    static constexpr const char* kToGame = "ToGame";
    static constexpr const char* kToSettings = "ToSettings";
    static constexpr const char* kToStats = "ToStats";
    static constexpr const char* kToCasino = "ToCasino";
    // Triggers of the dialogs, the strip, the badge and the result popup.
    static constexpr const char* kIn = "In";
    static constexpr const char* kOut = "Out";
    static constexpr const char* kWinIn = "WinIn";
    static constexpr const char* kLoseIn = "LoseIn";
    // Analytics events.
    static constexpr const char* kSessionStarted = "SessionStarted";
    static constexpr const char* kSessionPaused = "SessionPaused";
    static constexpr const char* kSessionResumed = "SessionResumed";
    static constexpr const char* kSessionEnded = "SessionEnded";
    static constexpr const char* kWinEvent = "Win";
    static constexpr const char* kLoseEvent = "Lose";
    static constexpr const char* kLoseEverythingEvent = "LoseEverything";
    static constexpr const char* kRateUsEvent = "RateUs";
    static constexpr const char* kCloseRateUsEvent = "CloseRateUs";
    // Wins of one run (while not rated) after which dismissing a result opens the rate-us prompt.
    static constexpr int kRateUsWins = 3;
    // Seconds after the strip is sent out before it can be brought in again.
    static constexpr double kLastNumbersOutSeconds = 1.0;

    UIController();
    UIController(const UIController&) = default;
    ~UIController() override;

    // The instance of the calling thread's world, registered at wake; null before.
    static UIController* Instance();
    // The screen state's owner (the round controller's `currentState`). Every screen operation
    // asks it first: `if (!Screen().Enter(ScreenOp::OpenX, CurrentState::X)) return;`.
    static ScreenState& Screen();
    // The round controller, through what the shell may ask of it.
    static RoundTable& Table();

    // --- screens (scene references) ---
    plat::Animator* _uiAnimator = nullptr;  // the main overlay: the animator on this object
    plat::Canvas* uiCanvas = nullptr;       // its match weight is fitted to the screen at wake
    plat::Object* statsWindow = nullptr;    // shown while the statistics panel is open
    // Shown over every screen when asked for (the keys list): the back key closes it and
    // does nothing else.
    plat::Object* topOverlay = nullptr;
    plat::Animator* areYouSureAnimator = nullptr;
    plat::Animator* lastNumberAnimator = nullptr;
    bool isLastNumberIn = false;  // from bringing the strip in until 1 s after sending it out
    plat::Label* coinCountCasino = nullptr;  // the shop's balance label

    // --- statistics and last numbers (persisted) ---
    int32_t winCount = 0;                  // rounds with a payout
    int32_t loseCount = 0;                 // rounds without one
    int64_t averageWin = 0;                // running mean of the round results, coins
    int64_t highestWin = 0;                // highest payout of one round, coins
    int64_t lastWin = 0;                   // the last round's payout, or minus its bet
    std::array<int32_t, 6> lastNumbers{};  // last winning numbers, index 0 the newest
    int32_t rateUsWinCounter = 0;          // wins counted toward the rate-us prompt (not stored)
    bool resultCounted = false;            // the round on show was counted when it settled
    std::vector<int32_t> redNumbersPool;   // the 18 red numbers of the wheel

    // --- results and statistics (scene references) ---
    plat::Animator* winningAnimator = nullptr;  // the winning-number badge
    plat::Label* winningNumber = nullptr;
    plat::Image* circleImage = nullptr;
    std::vector<std::shared_ptr<plat::Sprite>> colorCircles;  // green, red, black
    plat::Animator* resultAnimator = nullptr;
    plat::Label* winAmount = nullptr;
    plat::Label* loseAmount = nullptr;
    std::vector<std::shared_ptr<plat::Sprite>> lastNumbersSprites;  // green, red, black
    std::vector<plat::Image*> lastNumbersInUI;     // the strip, at most six, each with a label
    std::vector<plat::Image*> lastNumbersInStats;  // the panel, at least as many as the strip
    plat::Label* winRateText = nullptr;
    plat::Label* averageWinText = nullptr;
    plat::Label* highestWinText = nullptr;
    plat::Label* lastSpinText = nullptr;
    plat::Label* totalSpinsText = nullptr;

    // --- the rooms this navigator shows (scene references) ---
    // The prize wheels and the countdowns: the prize screen opens and closes through them, and
    // their keys are saved with the rest.
    PrizeWheels* prizeWheels = nullptr;
    CasinoShop* casinoShop = nullptr;            // its items are restored with the table view
    StoreDialog* storeDialog = nullptr;          // closed by the back key and other screens
    OutsidePageButtons* outsidePages = nullptr;  // the rate button opens the store page

    // --- rate-us prompt, privacy consent ---
    plat::Animator* rateUsAnimator = nullptr;
    bool wasRated = false;  // the rate-us prompt was answered or closed (persisted)
    plat::Object* privacyPolicyObject = nullptr;
    bool showPrivacyPolicy = true;  // the consent is still to be given (persisted)

    // --- engine hooks ---
    void awake() override;
    void start() override;
    void on_focus(bool focus) override;
    void on_quit() override;

    // --- screens and navigation ---
    void Spin();
    // The back key, in a state that takes it: TABLE closes the statistics panel or opens the
    // are-you-sure dialog; ARE_YOU_SURE, LUCKY_SPIN and IN_APP close their screen.
    void BackKey() override;
    void LastNumbersIN();
    void LastNumbersOut() override;
    void AreYouSureIn();
    void AreYousureOut();
    // The way back from the settings and the shop's back button: the table view, the camera on
    // the table, state TABLE; anything only previewed in the shop returns to the selection.
    void ToGame();
    void ToGameFromRoulette() override;
    void ToRouletteView() override;
    bool PrivacyNoticeShown() const override;

    // The shop's balance label shows the balance left to spend.
    void RefreshCasinoCoins() override;

    // --- saved progress ---
    void LoadProgress();
    void SaveProgress() override;

    // --- results and statistics ---
    void WinningNumberIn(int32_t number);
    void WinningNumberOut() override;
    // The settled round: last numbers, badge, statistics, and every key saved at once.
    void RoundSettled(int32_t number, int64_t win, int64_t bet) override;
    // Counts a round in the statistics (value: its payout; bet: its total bet. Coins).
    void CountResult(int64_t value, int64_t bet);
    // The result popup; it counts the round unless its settlement already did.
    void ResultIn(int64_t value, int64_t bet) override;
    void ResultOut() override;
    void CanSkipResult();
    void RefreshLastNumbers(bool add, int32_t value);
    void ToStats();
    void StatsOff() override;

    // --- dialogs ---
    void OpenRateUs();
    void RateUs();
    void CloseRateUs();
    void AgreePrivacyPolicy();

    // The colour sprite index of a number: 0 green (zero), 1 red, 2 black.
    int ColorIndexOf(int32_t number) const;
    // The statistics panel is shown.
    bool StatsWindowShown() const override;
    int64_t LastWin() const override { return lastWin; }
    void ButtonClick() override;
    void ChipClick() override;

    // --- PrizeHost ---
    bool PrivacyConsentPending() const override { return showPrivacyPolicy; }
    bool HasWonBefore() const override { return winCount > 0; }
    void OwnWheelLook(int wheel) override;

    // --- ShopHost ---
    void ShowShopOverlay() override;

    // --- SettingsHost ---
    void ShowSettingsOverlay() override;
    void BackToTable() override { ToGame(); }

    // --- StoreHost ---
    void MakeWayForStore() override;
    void StoreOpened() override;

  private:
    plat::Routine LastNumbersOutDelay();
    void FireTrigger(plat::Animator* animator, const char* fire, const char* reset = nullptr);
};

// ResultSkip: on the result popup; its entry animation calls CanSkipResult through an event.
class ResultSkip : public plat::Cloneable<ResultSkip, plat::Behaviour> {
  public:
    void CanSkipResult();
};
