/*
 * Gathers the help page's payout lines and opens and closes the page over other screens. HelpBets
 * folds the layout's areas into one line per kind, and HelpCallBets lays each call bet with chips
 * of one unit and asks the layout's payout what every covered number returns. In HelpPage, update
 * turns the back key and F1 into CloseHelp and OpenHelp. OpenHelp passes openedFrom to the screen
 * state, and CloseHelp returns to that screen; the click and the animation follow only when the
 * state accepts the change.
 */
#include "shell/help_page.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/loop/world.h"
#include "table/call_bets.h"
#include "table/table_shell.h"

namespace {

constexpr const char* kIn = "In";
constexpr const char* kOut = "Out";

struct KindText {
    table::BetKind kind;
    const char* name;
    const char* covers;
};

constexpr KindText kKindTexts[] = {
    {table::BetKind::Number, "STRAIGHT UP", "one number"},
    {table::BetKind::Split, "SPLIT", "two numbers side by side"},
    {table::BetKind::Street, "STREET", "a row of three"},
    {table::BetKind::Trio, "TRIO", "0 with 1 and 2, or with 2 and 3"},
    {table::BetKind::Corner, "CORNER", "four numbers in a square"},
    {table::BetKind::FirstFour, "FIRST FOUR", "0, 1, 2 and 3"},
    {table::BetKind::Line, "SIX LINE", "two rows, six numbers"},
    {table::BetKind::Dozen, "DOZEN", "1-12, 13-24 or 25-36"},
    {table::BetKind::Column, "COLUMN", "a column of twelve"},
    {table::BetKind::EvenMoney, "EVEN MONEY", "red, black, odd, even, 1-18, 19-36"},
};

}  // namespace

// The multiplier counts the stake, so 18 reads as 17 to 1.
std::string HelpBet::PaysText() const {
    return std::to_string(multiplier - 1) + " to 1";
}

std::vector<HelpBet> HelpBets() {
    std::vector<HelpBet> bets;
    for (const table::BetArea& area : table::BetAreas()) {
        const int multiplier =
            area.kind == table::BetKind::Number ? table::kNumberMultiplier : area.multiplier;
        auto it = std::find_if(bets.begin(), bets.end(),
                               [&](const HelpBet& b) { return b.kind == area.kind; });
        if (it == bets.end()) {
            // `areas` starts at 0 because the count below runs for new and known kinds alike;
            // `numbers` is taken from the kind's first area.
            HelpBet bet{area.kind, "", "", 0, static_cast<int>(area.numbers.size()), multiplier};
            // A kind missing from kKindTexts is still listed, with an empty name and covers.
            for (const KindText& t : kKindTexts)
                if (t.kind == area.kind) {
                    bet.name = t.name;
                    bet.covers = t.covers;
                }
            bets.push_back(std::move(bet));
            // push_back may move the lines in memory, so the iterator is taken anew before the
            // count below.
            it = bets.end() - 1;
        }
        ++it->areas;
    }
    return bets;
}

std::string HelpCallBet::BackText() const {
    if (leastBack == mostBack) return std::to_string(mostBack) + " BACK";
    return std::to_string(leastBack) + "-" + std::to_string(mostBack) + " BACK";
}

std::vector<HelpCallBet> HelpCallBets() {
    std::vector<HelpCallBet> bets;
    for (table::CallBet bet : table::kCallBets) {
        HelpCallBet line;
        line.name = table::CallBetCaption(bet);
        line.chips = table::CallBetUnits(bet);
        const auto stakes = table::CallBetStakes(bet, 1);
        const auto numbers = table::CallBetNumbers(bet);
        line.numbers = static_cast<int>(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            const int64_t back = table::PayoutOf(stakes, numbers[i]);
            // The first number sets both bounds; starting from the default 0 would keep the least
            // at 0.
            line.leastBack = i == 0 ? back : std::min(line.leastBack, back);
            line.mostBack = i == 0 ? back : std::max(line.mostBack, back);
        }
        bets.push_back(std::move(line));
    }
    return bets;
}

void HelpPage::update() {
    const plat::Input& input = world().input();
    ScreenState& screen = RoundTable::Current().Screen();
    // The round controller reads the back key first and the help refuses it there, so the key
    // that closes the page opens nothing under it.
    if (screen == CurrentState::HELP && input.back_pressed()) {
        CloseHelp();
        // Leaves before the keys are read, so an F1 in the same frame cannot reopen the page.
        return;
    }
    for (const plat::KeyPress& k : input.keys())
        if (k.key == plat::Key::F1 && !k.repeat && !k.ctrl && !k.alt) OpenHelp();
}

void HelpPage::OpenHelp() {
    if (!RoundTable::Current().Screen().EnterOver(ScreenOp::OpenHelp, CurrentState::HELP,
                                                  openedFrom))
        return;
    TableShell::Current().ButtonClick();
    if (helpAnimator) {
        helpAnimator->set_trigger(kIn);
        // Clears the opposite trigger, so an Out still pending cannot hide the page just shown.
        helpAnimator->reset_trigger(kOut);
    }
}

void HelpPage::CloseHelp() {
    if (!RoundTable::Current().Screen().Enter(ScreenOp::CloseHelp, openedFrom)) return;
    TableShell::Current().ButtonClick();
    if (helpAnimator) {
        helpAnimator->set_trigger(kOut);
        helpAnimator->reset_trigger(kIn);
    }
}
