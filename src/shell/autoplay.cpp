/*
 * Runs a bet for a chosen number of rounds by pressing the same handlers a player presses, driven
 * by one routine, Run. AutoplayStart fixes the stake and round count and starts that routine. From
 * there Run follows the screen state frame by frame, while update and on_focus only raise
 * stopAsked, which Run reads between its waits. RoundSettled delivers the payout that Run waits
 * for after each spin. Every ending passes through Stop, which resets the flags and puts the
 * reason on the counter.
 */
#include "shell/autoplay.h"

#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "table/coin_text.h"
#include "table/table_shell.h"

namespace {

constexpr const char* kIn = "In";
constexpr const char* kOut = "Out";

// Why it stopped, as the counter says it.
constexpr const char* kNoBet = "PLACE A BET ON THE TABLE FIRST";
constexpr const char* kShort = "AUTOPLAY STOPPED: NOT ENOUGH COINS FOR THE NEXT ROUND";
constexpr const char* kDone = "AUTOPLAY FINISHED";
constexpr const char* kStopped = "AUTOPLAY STOPPED";
constexpr const char* kOnWin = "AUTOPLAY STOPPED: A WIN";
// Ends in a space because Run appends the limit to it; the balance text below is built the same
// way.
constexpr const char* kOnBigWin = "AUTOPLAY STOPPED: A WIN ABOVE ";
constexpr const char* kOnLowBalance = "AUTOPLAY STOPPED: THE BALANCE IS BELOW ";

ScreenState& Screen() {
    return RoundTable::Current().Screen();
}

void SetText(plat::Label* label, std::string text) {
    if (label) label->set_text(std::move(text));
}

// Clears the opposite trigger as well, so that an earlier one still pending cannot undo the move
// just asked for.
void Fire(plat::Animator* animator, const char* fire, const char* reset) {
    if (!animator) return;
    animator->set_trigger(fire);
    animator->reset_trigger(reset);
}

std::string Amount(int64_t coins) {
    return coins > 0 ? table::GroupedCoinText(table::DecimalText(coins)) : "OFF";
}

// Steps to the amount after `now` and wraps around: 1000000, the last win limit, goes back to 0,
// which is off. An amount that is not in the list also lands on the first entry. The loop ends one
// short of N so that i + 1 stays in range.
template <size_t N>
int64_t After(const std::array<int64_t, N>& steps, int64_t now) {
    for (size_t i = 0; i + 1 < N; ++i)
        if (steps[i] == now) return steps[i + 1];
    return steps[0];
}

}  // namespace

// Asks for the current world and tolerates null, since this may run when no world is current any
// more.
Autoplay::~Autoplay() {
    if (plat::World* w = plat::World::current()) RoundWatchers::Of(*w).Remove(this);
}

// Without this registration RoundSettled would not arrive, and Run would wait on settled_ after
// its first spin.
void Autoplay::awake() {
    RoundWatchers::Of(world()).Add(this);
}

void Autoplay::start() {
    ShowSettings();
    if (autoplayCounter) autoplayCounter->object().set_active(false);
}

void Autoplay::update() {
    const plat::Input& input = world().input();
    if (Screen() == CurrentState::AUTOPLAY && input.back_pressed()) {
        CloseAutoplay();
        return;
    }
    if (!running) {
        for (const plat::KeyPress& k : input.keys())
            if (k.key == plat::Key::A && !k.repeat && !k.ctrl && !k.alt) OpenAutoplay();
        return;
    }
    // The first update after a start only arms the check and ignores input, so the press on the
    // start button does not count as the tap that stops the run.
    if (!armed_) {
        armed_ = true;
        return;
    }
    bool pressed = input.pointer_down() || input.back_pressed();
    for (const plat::KeyPress& k : input.keys())
        if (!k.repeat) pressed = true;
    if (pressed && !stopAsked) {
        stopAsked = true;
        ShowCounter();
    }
}

