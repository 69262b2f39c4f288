#pragma once
// TableShell and RoundTable: how the round controller and the shell around it speak, so that
// neither includes the other's controller. The shell (UIController) implements TableShell and
// registers it at wake; the round controller (GameController) implements RoundTable and does
// the same. Either side answers a null object while the other is missing (a table test without
// a shell, a shell test without a table), so no caller checks for null.
//
// Both are services of the world (World::service): each side registers itself when the scene
// wakes it, so two worlds, on one thread or on several, each speak to their own.

#include <cstdint>

#include "table/balance.h"
#include "table/screen_state.h"

namespace plat {
class Animator;
}

// What the table asks of the shell.
class TableShell {
  public:
    virtual ~TableShell() = default;
    // The back key, in a state that takes it (the shell knows what each of its screens does).
    virtual void BackKey() = 0;
    virtual bool StatsWindowShown() const = 0;
    virtual void StatsOff() = 0;
    virtual void LastNumbersOut() = 0;
    // The round was settled for `number` with payout `win` on a stake of `bet` coins: the
    // number enters the last numbers, its badge comes in, the statistics count the round and
    // every progress key is saved and flushed.
    virtual void RoundSettled(int32_t number, int64_t win, int64_t bet) = 0;
    // The overlay of the table view gives way to the roulette view (as the spin button does).
    virtual void ToRouletteView() = 0;
    // The privacy notice of a first start is still waiting for its answer.
    virtual bool PrivacyNoticeShown() const = 0;
    // 3 s after the number: back to the table view; 6 s: the popup.
    virtual void ToGameFromRoulette() = 0;
    virtual void WinningNumberOut() = 0;
    virtual void ResultIn(int64_t value, int64_t bet) = 0;
    virtual void ResultOut() = 0;
    // The last round's result (its payout, or minus its bet).
    virtual int64_t LastWin() const = 0;
    // Writes and flushes every progress key (the balance first, through the table).
    virtual void SaveProgress() = 0;
    // The shop's coin label shows the balance left to spend.
    virtual void RefreshCasinoCoins() = 0;
    virtual void ButtonClick() = 0;
    virtual void ChipClick() = 0;

    // The shell of the calling thread's world; a silent stand-in when none is registered.
    static TableShell& Current();
    // Whether a shell is registered in the calling thread's world.
    static bool Present();
};

// What the shell asks of the table.
class RoundTable {
  public:
    virtual ~RoundTable() = default;
    // The one owner of the screen state (GameController::currentState).
    virtual ScreenState& Screen() = 0;
    // The balance, in coins (the bet on the table is still part of it until the round settles).
    virtual int64_t TotalCoins() const = 0;
    // Launches the round when the state takes a spin.
    virtual void Spin() = 0;
    // Writes the balance key (not flushed: the shell's save flushes).
    virtual void SaveProgress() = 0;
    // The bet lying on the table, in coins (still part of TotalCoins until the round settles).
    virtual int64_t BetOnTable() const = 0;
    // The balance's owner: every coin that comes in or goes out passes through it.
    virtual Balance& Coins() = 0;
    // The camera rig's animator (the views of the wheel and the table), or null.
    virtual plat::Animator* CameraAnimator() = 0;

    // The table of the calling thread's world; a stand-in with its own screen state and no
    // coins when none is registered.
    static RoundTable& Current();
};
