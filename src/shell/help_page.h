#pragma once
// HelpPage: what each bet covers and pays, the chips, the limits, the keys and a word on fair
// play. Opened with F1 on the table and from the settings (OpenHelp), closed by CloseHelp or the
// back key, back to the screen it was opened from. The payouts are read from the betting layout
// (table/layout.h), the same table the payout is computed from, so the page cannot disagree
// with what a bet wins.

#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "table/current_state.h"
#include "table/layout.h"

namespace plat {
class Animator;
}

// One line of the payouts: a kind of bet area as the layout has it.
struct HelpBet {
    table::BetKind kind;
    std::string name;    // "SPLIT"
    std::string covers;  // "two numbers side by side"
    int areas = 0;       // how many areas of the kind the layout has
    int numbers = 0;     // numbers each covers
    int multiplier = 0;  // coins returned per coin staked, the stake included
    // "17 to 1": what it wins beside the stake returned.
    std::string PaysText() const;
};

// Every kind of bet area of the layout, in the layout's order of first appearance.
std::vector<HelpBet> HelpBets();

// One line of the racetrack's call bets: chips of one unit on the layout's own areas, so what
// a winning number brings back is read from the layout's payout of those chips.
struct HelpCallBet {
    std::string name;                     // "VOISINS"
    int chips = 0;                        // units staked
    int numbers = 0;                      // numbers covered
    int64_t leastBack = 0, mostBack = 0;  // units returned by a covered number, stakes included
    // "18-24 BACK" (one figure when all numbers return the same).
    std::string BackText() const;
};
std::vector<HelpCallBet> HelpCallBets();

class HelpPage : public plat::Cloneable<HelpPage, plat::Behaviour> {
  public:
    plat::Animator* helpAnimator = nullptr;  // "In", "Out"
    CurrentState openedFrom = CurrentState::TABLE;

    void update() override;

    void OpenHelp();
    void CloseHelp();
};
