#include "table/screen_state.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace {

using S = CurrentState;
using Op = ScreenOp;

constexpr std::size_t kStates = 17;
constexpr std::size_t kOps = static_cast<std::size_t>(Op::kCount);

struct Row {
    S state;
    std::initializer_list<Op> accepts;
};

// Which operations each state accepts; anything not listed is refused. A store dialog, a prize
// screen or a closing dialog may stand over a resting screen (the table, the chip selection,
// the settings, the shop), never over the round's own states: the ball and the result routine
// would move the state under it, and closing it would restore a state the round has left.
// Where an opener closes the store or the are-you-sure dialog first (ToSettings, ToStats,
// AreYouSureIn, OpenLuckySpin, OpenInApp), its column is ticked in that dialog's row, and the
// opener asks again once the dialog is closed.
const Row kTable[] = {
    {S::ROULETTE, {Op::WheelView, Op::ShowResult}},
    {S::TABLE,
     {Op::TableTouch, Op::BetEdit, Op::ChipChoice, Op::Spin, Op::Back, Op::OpenChipSelect,
      Op::CloseChipSelect, Op::OpenAreYouSure, Op::OpenStats, Op::CloseStats, Op::OpenSettings,
      Op::OpenCasino, Op::CloseToTable, Op::OpenLuckySpin, Op::OpenInApp, Op::OpenRateUs,
      Op::OpenPurchaseConfirm, Op::OpenAdvert}},
    {S::RESULT, {Op::SkipResult}},
    {S::SETTINGS,
     {Op::CloseToTable, Op::OpenLuckySpin, Op::OpenInApp, Op::OpenPurchaseConfirm, Op::OpenAdvert,
      Op::OpenHelp}},
    {S::RESULT_FINAL, {Op::DismissResult}},
    {S::ARE_YOU_SURE, {Op::Back, Op::CloseAreYouSure, Op::OpenStats, Op::OpenInApp}},
    {S::LUCKY_SPIN,
     {Op::Back, Op::CloseLuckySpin, Op::OpenInApp, Op::OpenPurchaseConfirm, Op::OpenAdvert}},
    {S::CASINO,
     {Op::CloseToTable, Op::OpenLuckySpin, Op::OpenInApp, Op::OpenPurchaseConfirm, Op::OpenAdvert}},
    {S::IN_APP,
     {Op::Back, Op::CloseInApp, Op::OpenInApp, Op::OpenAreYouSure, Op::OpenStats, Op::OpenSettings,
      Op::OpenLuckySpin, Op::OpenPurchaseConfirm, Op::OpenAdvert}},
    {S::RATE_US, {Op::CloseRateUs}},
    {S::DAILY, {}},
    {S::CHIP_SELECT,
     {Op::ChipChoice, Op::CloseChipSelect, Op::OpenInApp, Op::OpenPurchaseConfirm, Op::OpenAdvert}},
    // The purchase confirmation: the back key cancels it; the advert ignores the back key.
    {S::PURCHASE_CONFIRM, {Op::Back, Op::ClosePurchaseConfirm}},
    {S::ADVERT, {Op::CloseAdvert}},
    // The statistics board, the help page and autoplay's settings open over the table (the help
    // over the settings too, above). The back key of their own states is their behaviour's.
    {S::TABLE, {Op::OpenBoard, Op::OpenHelp, Op::OpenAutoplay}},
    {S::BOARD, {Op::CloseBoard}},
    {S::HELP, {Op::CloseHelp}},
    {S::AUTOPLAY, {Op::CloseAutoplay}},
};

using Grid = std::array<std::array<bool, kOps>, kStates>;

Grid BuildGrid() {
    Grid grid{};
    for (const Row& row : kTable)
        for (Op op : row.accepts)
            grid[static_cast<std::size_t>(row.state)][static_cast<std::size_t>(op)] = true;
    return grid;
}

const Grid& TheGrid() {
    static const Grid grid = BuildGrid();
    return grid;
}

// Operations the game itself runs (the round's routine, the popup's animation, the prompt that
// follows a result) and the back key: a swallowed touch does not hold them back.
bool TouchDriven(Op op) {
    switch (op) {
        case Op::ShowResult:
        case Op::SkipResult:
        case Op::Back:
        case Op::OpenRateUs:
        // The store and the advert service open and close their screens on their own answers.
        case Op::OpenPurchaseConfirm:
        case Op::ClosePurchaseConfirm:
        case Op::OpenAdvert:
        case Op::CloseAdvert:
            return false;
        default:
            return true;
    }
}

}  // namespace

const char* ScreenOpName(ScreenOp op) {
    static constexpr const char* kNames[kOps] = {"TableTouch",
                                                 "BetEdit",
                                                 "ChipChoice",
                                                 "Spin",
                                                 "WheelView",
                                                 "ShowResult",
                                                 "SkipResult",
                                                 "DismissResult",
                                                 "Back",
                                                 "OpenChipSelect",
                                                 "CloseChipSelect",
                                                 "OpenAreYouSure",
                                                 "CloseAreYouSure",
                                                 "OpenStats",
                                                 "CloseStats",
                                                 "OpenSettings",
                                                 "OpenCasino",
                                                 "CloseToTable",
                                                 "OpenLuckySpin",
                                                 "CloseLuckySpin",
                                                 "OpenInApp",
                                                 "CloseInApp",
                                                 "OpenRateUs",
                                                 "CloseRateUs",
                                                 "OpenPurchaseConfirm",
                                                 "ClosePurchaseConfirm",
                                                 "OpenAdvert",
                                                 "CloseAdvert",
                                                 "OpenBoard",
                                                 "CloseBoard",
                                                 "OpenHelp",
                                                 "CloseHelp",
                                                 "OpenAutoplay",
                                                 "CloseAutoplay"};
    const auto i = static_cast<std::size_t>(op);
    return i < kOps ? kNames[i] : "?";
}

bool ScreenState::Accepts(CurrentState state, ScreenOp op) {
    const auto s = static_cast<std::size_t>(state);
    const auto o = static_cast<std::size_t>(op);
    return s < kStates && o < kOps && TheGrid()[s][o];
}

bool ScreenState::Accepts(ScreenOp op) const {
    if (swallowing_ && TouchDriven(op)) return false;
    return Accepts(state_, op);
}

bool ScreenState::Enter(ScreenOp op, CurrentState next) {
    if (!Accepts(op)) return false;
    state_ = next;
    return true;
}

bool ScreenState::EnterOver(ScreenOp op, CurrentState next, CurrentState& remembered) {
    if (!Accepts(op)) return false;
    remembered = state_;
    state_ = next;
    return true;
}