// Losing focus only asks for a stop; a round already spinning is still played out and settled.
void Autoplay::on_focus(bool focused) {
    if (!focused && running) {
        stopAsked = true;
        ShowCounter();
    }
}

void Autoplay::RoundSettled(int32_t, int64_t win, int64_t) {
    if (!running) return;
    settled_ = true;
    lastPayout_ = win;
}

// Enter both tests and makes the state change, so a refused opening leaves sound, message and
// animation untouched.
void Autoplay::OpenAutoplay() {
    if (running || !Screen().Enter(ScreenOp::OpenAutoplay, CurrentState::AUTOPLAY)) return;
    TableShell::Current().ButtonClick();
    SetText(setupMessage, "");
    ShowSettings();
    Fire(autoplayAnimator, kIn, kOut);
}

void Autoplay::CloseAutoplay() {
    if (!Screen().Enter(ScreenOp::CloseAutoplay, CurrentState::TABLE)) return;
    TableShell::Current().ButtonClick();
    Fire(autoplayAnimator, kOut, kIn);
}

void Autoplay::AutoplayRounds(int32_t count) {
    if (Screen() != CurrentState::AUTOPLAY) return;
    TableShell::Current().ButtonClick();
    // A count that is not one of the offered choices leaves the earlier one in force.
    for (int32_t choice : kRoundChoices)
        if (choice == count) rounds = count;
    ShowSettings();
}

void Autoplay::ToggleStopOnWin() {
    if (Screen() != CurrentState::AUTOPLAY) return;
    TableShell::Current().ButtonClick();
    stopOnWin = !stopOnWin;
    ShowSettings();
}

void Autoplay::NextWinLimit() {
    if (Screen() != CurrentState::AUTOPLAY) return;
    TableShell::Current().ButtonClick();
    winLimit = After(kWinLimits, winLimit);
    ShowSettings();
}

void Autoplay::NextBalanceLimit() {
    if (Screen() != CurrentState::AUTOPLAY) return;
    TableShell::Current().ButtonClick();
    balanceLimit = After(kBalanceLimits, balanceLimit);
    ShowSettings();
}

// Accepts(CloseAutoplay) serves as the test that the dialog is open. With no bet the dialog stays
// open and shows why; otherwise it closes first, because Run can only play from TABLE.
void Autoplay::AutoplayStart() {
    if (running || !Screen().Accepts(ScreenOp::CloseAutoplay)) return;
    const int64_t bet = RoundTable::Current().BetOnTable();
    if (bet <= 0) {
        TableShell::Current().ButtonClick();
        SetText(setupMessage, kNoBet);
        return;
    }
    CloseAutoplay();
    stake = bet;
    roundsLeft = rounds;
    running = true;
    stopAsked = false;
    armed_ = false;
    // Ends the reason timer of a previous run, so that it cannot cut short a reason shown by this
    // one.
    stop_routine(reason_);
    ShowCounter();
    run_ = start_routine(Run());
}

// May be called from outside or by Run itself. Run clears run_ before calling, so the routine is
// not asked to stop itself while it is executing. An empty reason hides the counter at once.
void Autoplay::Stop(const std::string& reason) {
    running = false;
    stopAsked = false;
    if (run_) stop_routine(run_);
    lastReason = reason;
    if (!autoplayCounter) return;
    stop_routine(reason_);
    if (reason.empty()) {
        autoplayCounter->object().set_active(false);
        return;
    }
    autoplayCounter->set_text(reason);
    autoplayCounter->object().set_active(true);
    reason_ = start_routine(ShowReason());
}

plat::Routine Autoplay::ShowReason() {
    co_await plat::WaitSeconds{kReasonSeconds};
    if (autoplayCounter && !running) autoplayCounter->object().set_active(false);
    reason_ = {};
}

