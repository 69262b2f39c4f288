// The prize wheels: opening and closing their screen, the three wheels' spin buttons, the paid
// and advert spins, the spin itself, the store's grants and the keys the wheels keep.

#include "rewards/lucky_spin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "monetization/adverts.h"
#include "monetization/purchaser.h"
#include "monetization/scroll_rect_snap.h"
#include "monetization/store_dialog.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/countdowns.h"
#include "rewards/prize_host.h"
#include "rewards/prize_wheels.h"
#include "rewards/shown.h"
#include "table/balance.h"
#include "table/coin_math.h"
#include "table/stored_values.h"
#include "table/table_shell.h"

namespace rewards {

const Prize& PrizeOf(int wheel, int sector) {
    static constexpr Prize kPrizes[kSectorCount][kWheelCount] = {
        {{"5,000,000", 5000000, 2}, {"25,000,000", 25000000, 2}, {"200,000,000", 200000000, 2}},
        {{"1,000", 1000, 0}, {"10,000", 10000, 0}, {"50,000", 50000, 0}},
        {{"50,000", 50000, 1}, {"500,000", 500000, 1}, {"5,000,000", 5000000, 1}},
        {{"5,000", 5000, 0}, {"50,000", 50000, 0}, {"250,000", 250000, 0}},
        {{"500,000", 500000, 1}, {"5,000,000", 5000000, 1}, {"50,000,000", 50000000, 1}},
        {{"500", 500, 0}, {"25,000", 25000, 0}, {"200,000", 200000, 0}},
        {{"100,000", 100000, 1}, {"250,000", 250000, 1}, {"25,000,000", 25000000, 1}},
        {{"100", 100, 0}, {"5,000", 5000, 0}, {"500,000", 500000, 0}},
    };
    if (sector < 0 || sector >= kSectorCount) sector = kSectorCount - 1;
    const int column = wheel == 0 ? 0 : wheel == 1 ? 1 : 2;
    return kPrizes[sector][column];
}

int SectorOf(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    return static_cast<int>(a / 45.0f);
}

float SpinPitch(float left, float turn) {
    return std::min(left / (turn * kFullPitchShare), 1.0f) * 0.95f + 0.05f;
}

float TurnStep(float& left, float dt) {
    const float turn = -(left * dt * kSpinDecay);
    left = left + left * dt * -kSpinDecay;
    return turn;
}

int LandingSector(float startAngle, int draw, float dt) {
    float angle = startAngle;
    float left = kSpinBaseTurn + kSectorTurn * static_cast<float>(draw);
    while (left >= kSpinStopBelow) angle += TurnStep(left, dt);
    return SectorOf(angle);
}

namespace {

constexpr std::pair<SpinKind, std::string_view> kKindNames[] = {
    {SpinKind::Timed, "timed"},
    {SpinKind::Golden, "golden"},
    {SpinKind::Bought, "bought"},
    {SpinKind::Advert, "advert"},
};

std::string_view KindName(SpinKind kind) {
    for (const auto& [k, name] : kKindNames)
        if (k == kind) return name;
    return "bought";
}

std::optional<SpinKind> KindOf(std::string_view name) {
    for (const auto& [k, n] : kKindNames)
        if (n == name) return k;
    return std::nullopt;
}

std::vector<std::string_view> Words(std::string_view text, char separator) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find(separator, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::optional<int32_t> SmallNumber(std::string_view word, int32_t below) {
    int32_t n = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc() || ptr != word.data() + word.size() || n < 0 || n >= below)
        return std::nullopt;
    return n;
}

}  // namespace

std::string SpinInPlayText(const std::optional<SpinInPlay>& spin) {
    if (!spin) return "";
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.9g", static_cast<double>(spin->startAngle));
    return std::string(KindName(spin->kind)) + ' ' + std::to_string(spin->wheel) + ' ' +
           std::to_string(spin->draw) + ' ' + angle;
}

std::optional<SpinInPlay> ParseSpinInPlay(std::string_view text, bool& valid) {
    valid = true;
    if (text.empty()) return std::nullopt;
    valid = false;
    const auto words = Words(text, ' ');
    if (words.size() != 4) return std::nullopt;
    const auto kind = KindOf(words[0]);
    const auto wheel = SmallNumber(words[1], kWheelCount);
    const auto draw = SmallNumber(words[2], kSectorCount);
    const std::string angleText(words[3]);
    char* end = nullptr;
    const double angle = angleText.empty() ? 0.0 : std::strtod(angleText.c_str(), &end);
    if (!kind || !wheel || !draw || angleText.empty() || *end != '\0' || !std::isfinite(angle) ||
        std::fabs(angle) > 1e6)
        return std::nullopt;
    valid = true;
    return SpinInPlay{*kind, *wheel, *draw, static_cast<float>(angle)};
}

std::string OwedSpinsText(const std::deque<OwedSpin>& spins) {
    std::string text;
    for (const OwedSpin& spin : spins) {
        if (!text.empty()) text += ' ';
        text += std::string(KindName(spin.kind)) + ':' + std::to_string(spin.wheel);
    }
    return text;
}

std::optional<std::deque<OwedSpin>> ParseOwedSpins(std::string_view text) {
    std::deque<OwedSpin> spins;
    if (text.empty()) return spins;
    for (std::string_view word : Words(text, ' ')) {
        const auto parts = Words(word, ':');
        if (parts.size() != 2) return std::nullopt;
        const auto kind = KindOf(parts[0]);
        const auto wheel = SmallNumber(parts[1], kWheelCount);
        if (!kind || !wheel || (*kind != SpinKind::Bought && *kind != SpinKind::Advert))
            return std::nullopt;
        spins.push_back({*wheel, *kind});
    }
    return spins;
}

}  // namespace rewards

