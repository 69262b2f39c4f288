#pragma once
// Balance: the one owner of the player's coins (GameController::totalCoins).
//
// It reads as the signed 64-bit amount it holds. It changes only through the operations below,
// each named after where the coins come from or go to. Every change saturates at the 64-bit
// limits and then runs, from one table in balance.cpp, the follow-ups its source calls for
// (the table's balance label, the bet display, the chips the balance covers, the shop's coin
// label, and the save), so no caller picks its own and a source cannot forget one.
//
// While a round is in play its stake is part of the amount (the chips lie on the table) but
// not of what is saved: the saved balance is the amount less the stake, from the launch until
// the round is settled.

#include <cstdint>
#include <functional>
#include <iosfwd>

// Where a change of the balance comes from.
enum class CoinSource {
    Purchase,    // a store product's coins
    Advert,      // a finished coins advert
    Prize,       // a prize wheel's sector
    Shop,        // an item bought in the shop (a spend)
    Stake,       // a round launched: its stake leaves the saved balance
    Settlement,  // a round settled: its payout comes in, its stake goes
};

// What shows and keeps the balance. The round controller implements it; the shop's label and
// the save pass on to the shell.
class BalanceViews {
  public:
    virtual ~BalanceViews() = default;
    virtual void RefreshTotalCoins() = 0;  // the table's balance label
    virtual void RefreshBet() = 0;         // the bet and balance display
    virtual void CheckForChipValuesAvailability() = 0;
    virtual void RefreshCasinoCoins() = 0;  // the shop's coin label
    // Writes every progress key and flushes: whatever the caller wrote before goes in the same
    // commit.
    virtual void SaveAll() = 0;
};

class Balance {
  public:
    operator int64_t() const { return coins_; }
    int64_t value() const { return coins_; }
    // What the saved file holds: the amount less the stake of the round in play.
    int64_t Saved() const;
    // The stake of the round in play, 0 between rounds.
    int64_t StakeInPlay() const { return stake_; }

    // Who shows and keeps it; null: nobody (a table without a scene). Must outlive the balance's
    // use of it.
    void SetViews(BalanceViews* views) { views_ = views; }

    // The amount read from the saved file at start (or a test's starting balance), with the
    // stake of a round launched and not yet settled (already spent in the file, back on the
    // table in play); no follow-up.
    void Load(int64_t saved, int64_t stakeInPlay = 0);
    // Coins that come in from a purchase, an advert or a prize (amount >= 0; a negative one is
    // refused). A purchase's zero still refreshes and saves, as every processed purchase does.
    void Credit(CoinSource source, int64_t amount);
    // Spends `cost` out of what is left beside `reserved` (the bet on the table): false, and no
    // change, when that is less or the cost is negative. `bought` runs between the spend and
    // its follow-ups, so what the coins paid for is saved in the same commit as the coins.
    bool Spend(CoinSource source, int64_t cost, int64_t reserved,
               const std::function<void()>& bought = {});
    // The round is launched with `stake` on the table: saved at once as spent. Whatever the
    // caller wrote of the round before this goes in the same commit.
    void Stake(int64_t stake);
    // The round in play is settled with payout `win` on the bet `bet`: the amount becomes
    // amount + win - bet and the stake is cleared. Saved with the rest of the round by the
    // caller (the statistics and the last numbers belong in the same commit).
    void Settle(int64_t win, int64_t bet);

  private:
    void FollowUp(CoinSource source);

    int64_t coins_ = 0;
    int64_t stake_ = 0;
    BalanceViews* views_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const Balance& balance);