plat::Routine Autoplay::Run() {
    // The first step runs inside AutoplayStart: wait for the next frame before pressing.
    co_await plat::NextFrame{};
    for (bool first = true;; first = false) {
        // Between rounds: the table, its touch let go (a dismissed result's touch is its own).
        while (Screen() != CurrentState::TABLE || Screen().swallowing()) {
            // A prompt that came after the result (the rate-us dialog) is the player's to
            // answer: autoplay gives way to it.
            const bool round =
                Screen() == CurrentState::TABLE || Screen() == CurrentState::ROULETTE ||
                Screen() == CurrentState::RESULT || Screen() == CurrentState::RESULT_FINAL;
            // With a stop asked, a spinning wheel or a result still arriving is waited for, but a
            // result already open for dismissal ends the run here and stays for the player.
            if (!round || (stopAsked && Screen() != CurrentState::ROULETTE &&
                           Screen() != CurrentState::RESULT)) {
                run_ = {};
                Stop(kStopped);
                co_return;
            }
            co_await plat::NextFrame{};
        }
        if (stopAsked) break;
        if (!first) {
            if (pressRepeat) pressRepeat();
            // The repeat press reports nothing back, so the bet found on the table is the check:
            // anything other than the exact stake ends the run before a spin.
            if (RoundTable::Current().BetOnTable() != stake) {
                run_ = {};
                Stop(kShort);
                co_return;
            }
        }
        co_await plat::WaitSeconds{kBeforeSpinSeconds};
        if (stopAsked || Screen() != CurrentState::TABLE) break;
        // Cleared before the press, so a settlement coming at any moment after it is not lost.
        settled_ = false;
        if (pressSpin) pressSpin();
        // Only the change to ROULETTE proves that the spin was taken; a refused one is not counted
        // as a round.
        if (Screen() != CurrentState::ROULETTE) break;
        --roundsLeft;
        ShowCounter();

        // The round runs its course; the popup comes and lets a touch dismiss it.
        while (!settled_ || Screen() == CurrentState::ROULETTE || Screen() == CurrentState::RESULT)
            co_await plat::NextFrame{};

        const int64_t balance = RoundTable::Current().TotalCoins();
        // The first matching reason wins, and both limits are strict. With a win limit of 1000 a
        // payout of 1000 plays on and 1001 stops; with a balance limit of 5000 a balance of 5000
        // plays on and 4999 stops.
        std::string reason;
        if (stopOnWin && lastPayout_ >= 1)
            reason = kOnWin;
        else if (winLimit > 0 && lastPayout_ > winLimit)
            reason = kOnBigWin + Amount(winLimit);
        else if (balanceLimit > 0 && balance < balanceLimit)
            reason = kOnLowBalance + Amount(balanceLimit);
        else if (roundsLeft <= 0)
            reason = kDone;
        else if (stopAsked)
            reason = kStopped;
        // A stop leaves the result on show for the player to read and dismiss.
        if (!reason.empty()) {
            run_ = {};
            Stop(reason);
            co_return;
        }
        co_await plat::WaitSeconds{kResultSeconds};
        // The player may have dismissed the result during the wait; the state check keeps autoplay
        // from pressing a second time.
        if (Screen() == CurrentState::RESULT_FINAL && !stopAsked && dismissResult) dismissResult();
    }
    run_ = {};
    Stop(kStopped);
}

void Autoplay::ShowSettings() {
    for (size_t i = 0; i < roundButtons.size(); ++i)
        if (roundButtons[i]) roundButtons[i]->set_active(kRoundChoices[i] == rounds);
    SetText(stopOnWinText, stopOnWin ? "ON" : "OFF");
    SetText(winLimitText, Amount(winLimit));
    SetText(balanceLimitText, Amount(balanceLimit));
}

void Autoplay::ShowCounter() {
    if (!autoplayCounter) return;
    autoplayCounter->object().set_active(true);
    if (stopAsked)
        autoplayCounter->set_text("AUTOPLAY: STOPPING AFTER THIS ROUND");
    else
        autoplayCounter->set_text("AUTOPLAY: " + std::to_string(roundsLeft) +
                                  " LEFT   TAP TO STOP");
}