using rewards::Show;
using rewards::ShowLabel;
using table::LogMalformed;
using table::ReadCount;

namespace {

ScreenState& Screen() {
    return RoundTable::Current().Screen();
}

void FireTrigger(plat::Animator* animator, const char* fire, const char* reset) {
    if (!animator) return;
    animator->set_trigger(fire);
    animator->reset_trigger(reset);
}

// The state the store dialog gives back when it closes (meaningful while it is in front).
CurrentState StoreReturnState(plat::World& world) {
    const StoreDialog* store = StoreDialog::Of(world);
    return store ? store->oldInApp : CurrentState::TABLE;
}

void CloseStore(plat::World& world) {
    if (StoreDialog* store = StoreDialog::Of(world)) store->CloseInApp();
}

}  // namespace

// ---------------------------------------------------------------- the room

namespace {

constexpr const char* kNumberOfSpinsKey = "NumberOfSpins";
constexpr const char* kFreeGoldenSpinsKey = "FreeGoldenSpins";

}  // namespace

PrizeWheels::~PrizeWheels() {
    if (plat::World* w = plat::World::current()) {
        w->unregister_service<PrizeWheels>(this);
        w->unregister_service<StoreGrants>(this);
    }
}

PrizeWheels* PrizeWheels::Of(plat::World& world) {
    return world.service<PrizeWheels>();
}

void PrizeWheels::awake() {
    world().register_service<PrizeWheels>(this);
    world().register_service<StoreGrants>(this);
}

PrizeHost& PrizeWheels::Host() const {
    return PrizeHost::Of(world());
}

void PrizeWheels::LoadProgress() {
    plat::World& w = world();
    plat::Prefs& prefs = w.prefs();
    freeGoldenSpins = ReadCount(w, kFreeGoldenSpinsKey);
    numberOfSpins = ReadCount(w, kNumberOfSpinsKey);
    // Spins owed or interrupted by a quit start once the screen can show them (start, or the
    // privacy notice answered).
    bool spinValid = true;
    _spinInPlay =
        rewards::ParseSpinInPlay(prefs.get_string(rewards::kSpinInPlayKey, ""), spinValid);
    if (!spinValid) LogMalformed(w, rewards::kSpinInPlayKey);
    if (auto owed = rewards::ParseOwedSpins(prefs.get_string(rewards::kOwedSpinsKey, "")))
        _pendingSpins = std::move(*owed);
    else
        LogMalformed(w, rewards::kOwedSpinsKey);
}

