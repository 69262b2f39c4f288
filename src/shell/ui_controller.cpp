/*
 * Runs the shell around the table: moves between its screens and dialogs, keeps the player's
 * statistics, shows results, and loads and saves the progress. Methods that change the screen ask
 * the ScreenState first and give up when it refuses, before anything is animated. Progress is read
 * in awake. Later RoundSettled counts a round and saves it, and ResultIn shows the outcome, with
 * resultCounted telling it that the counting is done. The shop, the prize wheels, the store dialog
 * and the animators are optional, so calls to them are guarded by null checks.
 */
#include "shell/ui_controller.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "monetization/outside_pages.h"
#include "monetization/store_dialog.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "rewards/prize_wheels.h"
#include "shell/audio_controller.h"
#include "shell/casino_shop.h"
#include "shell/progress_format.h"
#include "shell/round_watchers.h"
#include "table/coin_math.h"
#include "table/coin_text.h"
#include "table/game_controller.h"
#include "table/layout.h"
#include "table/stored_values.h"

namespace {

// Keys of the saved progress, spelled as the stored format has them.
constexpr const char* kWinCountKey = "winCOunt";
constexpr const char* kLoseCountKey = "loseCount";
constexpr const char* kAverageWinKey = "averageWin";
constexpr const char* kHighestWinKey = "highestWin";
constexpr const char* kLastWinKey = "lastWin";
constexpr const char* kPrivacyPolicyKey = "privacyPolicy";
constexpr const char* kLastNumbersKey = "LastNumbers";
constexpr const char* kWasRatedKey = "WasRated";

// Must stay a valid list for lastNumbers: LoadProgress falls back on it and uses the parsed result
// without checking again.
constexpr const char* kLastNumbersDefault = "5 6 2 7 15 0";
constexpr const char* kAmountDefault = "0";

// Shortest text that reads back as the same float, "." as separator.
std::string FloatText(float v) {
    // 32 characters hold the shortest form of any float, so the error code of to_chars is not
    // looked at.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The text label among an object's children (not the object itself).
plat::Label* ChildLabel(plat::Object& o) {
    for (plat::Object* child : o.children())
        if (auto* label = child->get_in_children<plat::Label>()) return label;
    return nullptr;
}

void SetText(plat::Label* label, std::string text) {
    if (label) label->set_text(std::move(text));
}

void Click() {
    if (AudioController* audio = AudioController::Instance()) audio->PlayButtonClick();
}

CurrentState State() {
    return UIController::Screen().get();
}

// A count of rounds stops at its limit: wrapping would turn it negative, and the running
// average would then divide by zero or by a negative count.
int32_t CountUp(int32_t count) {
    return count < std::numeric_limits<int32_t>::max() ? count + 1 : count;
}

}  // namespace

UIController::UIController()
    : redNumbersPool(table::RedNumbers().begin(), table::RedNumbers().end()) {}

UIController::~UIController() {
    // Takes back each registration made in awake. An interface added there needs its line here
    // too, or the world could go on handing out a pointer to a destroyed object.
    if (plat::World* w = plat::World::current()) {
        w->unregister_service<UIController>(this);
        w->unregister_service<TableShell>(this);
        w->unregister_service<PrizeHost>(this);
        w->unregister_service<StoreHost>(this);
        w->unregister_service<ShopHost>(this);
        w->unregister_service<SettingsHost>(this);
    }
}

UIController* UIController::Instance() {
    plat::World* w = plat::World::current();
    return w ? w->service<UIController>() : nullptr;
}

ScreenState& UIController::Screen() {
    return RoundTable::Current().Screen();
}

RoundTable& UIController::Table() {
    return RoundTable::Current();
}

void UIController::ButtonClick() {
    Click();
}

void UIController::ChipClick() {
    if (AudioController* audio = AudioController::Instance()) audio->PlayChipClick();
}

// `reset` names the opposite trigger. Clearing it keeps one that is still pending from undoing the
// move just started.
void UIController::FireTrigger(plat::Animator* animator, const char* fire, const char* reset) {
    if (!animator) return;
    animator->set_trigger(fire);
    if (reset) animator->reset_trigger(reset);
}

bool UIController::StatsWindowShown() const {
    return statsWindow && statsWindow->active_in_hierarchy();
}

// Returns 0 for zero, 1 for red and 2 for every other number. The result indexes colorCircles and
// lastNumbersSprites, so both must be in that order.
int UIController::ColorIndexOf(int32_t number) const {
    if (number == 0) return 0;
    return std::find(redNumbersPool.begin(), redNumbersPool.end(), number) != redNumbersPool.end()
               ? 1
               : 2;
}

// ---------------------------------------------------------------- lifecycle

void UIController::awake() {
    // One object stands behind all these interfaces, so the shop, the store and the settings
    // screen can each ask for their own host without knowing this class.
    world().register_service<UIController>(this);
    world().register_service<TableShell>(this);
    world().register_service<PrizeHost>(this);
    world().register_service<StoreHost>(this);
    world().register_service<ShopHost>(this);
    world().register_service<SettingsHost>(this);
    // An animator on this very object takes precedence over one assigned from outside.
    if (auto* own = object().get<plat::Animator>()) _uiAnimator = own;
    LoadProgress();

    const glm::ivec2 screen = world().screen_size();
    // The casts keep the fraction: 1920 by 1080 gives 1.78 and a canvas weight of 0.78, 4:3 gives
    // 0.33. Whole-number division would give 1 and a weight of 0 for both.
    const float ratio = static_cast<float>(screen.x) / static_cast<float>(screen.y);
    world().log().write(std::to_string(screen.x) + "  " + std::to_string(screen.y) + "  " +
                        FloatText(ratio));
    // Weight 0 matches the reference width, 1 its height: wider screens lean on the height.
    if (uiCanvas) uiCanvas->match_weight = ratio - 1.0f;
    world().analytics().send(kSessionStarted);
}

void UIController::start() {
    // Comes before the pending prize spin below, since a later reset would wipe whatever screen
    // that spin had entered.
    Screen().Reset();
    RefreshCasinoCoins();
    // The strip shows the stored numbers from the first frame, not the scene's placeholders
    // until the first result.
    RefreshLastNumbers(false, 0);
    if (prizeWheels) prizeWheels->StartPendingSpin();
}

void UIController::on_focus(bool focus) {
    if (focus) {
        if (prizeWheels) prizeWheels->LoadTimer();
        world().analytics().send(kSessionResumed);
    } else {
        // Saves when the focus goes as well as on quitting, because a process ended in the
        // background may not get as far as on_quit.
        SaveProgress();
        world().analytics().send(kSessionPaused);
    }
}

void UIController::on_quit() {
    SaveProgress();
    world().analytics().send(kSessionEnded);
}

// ---------------------------------------------------------------- navigation

void UIController::Spin() {
    // The click sounds even when the spin is refused.
    Click();
    if (!Screen().Accepts(ScreenOp::Spin)) return;
    // The open statistics panel is sent back to the table view first, then the view moves on to
    // the wheel.
    if (StatsWindowShown()) FireTrigger(_uiAnimator, kToGame);
    Table().Spin();
    FireTrigger(_uiAnimator, kToRoulette);
}

void UIController::BackKey() {
    // An overlay on top takes the key for itself, and the screen under it stays as it is.
    if (topOverlay && topOverlay->active_self()) {
        topOverlay->set_active(false);
        return;
    }
    switch (State()) {
        case CurrentState::TABLE:
            // The statistics panel has no screen state of its own but stands over TABLE, so its
            // visibility decides whether the key closes it or asks about leaving.
            if (StatsWindowShown())
                StatsOff();
            else
                AreYouSureIn();
            break;
        case CurrentState::ARE_YOU_SURE:
            AreYousureOut();
            break;
        case CurrentState::LUCKY_SPIN:
            if (prizeWheels) prizeWheels->CloseLuckySpin();
            break;
        case CurrentState::IN_APP:
            if (storeDialog) storeDialog->CloseInApp();
            break;
        case CurrentState::PURCHASE_CONFIRM:
            if (storeDialog) storeDialog->CancelPurchaseConfirmation();
            break;
        // The remaining states ignore the key here. BOARD is among them: StatisticsBoard::update
        // closes the board itself.
        default:
            break;
    }
}

void UIController::LastNumbersIN() {
    if (!isLastNumberIn) {
        FireTrigger(lastNumberAnimator, kIn, kOut);
        Click();
    }
    // Set on every call, but the animation and the click come only when the strip was out.
    isLastNumberIn = true;
}

void UIController::LastNumbersOut() {
    if (!isLastNumberIn) return;
    FireTrigger(lastNumberAnimator, kOut, kIn);
    start_routine(LastNumbersOutDelay());
}

plat::Routine UIController::LastNumbersOutDelay() {
    // The flag falls after the wait, not at the trigger, so a LastNumbersIN during the slide out
    // does nothing.
    co_await plat::WaitSeconds{kLastNumbersOutSeconds};
    isLastNumberIn = false;
}

void UIController::AreYouSureIn() {
    // Asked before anything is closed, so a refused dialog leaves the statistics panel and the
    // store as they were.
    if (!Screen().Accepts(ScreenOp::OpenAreYouSure)) return;
    if (StatsWindowShown()) StatsOff();
    if (State() == CurrentState::IN_APP && storeDialog) storeDialog->CloseInApp();
    // Closing the store may have changed the state, so the move is asked for afresh and can still
    // be refused.
    if (!Screen().Enter(ScreenOp::OpenAreYouSure, CurrentState::ARE_YOU_SURE)) return;
    Click();
    FireTrigger(areYouSureAnimator, kIn, kOut);
}

void UIController::AreYousureOut() {
    if (!Screen().Enter(ScreenOp::CloseAreYouSure, CurrentState::TABLE)) return;
    Click();
    FireTrigger(areYouSureAnimator, kOut, kIn);
}

void UIController::ToGame() {
    if (!Screen().Enter(ScreenOp::CloseToTable, CurrentState::TABLE)) return;
    FireTrigger(_uiAnimator, kToGame);
    if (plat::Animator* camera = Table().CameraAnimator()) {
        // A view trigger left over from the shop could pull the camera away again after the
        // return, so all four are cleared before the table's is set.
        for (const char* view : {CasinoShop::kCameraToTable, CasinoShop::kCameraToTurret,
                                 CasinoShop::kCameraToWheel, CasinoShop::kCameraToBall})
            camera->reset_trigger(view);
        camera->set_trigger(GameController::kToGame);
    }
    if (casinoShop) {
        casinoShop->ChangeTextInCasino();
        casinoShop->RefreshMaterials();
    }
}

void UIController::ShowSettingsOverlay() {
    FireTrigger(_uiAnimator, kToSettings);
}

void UIController::ToGameFromRoulette() {
    // Moves the view only; the screen state is left to the caller.
    FireTrigger(_uiAnimator, kToGame);
}

void UIController::ToRouletteView() {
    if (StatsWindowShown()) FireTrigger(_uiAnimator, kToGame);
    FireTrigger(_uiAnimator, kToRoulette);
}

bool UIController::PrivacyNoticeShown() const {
    // All three must hold: the notice not yet agreed to, its object present, and that object
    // visible. A scene without the object therefore counts as showing no notice.
    return showPrivacyPolicy && privacyPolicyObject && privacyPolicyObject->active_in_hierarchy();
}

// ---------------------------------------------------------------- saved progress

using table::LogMalformed;
using table::ReadCount;

namespace {

// Reads an amount stored as decimal text. A missing key gives 0 without a log entry; text that
// does not parse, or a value below `least`, is logged and read as 0. The default `least` admits
// negative amounts, which the average and the last result need after losses.
int64_t ReadAmount(plat::World& world, const char* key, int64_t least = INT64_MIN) {
    auto value = table::ParseInt64(world.prefs().get_string(key, kAmountDefault));
    if (value && *value >= least) return *value;
    LogMalformed(world, key);
    return 0;
}

}  // namespace

void UIController::LoadProgress() {
    plat::World& w = world();
    plat::Prefs& prefs = w.prefs();

    auto numbers = progress::ParseNumberList(prefs.get_string(kLastNumbersKey, kLastNumbersDefault),
                                             lastNumbers.size());
    auto isPocket = [](int32_t n) { return n >= 0 && n <= 36; };
    // The list is taken whole or not at all: a single number outside 0 to 36 replaces all of it
    // with the default.
    if (!numbers || !std::all_of(numbers->begin(), numbers->end(), isPocket)) {
        LogMalformed(w, kLastNumbersKey);
        numbers = progress::ParseNumberList(kLastNumbersDefault, lastNumbers.size());
    }
    // Relies on the parser returning no more numbers than lastNumbers has room for.
    std::copy(numbers->begin(), numbers->end(), lastNumbers.begin());

    winCount = ReadCount(w, kWinCountKey);
    loseCount = ReadCount(w, kLoseCountKey);
    averageWin = ReadAmount(w, kAverageWinKey);
    // The highest win begins at 0 and CountResult only raises it, so a negative stored value is
    // treated as malformed.
    highestWin = ReadAmount(w, kHighestWinKey, 0);
    lastWin = ReadAmount(w, kLastWinKey);

    // A missing key reads as 1, so a new player sees the notice. Any stored value other than 1
    // hides it.
    showPrivacyPolicy = prefs.get_int(kPrivacyPolicyKey, 1) == 1;
    if (privacyPolicyObject) privacyPolicyObject->set_active(showPrivacyPolicy);

    if (casinoShop) casinoShop->LoadProgress();

    wasRated = prefs.get_int(kWasRatedKey, 0) != 0;
    if (prizeWheels) prizeWheels->LoadProgress();

    if (casinoShop) casinoShop->RefreshMaterials();
    // The welcome offer of a new player asks the statistics just read.
    if (prizeWheels) prizeWheels->LoadTimer();
}

void UIController::SaveProgress() {
    Table().SaveProgress();
    plat::Prefs& prefs = world().prefs();
    prefs.set_int(kWinCountKey, winCount);
    prefs.set_int(kLoseCountKey, loseCount);
    prefs.set_string(kAverageWinKey, table::DecimalText(averageWin));
    prefs.set_string(kHighestWinKey, table::DecimalText(highestWin));
    prefs.set_string(kLastWinKey, table::DecimalText(lastWin));
    prefs.set_int(kPrivacyPolicyKey, showPrivacyPolicy ? 1 : 0);
    prefs.set_string(kLastNumbersKey, progress::JoinNumbers(lastNumbers));
    if (casinoShop) casinoShop->SaveProgress();
    prefs.set_int(kWasRatedKey, wasRated ? 1 : 0);
    if (prizeWheels) prizeWheels->SaveProgress();
    RoundWatchers::Of(world()).SaveAll(prefs);
    // One flush after the table, the shop, the prize wheels and the watchers have written, so
    // their keys go out together. A key set after this line waits for the next save.
    prefs.flush();
}

// ---------------------------------------------------------------- results and statistics

void UIController::WinningNumberIn(int32_t number) {
    FireTrigger(winningAnimator, kIn);
    SetText(winningNumber, table::DecimalText(number));
    const size_t color = static_cast<size_t>(ColorIndexOf(number));
    // With no sprite for this colour the circle keeps its present one.
    if (circleImage && color < colorCircles.size()) circleImage->set_sprite(colorCircles[color]);
    if (AudioController* audio = AudioController::Instance()) audio->PlayNumberIn();
    // The strip of earlier numbers leaves as the new number comes in; if it is not in, this does
    // nothing.
    LastNumbersOut();
}

void UIController::WinningNumberOut() {
    FireTrigger(winningAnimator, kOut);
}

void UIController::RoundSettled(int32_t number, int64_t win, int64_t bet) {
    RefreshLastNumbers(true, number);
    WinningNumberIn(number);
    CountResult(win, bet);
    // Tells ResultIn, which follows with the same round, not to count it a second time.
    resultCounted = true;
    // Must come before the save, which asks the watchers to write what they have just learned.
    RoundWatchers::Of(world()).Settled(number, win, bet);
    SaveProgress();
}

void UIController::CountResult(int64_t value, int64_t bet) {
    // Taken before either count goes up, so the divisor n + 1 includes this round. The sum is made
    // in 64 bits, where two full 32-bit counts still fit.
    const int64_t n = static_cast<int64_t>(winCount) + loseCount;
    if (value >= 1) {
        // Undoes the old average and adds the new amount: 100 over 4 rounds and a payout of 50
        // give (400 + 50) / 5 = 90. The division drops the fraction, so the average may drift
        // slightly over many rounds.
        averageWin = WrapAdd(WrapMul(averageWin, n), value) / (n + 1);
        lastWin = value;
        winCount = CountUp(winCount);
        // Counts wins towards the rating prompt until the player has answered it. SaveProgress
        // does not write this counter.
        if (!wasRated) ++rateUsWinCounter;
    } else {
        // A payout below 1 counts as losing the whole stake: with 100 over 4 rounds, a lost bet of
        // 50 gives (400 - 50) / 5 = 70.
        averageWin = WrapSub(WrapMul(averageWin, n), bet) / (n + 1);
        lastWin = WrapSub(0, bet);
        loseCount = CountUp(loseCount);
    }
    if (highestWin < value) highestWin = value;
}

void UIController::ResultIn(int64_t value, int64_t bet) {
    // Counts here only when RoundSettled has not done so for this round.
    if (!resultCounted) CountResult(value, bet);
    // Cleared once used, or the next round could go uncounted if it came here without
    // RoundSettled.
    resultCounted = false;
    AudioController* audio = AudioController::Instance();
    if (value >= 1) {
        SetText(winAmount, table::GroupedCoinText(table::DecimalText(value)));
        FireTrigger(resultAnimator, kWinIn);
        if (audio) audio->PlayApplause();
        world().analytics().send(kWinEvent);
    } else {
        std::string lost = "-";
        lost += table::GroupedCoinText(table::DecimalText(bet));
        SetText(loseAmount, std::move(lost));
        FireTrigger(resultAnimator, kLoseIn);
        if (audio) audio->PlayFail();
        // An empty balance sends its own event in place of the ordinary loss.
        const bool broke = Table().TotalCoins() == 0;
        world().analytics().send(broke ? kLoseEverythingEvent : kLoseEvent);
    }
    // Needed for a round that was counted here, which no earlier save holds.
    SaveProgress();
}

void UIController::ResultOut() {
    FireTrigger(resultAnimator, kOut);
    // If OpenRateUs is refused the counter stays at its level, so the prompt is tried again after
    // the next result.
    if (!wasRated && rateUsWinCounter >= kRateUsWins) OpenRateUs();
}

void UIController::CanSkipResult() {
    // A refusal needs no handling: the state just stays where it is.
    Screen().Enter(ScreenOp::SkipResult, CurrentState::RESULT_FINAL);
}

void UIController::RefreshLastNumbers(bool add, int32_t value) {
    if (add) {
        // Shifts from the back because the ranges overlap: adding 17 to 5 6 2 7 15 0 gives 17 5 6
        // 2 7 15, and the oldest drops off. Without `add` the numbers are merely redrawn and
        // `value` is ignored.
        std::copy_backward(lastNumbers.begin(), lastNumbers.end() - 1, lastNumbers.end());
        lastNumbers[0] = value;
    }
    for (size_t i = 0; i < lastNumbersInUI.size() && i < lastNumbers.size(); ++i) {
        const size_t color = static_cast<size_t>(ColorIndexOf(lastNumbers[i]));
        auto sprite = color < lastNumbersSprites.size() ? lastNumbersSprites[color] : nullptr;
        const std::string text = table::DecimalText(lastNumbers[i]);
        // The strip and the statistics panel show the same numbers; the panel may have fewer
        // places.
        plat::Image* images[2] = {lastNumbersInUI[i],
                                  i < lastNumbersInStats.size() ? lastNumbersInStats[i] : nullptr};
        for (plat::Image* image : images) {
            if (!image) continue;
            image->set_sprite(sprite);
            SetText(ChildLabel(image->object()), text);
        }
    }
}

void UIController::ToStats() {
    if (!Screen().Accepts(ScreenOp::OpenStats)) return;
    // AreYousureOut makes its own click, so this method clicks only on the other path.
    if (State() == CurrentState::ARE_YOU_SURE)
        AreYousureOut();
    else
        Click();
    if (State() == CurrentState::IN_APP && storeDialog) storeDialog->CloseInApp();
    // Closing a dialog may have uncovered a screen that keeps the panel shut.
    if (!Screen().Accepts(ScreenOp::OpenStats)) return;
    RefreshLastNumbers(false, 0);
    // The same button closes the panel when it is already open over the table.
    if (StatsWindowShown() && State() == CurrentState::TABLE)
        FireTrigger(_uiAnimator, kToGame);
    else
        FireTrigger(_uiAnimator, kToStats);

    const int64_t rounds = static_cast<int64_t>(winCount) + loseCount;
    // Without rounds the share would be 0 / 0, which has no valid whole-number conversion.
    if (rounds < 1) {
        SetText(winRateText, "0%");
    } else {
        // Single precision throughout, as the panel has always computed it.
        const float w = static_cast<float>(winCount);
        const float l = static_cast<float>(loseCount);
        const float share = w / (w + l);
        const float scaled = share * 10000.0f;
        // The cast and the division both cut off rather than round: 2 wins in 3 rounds give 6666
        // and then 66%, not 67%.
        const int32_t percent = static_cast<int32_t>(scaled) / 100;
        SetText(winRateText, table::DecimalText(percent) + "%");
    }
    SetText(averageWinText, table::GroupedCoinText(table::DecimalText(averageWin)));
    SetText(highestWinText, table::GroupedCoinText(table::DecimalText(highestWin)));
    SetText(lastSpinText, table::GroupedCoinText(table::DecimalText(lastWin)));
    SetText(totalSpinsText, table::DecimalText(rounds));
}

void UIController::StatsOff() {
    // Asks without entering anything, because the panel is just a view over the current screen.
    if (!Screen().Accepts(ScreenOp::CloseStats)) return;
    Click();
    FireTrigger(_uiAnimator, kToGame);
}

// ---------------------------------------------------------------- dialogs

void UIController::OpenRateUs() {
    if (!Screen().Enter(ScreenOp::OpenRateUs, CurrentState::RATE_US)) return;
    FireTrigger(rateUsAnimator, kIn);
}

void UIController::RateUs() {
    if (!Screen().Enter(ScreenOp::CloseRateUs, CurrentState::TABLE)) return;
    FireTrigger(rateUsAnimator, kOut);
    // Set here and in CloseRateUs, so either answer ends the prompts. It reaches the store with
    // the next SaveProgress.
    wasRated = true;
    world().analytics().send(kRateUsEvent);
    if (outsidePages) outsidePages->OpenPage("store page", outsidePages->storePageUrl);
}

void UIController::CloseRateUs() {
    if (!Screen().Enter(ScreenOp::CloseRateUs, CurrentState::TABLE)) return;
    FireTrigger(rateUsAnimator, kOut);
    wasRated = true;
    world().analytics().send(kCloseRateUsEvent);
}

void UIController::AgreePrivacyPolicy() {
    // Cleared before the pending spin is tried again, since PrivacyNoticeShown reports the notice
    // by this flag.
    showPrivacyPolicy = false;
    if (privacyPolicyObject) privacyPolicyObject->set_active(false);
    if (prizeWheels) prizeWheels->StartPendingSpin();
}

void UIController::OwnWheelLook(int wheel) {
    if (casinoShop) casinoShop->OwnWheel(wheel);
}

void UIController::RefreshCasinoCoins() {
    if (casinoShop) casinoShop->RefreshCasinoCoins();
}

void UIController::ShowShopOverlay() {
    FireTrigger(_uiAnimator, kToCasino);
}

void UIController::MakeWayForStore() {
    // The panel is checked first because it does not appear in the screen state; once it is closed
    // the dialogs below are left alone.
    if (StatsWindowShown()) {
        StatsOff();
        return;
    }
    switch (State()) {
        case CurrentState::LUCKY_SPIN:
            if (prizeWheels) prizeWheels->CloseLuckySpin();
            break;
        case CurrentState::ARE_YOU_SURE:
            AreYousureOut();
            break;
        default:
            break;
    }
}

void UIController::StoreOpened() {
    if (prizeWheels && prizeWheels->welcomeOfferIconAnnounce)
        prizeWheels->welcomeOfferIconAnnounce->set_active(false);
}

// ---------------------------------------------------------------- ResultSkip

void ResultSkip::CanSkipResult() {
    // Passes the call on to the controller of the current world; without a world or a controller
    // nothing happens.
    if (UIController* ui = UIController::Instance()) ui->CanSkipResult();
}
