#pragma once
// Autoplay: plays the bet on the table for 5, 10, 25 or 50 rounds without a press each. Every
// round is an ordinary one, pressed through the same buttons a player uses: the first spins the
// bet on the table, each next one repeats it (the repeat refuses a stake the balance cannot
// cover, and autoplay then stops and says so) and spins; the stake leaves the balance at the
// throw and the settlement is saved at once, as in any round. The result popup shows for a
// moment and is dismissed by autoplay.
//
// Optional stops, looked at after each settled round: any win (a payout of 1 or more), a single
// payout above an amount, the balance below an amount. A tap, a key or a focus loss stops it
// after the round in play. Nothing of it is saved: autoplay never outlives the session.
//
// It owns no screen state: its settings dialog opens and closes through the screen state
// (ScreenOp::OpenAutoplay, CloseAutoplay), and the round moves the state as it always does.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"
#include "shell/round_watchers.h"

namespace plat {
class Animator;
class Label;
class Object;
}  // namespace plat

class Autoplay : public plat::Cloneable<Autoplay, plat::Behaviour>, public RoundWatcher {
  public:
    // The round counts offered, and the amounts the two amount stops step through (0: off).
    static constexpr std::array<int32_t, 4> kRoundChoices = {5, 10, 25, 50};
    static constexpr std::array<int64_t, 5> kWinLimits = {0, 1000, 10000, 100000, 1000000};
    static constexpr std::array<int64_t, 6> kBalanceLimits = {0, 1000, 5000, 10000, 50000, 100000};
    // Seconds the repeated bet lies before the throw, and the result shows before it goes.
    static constexpr double kBeforeSpinSeconds = 0.6;
    static constexpr double kResultSeconds = 1.0;
    // Seconds a stop's reason stays on the counter.
    static constexpr double kReasonSeconds = 3.0;

    // The buttons autoplay presses: the shell's spin, the repeat of the last bet, the touch that
    // dismisses a result. Set by the scene.
    std::function<void()> pressSpin;
    std::function<void()> pressRepeat;
    std::function<void()> dismissResult;

    // --- the settings dialog (scene references) ---
    plat::Animator* autoplayAnimator = nullptr;   // "In", "Out"
    std::array<plat::Object*, 4> roundButtons{};  // marks of the chosen count, per choice
    plat::Label* stopOnWinText = nullptr;
    plat::Label* winLimitText = nullptr;
    plat::Label* balanceLimitText = nullptr;
    plat::Label* setupMessage = nullptr;  // why a start was refused
    // Shown while it runs: the rounds left; then, for a moment, why it stopped.
    plat::Label* autoplayCounter = nullptr;

    // --- settings (this session only) ---
    int32_t rounds = 10;
    bool stopOnWin = false;
    int64_t winLimit = 0;      // stop when one payout is above it; 0: off
    int64_t balanceLimit = 0;  // stop when the balance is below it; 0: off

    // --- while it runs ---
    bool running = false;
    bool stopAsked = false;  // a tap, a key or a focus loss: stop after the round in play
    int32_t roundsLeft = 0;
    int64_t stake = 0;  // the bet each round plays
    std::string lastReason;

    Autoplay() = default;
    Autoplay(const Autoplay&) = default;
    ~Autoplay() override;

    void awake() override;
    void start() override;
    void update() override;
    void on_focus(bool focused) override;
    void RoundSettled(int32_t number, int64_t win, int64_t bet) override;

    // The table view's Autoplay button: its settings.
    void OpenAutoplay();
    void CloseAutoplay();
    void AutoplayRounds(int32_t count);
    void ToggleStopOnWin();
    void NextWinLimit();
    void NextBalanceLimit();
    // Starts with the bet on the table; refused (and said so) with nothing on it.
    void AutoplayStart();
    // Stops now; `reason` shows on the counter for a moment ("" none).
    void Stop(const std::string& reason);

  private:
    plat::Routine Run();
    plat::Routine ShowReason();
    void ShowSettings();
    void ShowCounter();

    plat::RoutineHandle run_;
    plat::RoutineHandle reason_;
    bool armed_ = false;  // the press that started it is not one that stops it
    bool settled_ = false;
    int64_t lastPayout_ = 0;
};