void PrizeWheels::SaveProgress() {
    plat::Prefs& prefs = world().prefs();
    SaveTimers();
    prefs.set_int(kNumberOfSpinsKey, numberOfSpins);
    prefs.set_int(kFreeGoldenSpinsKey, freeGoldenSpins);
    prefs.set_string(rewards::kSpinInPlayKey, rewards::SpinInPlayText(_spinInPlay));
    prefs.set_string(rewards::kOwedSpinsKey, rewards::OwedSpinsText(_pendingSpins));
}

// ---------------------------------------------------------------- the screen

bool PrizeWheels::CanOpenLuckySpin() const {
    // Over the store dialog the screen opens once the dialog has given back the state it was
    // opened from.
    const ScreenState& screen = Screen();
    if (!screen.Accepts(ScreenOp::OpenLuckySpin)) return false;
    return screen.get() != CurrentState::IN_APP ||
           ScreenState::Accepts(StoreReturnState(world()), ScreenOp::OpenLuckySpin);
}

void PrizeWheels::OpenLuckySpin() {
    if (!CanOpenLuckySpin()) {
        world().log().write(std::string("the prize screen does not open in state ") +
                            CurrentStateName(Screen().get()));
        return;
    }
    if (Screen().get() == CurrentState::IN_APP) CloseStore(world());
    if (!Screen().EnterOver(ScreenOp::OpenLuckySpin, CurrentState::LUCKY_SPIN, oldState)) return;
    FireTrigger(luckySpinAnimator, kIn, kOut);
    // The strip of last numbers would stand between the wheels.
    Host().LastNumbersOut();
    if (!_bIsSpinning)
        for (plat::RectTransform* wheel : spinWheel)
            if (wheel) wheel->set_angle(rewards::kRestingAngle);
    ShowFreeWheelButton();
    ShowGoldenSpinsCount();
    StartPendingSpin();
}

void PrizeWheels::CloseLuckySpin() {
    if (_bIsSpinning) return;
    if (!Screen().Enter(ScreenOp::CloseLuckySpin, oldState)) return;
    FireTrigger(luckySpinAnimator, kOut, kIn);
    PrizeSounds::Of(world()).LuckySpinSource(false);
    Show(fireWorkPS, false);
}

void PrizeWheels::ShowGoldenSpinsCount() {
    const bool held = freeGoldenSpins >= 1;
    ShowLabel(freeGoldenSpinsText, held);
    ShowLabel(spinForGoldenWheelText, !held);
    if (held && freeGoldenSpinsText)
        freeGoldenSpinsText->set_text(std::to_string(freeGoldenSpins) + rewards::kFreeSpinsSuffix);
}

// ---------------------------------------------------------------- asking for a spin

void PrizeWheels::LuckySpin(int32_t currentWheel) {
    // The wheels' buttons act only while their screen is in front (not while it fades out).
    if (_bIsSpinning || _spinInPlay || Screen().get() != CurrentState::LUCKY_SPIN) return;
    Show(fireWorkPS, false);
    currentLuckySpin = currentWheel;
    switch (currentWheel) {
        case 2:
            if (freeGoldenSpins < 1) {
                // The golden spin bought arrives through StartSpinningAfterInApp.
                BuyLuckySpin(2);
                return;
            }
            --freeGoldenSpins;
            ShowGoldenSpinsCount();
            BeginSpin(rewards::SpinKind::Golden, 2);
            return;
        case 1:
            BuyLuckySpin(1);
            return;
        case 0:
            if (_iTimer > 0) {
                // A finished advert spins the free wheel through StartSpinningAfterAd.
                if (RewardedAdverts* adverts = RewardedAdverts::Of(world()))
                    adverts->ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::LUCKY_SPIN));
                return;
            }
            Show(freeLuckySpinAnnouncement, false);
            RestartFreeSpinCountdown();
            BeginSpin(rewards::SpinKind::Timed, 0);
            return;
        default:
            return;
    }
}

