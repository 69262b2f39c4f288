/*
 * Each change of the amount or the stake uses saturating arithmetic, then passes its source to one
 * shared step that looks up a table row and calls the views marked there. Loading is the exception
 * and notifies nobody. A round runs from a stake to a settlement, and in between the stake still
 * counts in the amount but is held out of the saved figure.
 */
#include "table/balance.h"

#include <ostream>

#include "table/coin_math.h"

namespace {

// What each source runs after the amount changes.
struct FollowUps {
    bool balanceLabel;
    bool betDisplay;
    bool chipAvailability;
    bool shopLabel;
    bool save;  // every key written and flushed; else the caller saves the round it belongs to
};

struct SourceFollowUps {
    CoinSource source;
    FollowUps followUps;
};

// clang-format off
constexpr SourceFollowUps kFollowUps[] = {
    //                        label  bet    chips  shop   save
    {CoinSource::Purchase,   {false, true,  true,  true,  true}},
    {CoinSource::Advert,     {false, true,  true,  true,  true}},
    {CoinSource::Prize,      {true,  false, true,  true,  true}},
    {CoinSource::Shop,       {true,  false, true,  true,  true}},
    {CoinSource::Stake,      {false, false, false, false, true}},
    {CoinSource::Settlement, {false, false, false, false, false}},
};
// clang-format on

constexpr FollowUps FollowUpsOf(CoinSource source) {
    for (const SourceFollowUps& row : kFollowUps)
        if (row.source == source) return row.followUps;
    // A source without a row gets all flags false, so nothing is refreshed or saved for it.
    return {};
}

}  // namespace

int64_t Balance::Saved() const {
    // With 1000 coins and a stake of 200, this gives 800.
    return SatSub(coins_, stake_);
}

void Balance::Load(int64_t saved, int64_t stakeInPlay) {
    // Undoes the subtraction in Saved: loading 800 with 200 in play gives 1000 again.
    coins_ = SatAdd(saved, stakeInPlay);
    stake_ = stakeInPlay;
}

void Balance::Credit(CoinSource source, int64_t amount) {
    if (amount < 0) return;
    coins_ = SatAdd(coins_, amount);
    FollowUp(source);
}

bool Balance::Spend(CoinSource source, int64_t cost, int64_t reserved,
                    const std::function<void()>& bought) {
    // Exact cover is enough: with 500 coins and 100 reserved, a cost of 400 passes and 401 is
    // refused.
    if (cost < 0 || SatSub(coins_, reserved) < cost) return false;
    coins_ = SatSub(coins_, cost);
    if (bought) bought();
    FollowUp(source);
    return true;
}

void Balance::Stake(int64_t stake) {
    stake_ = stake;
    FollowUp(CoinSource::Stake);
}

void Balance::Settle(int64_t win, int64_t bet) {
    // From 1000 coins, a bet of 200 paying 360 leaves 1160; paying 0 leaves 800, the figure
    // already saved at launch.
    coins_ = SatAdd(coins_, SatSub(win, bet));
    stake_ = 0;
    FollowUp(CoinSource::Settlement);
}

void Balance::FollowUp(CoinSource source) {
    if (!views_) return;
    const FollowUps f = FollowUpsOf(source);
    if (f.balanceLabel) views_->RefreshTotalCoins();
    if (f.betDisplay) views_->RefreshBet();
    if (f.chipAvailability) views_->CheckForChipValuesAvailability();
    if (f.shopLabel) views_->RefreshCasinoCoins();
    if (f.save) views_->SaveAll();
}

std::ostream& operator<<(std::ostream& out, const Balance& balance) {
    return out << balance.value();
}