void PrizeWheels::BuyLuckySpin(int32_t wheel) {
    if (purchaseScript)
        purchaseScript->BuyLuckySpin(wheel);
    else
        world().log().write("no store in this game: the spin of wheel " + std::to_string(wheel) +
                            " cannot be bought");
}

void PrizeWheels::StartSpinningAfterInApp(int32_t wheel) {
    if (wheel < 0 || wheel >= rewards::kWheelCount) {
        world().log().write("a bought spin names no wheel (" + std::to_string(wheel) +
                            "); nothing turns");
        return;
    }
    // Owed until it turns; the store's receipt is finished in the save that records it.
    _pendingSpins.push_back({wheel, rewards::SpinKind::Bought});
    Host().SaveProgress();
    StartPendingSpin();
}

void PrizeWheels::StartSpinningAfterAd() {
    _pendingSpins.push_back({0, rewards::SpinKind::Advert});
    Host().SaveProgress();
    StartPendingSpin();
}

void PrizeWheels::AddFreeGoldenSpins(int32_t count) {
    freeGoldenSpins = SatAdd32(freeGoldenSpins, count);
    ShowGoldenSpinsCount();
}

void PrizeWheels::StartPendingSpin() {
    if (_bIsSpinning || (!_spinInPlay && _pendingSpins.empty())) return;
    // A spin plays in view: not behind the privacy notice of a first start.
    if (Host().PrivacyConsentPending()) {
        world().log().write("a prize spin waits for the privacy notice to be answered");
        return;
    }
    // The store stands over the prize screen (opened while a wheel turned): the spin bought
    // there plays on the screen under it.
    if (Screen().get() == CurrentState::IN_APP &&
        StoreReturnState(world()) == CurrentState::LUCKY_SPIN)
        CloseStore(world());
    if (Screen().get() != CurrentState::LUCKY_SPIN) {
        if (!CanOpenLuckySpin()) {
            world().log().write(
                "a spin of wheel " +
                std::to_string(_spinInPlay ? _spinInPlay->wheel : _pendingSpins.front().wheel) +
                " waits for the prize screen");
            return;
        }
        OpenLuckySpin();  // starts the spin once the screen is open
        return;
    }
    // A spin that a quit interrupted lands before any other starts.
    if (_spinInPlay) {
        TurnSpinInPlay();
        return;
    }
    const rewards::OwedSpin spin = _pendingSpins.front();
    _pendingSpins.pop_front();
    if (spin.kind == rewards::SpinKind::Bought)
        world().analytics().send(rewards::kInAppLuckySpinEvent);
    Show(fireWorkPS, false);
    BeginSpin(spin.kind, spin.wheel);
}

void PrizeWheels::BeginSpin(rewards::SpinKind kind, int32_t wheel) {
    plat::RectTransform* picture = WheelPicture(wheel);
    // The timed and the golden spin start from the resting angle; bought and advert spins turn
    // on from the angle the wheel has.
    if (picture && (kind == rewards::SpinKind::Timed || kind == rewards::SpinKind::Golden))
        picture->set_angle(rewards::kRestingAngle);
    if (numberOfSpins < std::numeric_limits<int32_t>::max()) ++numberOfSpins;
    const int r = world().random().range(0, rewards::kSectorCount);
    world().log().write("random is " + std::to_string(r));
    _spinInPlay =
        rewards::SpinInPlay{kind, wheel, r, picture ? picture->angle() : rewards::kRestingAngle};
    // What paid for the spin is spent already (in memory): it is saved in one commit with the
    // draw, so a game stopped from here on lands this same spin at its next start.
    Host().SaveProgress();
    TurnSpinInPlay();
}

void PrizeWheels::TurnSpinInPlay() {
    const rewards::SpinInPlay& spin = *_spinInPlay;
    currentLuckySpin = spin.wheel;
    if (luckySpinSnap) luckySpinSnap->ScrollTo(spin.wheel);
    if (plat::RectTransform* picture = WheelPicture(spin.wheel))
        picture->set_angle(spin.startAngle);
    _spinRoutine = start_routine(SpinWheelRoutine());
    _bIsSpinning = true;
    if (luckySpinScrollRect) luckySpinScrollRect->set_enabled(false);
    ShowFreeWheelButton();
}

plat::RectTransform* PrizeWheels::WheelPicture(int32_t wheel) const {
    return wheel >= 0 && static_cast<size_t>(wheel) < spinWheel.size()
               ? spinWheel[static_cast<size_t>(wheel)]
               : nullptr;
}

void PrizeWheels::ShowFreeWheelButton() {
    // While a wheel turns the button says nothing; else SPIN when the timed spin is ready and
    // the advert's mark when the next spin costs an advert.
    ShowLabel(spinText, !_bIsSpinning && _iTimer <= 0);
    Show(spinAd, !_bIsSpinning && _iTimer > 0);
}

void PrizeWheels::RestartFreeSpinCountdown() {
    _freeSpinEnd = SatAdd(world().clock().clock_seconds64(), rewards::kFreeSpinPeriod);
    stop_routine(FreeSpinLoadingRoutine);
    FreeSpinLoadingRoutine = start_routine(FreeSpinCountDownRoutine(rewards::kFreeSpinPeriod));
    plat::Notification n;
    n.title = rewards::kNotificationTitle;
    n.message = rewards::kNotificationMessage;
    n.delay_seconds = rewards::kNotificationDelaySeconds;
    n.key = rewards::kNotificationKey;
    world().notifier().schedule(n);
}

// ---------------------------------------------------------------- the spin

plat::Routine PrizeWheels::SpinWheelRoutine() {
    // The spin is fixed for its whole turn, whatever arrives meanwhile.
    const rewards::SpinInPlay spin = *_spinInPlay;
    plat::RectTransform* wheel = WheelPicture(spin.wheel);
    const float angle =
        rewards::kSpinBaseTurn + rewards::kSectorTurn * static_cast<float>(spin.draw);
    float leftAngle = angle;
    // The sound is asked afresh at every step: it may leave while the wheel turns.
    PrizeSounds::Of(world()).LuckySpinSource(true);

    while (leftAngle >= rewards::kSpinStopBelow) {
        const float dt = static_cast<float>(world().time().fixed_delta_time());
        const float turn = rewards::TurnStep(leftAngle, dt);
        if (wheel) wheel->turn(turn);
        PrizeSounds::Of(world()).SetPitchOfLuckySpin(rewards::SpinPitch(leftAngle, angle));
        co_await plat::NextFixedStep{};
    }

    PrizeSounds::Of(world()).LuckySpinSource(false);
    const int k =
        wheel ? rewards::SectorOf(wheel->angle())
              : rewards::LandingSector(spin.startAngle, spin.draw,
                                       static_cast<float>(world().time().fixed_delta_time()));
    world().log().write("final " + std::to_string(k));
    _bIsSpinning = false;
    if (luckySpinScrollRect) luckySpinScrollRect->set_enabled(true);
    PrizeSounds::Of(world()).PlayJackPot();

    const rewards::Prize& prize = rewards::PrizeOf(spin.wheel, k);
    if (luckyWinText) luckyWinText->set_text(prize.text);
    if (bigWinImage && static_cast<size_t>(prize.picture) < winSprites.size())
        bigWinImage->set_sprite(winSprites[static_cast<size_t>(prize.picture)]);
    // The spin ends with its prize, in one commit: paid once.
    _spinInPlay.reset();
    RoundTable::Current().Coins().Credit(CoinSource::Prize, prize.coins);
    if (luckySpinAnimator) luckySpinAnimator->set_trigger(kWinIn);
    ShowFreeWheelButton();
    Show(fireWorkPS, true);

    co_await plat::WaitRealSeconds{rewards::kPrizePauseSeconds};
    _spinRoutine = {};
    StartPendingSpin();
}

// ---------------------------------------------------------------- store rewards

void PrizeWheels::TurnOnGentlemanWheelAfterInApp() {
    constexpr int kGentleman = 5;
    Host().OwnWheelLook(kGentleman);
    EndWelcomeOffer();
}
