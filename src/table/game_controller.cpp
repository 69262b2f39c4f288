#include "table/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <glm/glm.hpp>

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "table/ball_controller.h"
#include "table/coin_math.h"
#include "table/coin_text.h"
#include "table/layout.h"
#include "table/roulette_rotate.h"
#include "table/wheel/spin_playback.h"
#include "table/wheel/wheel_builder.h"

namespace {

constexpr const char* kCameraViewTriggers[4] = {"ToRoulette", "ToRoulette1", "ToRoulette2",
                                                "ToRoulette3"};
constexpr const char* kSpinLog = "tukal spin???";

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kUnaffordable{0.4f, 0.4f, 0.4f, 1.0f};
// Colour changes of one warning flash, 0.1 s apart: red on the even ones.
constexpr int kFlashSteps = 10;
constexpr double kFlashStepSeconds = 0.1;

// Where the chip line selector stands beside each chip set's row (canvas units).
constexpr float kChipLineX = -5.0f;
constexpr float kChipLineY[4] = {220.0f, 80.0f, -60.0f, -200.0f};
// The highest value of chip sets 0, 1 and 2; anything above is set 3.
constexpr int32_t kChipSetCeilings[3] = {500, 10000, 1000000};
// Chip sets on the table screen: four sets of four values, entries 0-15 of chipValues.
constexpr int kChipSets = 4;
constexpr int kChipsPerSet = 4;
constexpr int kOtherValueSelector = 4;
// The one chip value the step-down never leaves.
constexpr int32_t kSmallestChip = 10;

// "prefix" + decimal number (+ suffix), into a stack buffer, so a log line costs no allocation.
struct LogLine {
    char buf[96];
    size_t len = 0;
    LogLine(std::string_view prefix, int64_t number, std::string_view suffix = {}) {
        std::memcpy(buf, prefix.data(), prefix.size());
        len = prefix.size();
        len = static_cast<size_t>(std::to_chars(buf + len, buf + sizeof buf, number).ptr - buf);
        // An empty view may hold no pointer at all, and memcpy from null is undefined.
        if (!suffix.empty()) std::memcpy(buf + len, suffix.data(), suffix.size());
        len += suffix.size();
    }
    std::string_view view() const { return {buf, len}; }
};

}  // namespace

GameController::~GameController() {
    if (plat::World* w = plat::World::current()) {
        w->unregister_service<GameController>(this);
        w->unregister_service<RoundTable>(this);
    }
}

GameController* GameController::Instance() {
    plat::World* w = plat::World::current();
    return w ? w->service<GameController>() : nullptr;
}

// ---------------------------------------------------------------- lifecycle

void GameController::awake() {
    world().time().set_target_frame_rate(30);
    world().register_service<GameController>(this);
    world().register_service<RoundTable>(this);
    totalCoins.SetViews(this);
    if (chipTemplate) {
        for (int i = 0; i < kInitialPoolSize; ++i) {
            plat::Object& chip =
                object().scene().instantiate_hidden(*chipTemplate, chipTemplate->parent());
            chip.set_active(false);
            poolOfChips.push_back(&chip);
        }
    }
    HideHighLights();
    if (chipSelectionScreen) chipSelectionScreen->set_active(false);
    LoadProgress();
}

void GameController::start() {
    RefreshSelector();
    RefreshTotalCoins();
    // Grey out, from the first frame, the chips the starting balance cannot pay.
    CheckForChipValuesAvailability();
    if (roundInPlay) start_routine(ResumeRound());
}

void GameController::on_quit() {
    SaveProgress();
}

void GameController::LoadProgress() {
    const std::string stored = world().prefs().get_string(kTotalCoinsKey, kTotalCoinsDefault);
    auto coins = table::ParseInt64(stored);
    // No round or purchase takes more than the balance: a negative one was written by hand.
    if (!coins || *coins < 0) {
        world().log().write(std::string("stored ") + kTotalCoinsKey +
                            " is malformed; keeping its default");
        coins = table::ParseInt64(kTotalCoinsDefault);
    }

    // A round launched and never settled: the saved balance has its stake spent already. In
    // play the stake lies on the table, part of the balance, until the round is settled.
    roundInPlay.reset();
    plat::Prefs& prefs = world().prefs();
    const std::string round = prefs.get_string(RoundInPlay::kKey, "");
    if (!prefs.has(RoundInPlay::kKey)) {
        totalCoins.Load(*coins);
    } else if (auto parsed = RoundInPlay::Parse(round)) {
        roundInPlay = std::move(parsed);
        totalCoins.Load(*coins, roundInPlay->stake);
    } else {
        // Without its bet the round cannot be paid: it is void and its stake comes back. The
        // record goes at the next save.
        const auto stake = RoundInPlay::ParseStake(round);
        world().log().write(std::string("stored ") + RoundInPlay::kKey +
                            " is malformed; the round is void and its stake of " +
                            table::DecimalText(stake.value_or(0)) + " coins is returned");
        totalCoins.Load(SatAdd(*coins, stake.value_or(0)));
    }
}

void GameController::SaveProgress() {
    plat::Prefs& prefs = world().prefs();
    prefs.set_string(kTotalCoinsKey, table::DecimalText(totalCoins.Saved()));
    if (roundInPlay)
        prefs.set_string(RoundInPlay::kKey, roundInPlay->Text());
    else if (prefs.has(RoundInPlay::kKey))
        prefs.remove(RoundInPlay::kKey);
}

bool GameController::StatsWindowShown() const {
    return TableShell::Current().StatsWindowShown();
}

// ---------------------------------------------------------------- input

void GameController::update() {
    plat::Input& input = world().input();
    if (input.back_pressed() && currentState.Accepts(ScreenOp::Back))
        TableShell::Current().BackKey();
    // Read again: the back key may have changed the state.
    TableHover(currentState == CurrentState::TABLE && currentState.Accepts(ScreenOp::TableTouch) &&
               !StatsWindowShown());
    switch (currentState) {
        case CurrentState::TABLE:
            if (!StatsWindowShown()) TableTouch();
            break;
        case CurrentState::ROULETTE:
            // A touch a control took (the spin button's own click, quick enough to land in
            // the frame that threw the ball) is that control's.
            if (input.pointer_down() && !world().ui().touch_taken()) ChangeCameraViewInRoulette();
            break;
        case CurrentState::RESULT_FINAL:
            if (input.pointer_down() && currentState.Accepts(ScreenOp::DismissResult)) {
                ResetTableAfterWinning();
                // The touch that dismissed the result is spent: its release presses nothing.
                currentState.SwallowTouch();
            }
            break;
        default:
            break;
    }
    if (input.pointer_up()) {
        canTouch = false;
        currentState.ReleaseTouch();
    }
}

plat::Object* GameController::RayCastTable(glm::vec2 pixel) {
    if (!gameCamera) return nullptr;
    const plat::Ray ray = gameCamera->screen_point_to_ray(pixel, world().screen_size());
    auto hit = world().physics().raycast(ray.origin, ray.direction);
    return hit ? hit->object : nullptr;
}

void GameController::TableHover(bool allowed) {
    const plat::Input& input = world().input();
    plat::Object* area = nullptr;
    if (allowed && input.hovering() && !world().ui().hit_test(input.pointer_position()))
        if (plat::Object* hit = RayCastTable(input.pointer_position()))
            if (hit->tag() == kNumbersTag || hit->tag() == kSlotsTag) area = hit;
    if (area == hoverArea) return;
    for (plat::Object* marker : hoverMarkers) marker->set_active(false);
    hoverMarkers.clear();
    hoverArea = area;
    if (!area) return;
    std::vector<plat::Object*> markers;
    if (area->tag() == kNumbersTag) {
        if (plat::Object* marker = area->first_child()) markers.push_back(marker);
    } else if (LayoutSlot* slot = area->get<LayoutSlot>()) {
        markers = slot->attachedHighLights;
    }
    // Only what was dark: a marker already lit (the last winning number's) stays lit after.
    for (plat::Object* marker : markers)
        if (marker && !marker->active_self()) {
            marker->set_active(true);
            hoverMarkers.push_back(marker);
        }
}

void GameController::TableTouch() {
    plat::Input& input = world().input();
    // A new touch starts with no area chosen: one that an interrupted touch left chosen (the back
    // key went down mid-touch) must not take the chip of a later tap that lands off the table.
    if (!currentState.Accepts(ScreenOp::TableTouch)) return;
    if (input.pointer_down()) {
        // A touch that lands on the interface (a button, a panel, a dialog's shade) is the
        // interface's: it places no chip on the felt behind it. Judged as the press met the
        // interface, not as a click in this same frame has left it (a dialog it closed, the
        // chip selection it ended).
        canTouch = !world().ui().touch_on_interface();
        currentSlot = nullptr;
    }
    if (input.pointer_held() && canTouch) {
        TableShell::Current().LastNumbersOut();
        plat::Object* hit = RayCastTable(input.pointer_position());
        if (!hit) {
            // Nothing under the finger: the area lit last stays chosen.
        } else if (hit->tag() == kNumbersTag) {
            if (hit != currentSlot) {
                currentSlot = hit;
                HideHighLights();
                if (plat::Object* marker = hit->first_child()) marker->set_active(true);
            }
        } else if (hit->tag() == kSlotsTag) {
            if (hit != currentSlot) {
                currentSlot = hit;
                HideHighLights();
                if (LayoutSlot* slot = hit->get<LayoutSlot>()) slot->ShowHighLights();
            }
        } else {
            currentSlot = nullptr;
            HideHighLights();
        }
    }
    // Not `else`: a tap shorter than a frame goes down and up in the same frame, and its
    // release must still place the chip (and not leave its area chosen for the next touch).
    if (input.pointer_up() && canTouch) {
        // Released off every collider: the area lit while the finger was held still takes it.
        if (plat::Object* hit = RayCastTable(input.pointer_position())) {
            if (hit->tag() == kNumbersTag) {
                world().log().write(hit->name());
                currentSlot = hit;
            } else if (hit->tag() == kSlotsTag) {
                currentSlot = hit;
            } else {
                currentSlot = nullptr;
            }
        }
        HideHighLights();
        PlaceChip();
        currentSlot = nullptr;
    }
}

void GameController::HideHighLights() {
    for (plat::Object* marker : highLights)
        if (marker) marker->set_active(false);
}

void GameController::RefreshTotalCoins() {
    if (totalCountText)
        totalCountText->set_text(RebuildStringToShorterForm(WrapSub(totalCoins, actualBet)));
}

// ---------------------------------------------------------------- the round

void GameController::Spin() {
    world().log().write(kSpinLog);
    if (!currentState.Accepts(ScreenOp::Spin)) return;

    // The whole spin is computed now, from the wheel as it stands and the game's own random:
    // the number is known, and saved, before the ball leaves the hand.
    std::shared_ptr<SpinRecording> spin;
    if (ballPositionPivot) {
        spin = std::make_shared<SpinRecording>(SimulateSpin(CaptureThrow(), spinOptions));
        world().random() = spin->after.random;
        ballPositionPivot->set_local_rotation(spin->after.pivot);
        if (!spin->settled()) {
            // Not one of its relaunches came to rest: that throw is never shown.
            world().log().write("the ball would not settle; the spin is not started");
            return;
        }
    }
    currentState.Enter(ScreenOp::Spin, CurrentState::ROULETTE);
    TakeTheBet();

    // The stake leaves the saved balance the moment the ball is thrown, and the round is saved
    // beside it in the same flush: a quit or a kill from here on cannot undo it.
    if (spin) roundInPlay = LaunchedRound(spin->number);
    totalCoins.Stake(actualBet);
    if (ballPlayback && spin) ballPlayback->Play(std::move(spin));
}

void GameController::TakeTheBet() {
    lastBet = actualBet;
    lastTable = currentTable;

    lastChipHistory.clear();
    for (ChipScript* chip : chipHistory)
        lastChipHistory.emplace_back(chip->value, chip->layoutSlot, chip->layoutnumber,
                                     chip->object().position());

    for (LayoutNumber* cell : layoutNumbers)
        if (cell) cell->CountValueInNumber();
    for (LayoutSlot* slot : slotsInLayout)
        if (slot) slot->CountValueInSlot();

    if (cameraAnimator) cameraAnimator->set_trigger(kToRoulette);
    _iCameraViewInRoulette = 0;
}

ThrowState GameController::CaptureThrow() {
    ThrowState state;
    state.random = world().random();
    if (ballPositionPivot) state.pivot = ballPositionPivot->local_rotation();
    if (plat::Object* rotor = ballPlayback ? ballPlayback->rotor : nullptr) {
        state.rotor = rotor->local_rotation();
        if (auto* rotate = rotor->get<RouletteRotate>()) state.rotateSpeed = rotate->rotateSpeed;
    }
    return state;
}

RoundInPlay GameController::LaunchedRound(int32_t number) const {
    RoundInPlay round;
    round.number = number;
    round.stake = actualBet;
    for (const ChipScript* chip : chipHistory) {
        const plat::Behaviour* area = chip->layoutSlot
                                          ? static_cast<const plat::Behaviour*>(chip->layoutSlot)
                                          : chip->layoutnumber;
        if (area) round.bet.push_back({area->object().name(), chip->value});
    }
    return round;
}

plat::Routine GameController::ResumeRound() {
    const RoundInPlay round = *roundInPlay;
    // The bet lies on the table as it was thrown, from the first frame, and the labels show it
    // as they did while the ball ran.
    for (const RoundInPlay::Chip& chip : round.bet) RestoreChip(chip);
    actualBet = 0;
    for (const ChipScript* chip : chipHistory) actualBet = WrapAdd(actualBet, chip->value);
    if (betCountText) betCountText->set_text(RebuildStringToShorterForm(actualBet));
    RefreshTotalCoins();
    CheckForChipValuesAvailability();
    // After the first frame, when every screen has taken its place.
    do {
        co_await plat::NextFrame{};
    } while (currentState != CurrentState::TABLE || TableShell::Current().PrivacyNoticeShown());
    if (!currentState.Enter(ScreenOp::Spin, CurrentState::ROULETTE)) co_return;
    TakeTheBet();
    TableShell::Current().ToRouletteView();
    if (ballPlayback)
        if (plat::Object* pocket =
                object().scene().find("pockets/" + table::DecimalText(round.number)))
            ballPlayback->RestIn(*pocket);
    world().log().write(LogLine("the round left unsettled is settled with ", round.number).view());
    WinningNumber(round.number);
}

void GameController::RestoreChip(const RoundInPlay::Chip& saved) {
    plat::Object* area = object().scene().find(saved.area);
    LayoutSlot* slot = area ? area->get<LayoutSlot>() : nullptr;
    LayoutNumber* cell = area && !slot ? area->get<LayoutNumber>() : nullptr;
    std::vector<ChipScript*>* onArea = slot   ? &slot->chipsInSlot
                                       : cell ? &cell->chipsInSlot
                                              : nullptr;
    plat::Object* chipObject = onArea ? GetFreeChip(saved.value, false) : nullptr;
    ChipScript* chip = chipObject ? chipObject->get<ChipScript>() : nullptr;
    if (!chip) return;
    const float k = static_cast<float>(onArea->size());
    chipObject->set_position(area->position() +
                             glm::vec3(k * chipOffsetX, k * chipHeight, k * chipOffsetZ));
    onArea->push_back(chip);
    chip->layoutSlot = slot;
    chip->layoutnumber = cell;
    chipHistory.push_back(chip);
    chipObject->set_active(true);
}

void GameController::WinningNumber(int32_t number) {
    world().log().write(LogLine("winningNumberIs ", number).view());
    if (number < 0 || static_cast<size_t>(number) >= layoutNumbers.size() ||
        !layoutNumbers[static_cast<size_t>(number)]) {
        world().log().write(LogLine("no bet area for the winning number ", number).view());
        return;
    }
    LayoutNumber& cell = *layoutNumbers[static_cast<size_t>(number)];

    int64_t win = SatMul(table::kNumberMultiplier, cell.valueInSlot);
    for (LayoutSlot* slot : cell.neighboringSlots)
        if (slot) win = SatAdd(win, SatMul(slot->valueInSlot, slot->multiplier));
    world().log().write(LogLine("you win ", win, " coins").view());

    if (cell.highLight) cell.highLight->set_active(true);
    for (LayoutSlot* slot : cell.neighboringSlots)
        if (slot && slot->specialSlot && !slot->attachedHighLights.empty() &&
            slot->attachedHighLights.back())
            slot->attachedHighLights.back()->set_active(true);

    // Settled in one step: the stake never left the balance while it lay on the table. The
    // settled round is saved at once (the shell counts it and flushes every key), and its
    // record goes in the same flush, so it is paid once whenever the game stops.
    roundInPlay.reset();
    totalCoins.Settle(win, actualBet);
    TableShell::Current().RoundSettled(number, win, actualBet);
    start_routine(WinningRoutine(actualBet, win));
}

void GameController::BallSettled(int32_t number) {
    if (!roundInPlay) {
        world().log().write(
            LogLine("the ball rested in ", number, " with no round in play").view());
        return;
    }
    if (number != roundInPlay->number)
        world().log().write(
            LogLine("the ball rested in ", number, ", not in the saved pocket").view());
    WinningNumber(roundInPlay->number);
}

plat::Routine GameController::WinningRoutine(int64_t bet, int64_t win) {
    co_await plat::WaitSeconds{kResultDelaySeconds};
    currentState.Enter(ScreenOp::ShowResult, CurrentState::RESULT);
    TableShell::Current().ToGameFromRoulette();
    if (cameraAnimator) cameraAnimator->set_trigger(kToGame);
    TableShell::Current().WinningNumberOut();
    co_await plat::WaitSeconds{kResultDelaySeconds};
    TableShell::Current().ResultIn(win, bet);
}

void GameController::ResetTableAfterWinning() {
    if (!currentState.Accepts(ScreenOp::DismissResult)) return;
    for (LayoutSlot* slot : slotsInLayout)
        if (slot)
            for (plat::Object* marker : slot->attachedHighLights)
                if (marker) marker->set_active(false);
    for (ChipScript* chip : chipHistory) chip->object().set_active(false);
    chipHistory.clear();
    RestartBetRefresh(false);
    CheckForChipValuesAvailability();
    RefreshSelector();
    currentState.Enter(ScreenOp::DismissResult, CurrentState::TABLE);
    TableShell::Current().ResultOut();
}

void GameController::ChangeCameraViewInRoulette() {
    if (!currentState.Accepts(ScreenOp::WheelView)) return;
    int others[3];
    int count = 0;
    for (int view = 0; view < 4; ++view)
        if (view != _iCameraViewInRoulette && count < 3) others[count++] = view;
    _iCameraViewInRoulette = others[world().random().range(0, count)];
    if (cameraAnimator) cameraAnimator->set_trigger(kCameraViewTriggers[_iCameraViewInRoulette]);
}

void GameController::InsufficientCoinsFunc(plat::Label* text) {
    if (!text) return;
    // A flash cut short gives its label back its own colour (the balance is gold, not white)
    // before the new one reads it.
    if (insufficientCoinRoutine) {
        stop_routine(insufficientCoinRoutine);
        insufficientCoinRoutine = {};
        if (flashLabel) flashLabel->set_color(flashRestColor);
    }
    flashLabel = text;
    flashRestColor = text->color;
    insufficientCoinRoutine = start_routine(InsufficientCoins(text));
}

plat::Routine GameController::InsufficientCoins(plat::Label* text) {
    const glm::vec4 startColor = text->color;
    for (int count = 0; count < kFlashSteps; ++count) {
        text->set_color(count % 2 == 0 ? kRed : startColor);
        co_await plat::WaitSeconds{kFlashStepSeconds};
    }
    text->set_color(startColor);
    insufficientCoinRoutine = {};
}

// ---------------------------------------------------------------- chips

void GameController::PlaceChip() {
    world().log().write(LogLine("current coin ", totalCoins).view());
    if (!currentSlot || !currentState.Accepts(ScreenOp::TableTouch)) return;
    const int64_t left = WrapSub(totalCoins, actualBet);
    if (left < currentChipValue) {
        InsufficientCoinsFunc(totalCountText);
        return;
    }
    if (left <= 0) return;

    plat::Object* chipObject = GetFreeChip(currentChipValue, true);
    ChipScript* chip = chipObject ? chipObject->get<ChipScript>() : nullptr;
    const bool isSlot = currentSlot->tag() == kSlotsTag;
    LayoutSlot* slot = isSlot ? currentSlot->get<LayoutSlot>() : nullptr;
    LayoutNumber* cell = isSlot ? nullptr : currentSlot->get<LayoutNumber>();
    std::vector<ChipScript*>* onArea = slot   ? &slot->chipsInSlot
                                       : cell ? &cell->chipsInSlot
                                              : nullptr;
    if (!chip || !onArea) return;

    // A full area keeps the chip taken above hidden, so it stays free.
    const size_t n = onArea->size();
    if (n >= static_cast<size_t>(kMaxChipsPerArea)) return;
    const float k = static_cast<float>(n);
    chipObject->set_position(currentSlot->position() +
                             glm::vec3(k * chipOffsetX, k * chipHeight, k * chipOffsetZ));
    onArea->push_back(chip);
    chip->layoutSlot = slot;
    chip->layoutnumber = cell;
    chip->betStep = 0;
    TableShell::Current().ChipClick();
    chipHistory.push_back(chip);
    chipObject->set_active(true);
    currentSlot = nullptr;
    RestartBetRefresh(true);
    CheckForChipValuesAvailability();
    RefreshSelector();
}

GameController::PlaceRefusal GameController::PlaceChips(const std::vector<ChipOrder>& orders) {
    if (!currentState.Accepts(ScreenOp::BetEdit)) return PlaceRefusal::NotNow;
    if (orders.empty()) return PlaceRefusal::NoChips;
    // Every check before the first chip: the set goes down whole or not at all.
    struct Area {
        plat::Object* object;
        std::vector<ChipScript*>* chips;
        size_t adding;
    };
    std::vector<Area> areas;
    int64_t total = 0;
    for (const ChipOrder& order : orders) {
        if (!order.area || order.value <= 0) return PlaceRefusal::NoChips;
        auto it = std::find_if(areas.begin(), areas.end(),
                               [&](const Area& a) { return a.object == order.area; });
        if (it == areas.end()) {
            std::vector<ChipScript*>* chips = nullptr;
            if (LayoutSlot* slot = order.area->get<LayoutSlot>())
                chips = &slot->chipsInSlot;
            else if (LayoutNumber* cell = order.area->get<LayoutNumber>())
                chips = &cell->chipsInSlot;
            if (!chips) return PlaceRefusal::NoChips;
            areas.push_back({order.area, chips, 0});
            it = areas.end() - 1;
        }
        ++it->adding;
        total = SatAdd(total, order.value);
    }
    if (WrapSub(totalCoins, actualBet) < total) return PlaceRefusal::Coins;
    for (const Area& a : areas)
        if (a.chips->size() + a.adding > static_cast<size_t>(kMaxChipsPerArea))
            return PlaceRefusal::AreaFull;

    if (StatsWindowShown()) TableShell::Current().StatsOff();
    const uint32_t step = ++lastBetStep == 0 ? ++lastBetStep : lastBetStep;
    for (const ChipOrder& order : orders) {
        // Without updating its mark the chip is a plain one, worth its own value.
        plat::Object* chipObject = GetFreeChip(order.value, false);
        ChipScript* chip = chipObject ? chipObject->get<ChipScript>() : nullptr;
        if (!chip) continue;
        LayoutSlot* slot = order.area->get<LayoutSlot>();
        LayoutNumber* cell = slot ? nullptr : order.area->get<LayoutNumber>();
        std::vector<ChipScript*>& onArea = slot ? slot->chipsInSlot : cell->chipsInSlot;
        const float k = static_cast<float>(onArea.size());
        chipObject->set_position(order.area->position() +
                                 glm::vec3(k * chipOffsetX, k * chipHeight, k * chipOffsetZ));
        onArea.push_back(chip);
        chip->layoutSlot = slot;
        chip->layoutnumber = cell;
        chip->betStep = step;
        chipHistory.push_back(chip);
        chipObject->set_active(true);
    }
    TableShell::Current().ChipClick();
    RestartBetRefresh(true);
    CheckForChipValuesAvailability();
    RefreshSelector();
    return PlaceRefusal::None;
}

plat::Object* GameController::GetFreeChip(int64_t value, bool updateValue) {
    plat::Object* free = nullptr;
    for (plat::Object* o : poolOfChips)
        if (o && !o->active_self()) {
            free = o;
            break;
        }
    if (!free) {
        if (!chipTemplate) return nullptr;
        free = &object().scene().instantiate_hidden(*chipTemplate, chipTemplate->parent());
        free->set_active(false);
        poolOfChips.push_back(free);
    }
    if (ChipScript* chip = free->get<ChipScript>()) {
        // A repeated bet restores the recorded value: an all-in mark left from the chip's
        // earlier use would otherwise stake the whole balance.
        chip->allInChip = updateValue ? isAllIn : false;
        chip->value = chip->allInChip ? WrapSub(totalCoins, actualBet) : value;
        if (chip->allInChip && allInChipMaterial && chip->chipRenderer) {
            // It carries the whole balance left, not its button's value: its face says so.
            chip->chipRenderer->set_material(allInChipMaterial);
        } else {
            for (size_t i = 0; i < chipValues.size(); ++i)
                if (chipValues[i] == value) {
                    SetChipFace(*chip, i);
                    break;
                }
        }
    }
    return free;
}

void GameController::SetChipFace(ChipScript& chip, size_t valueIndex) {
    if (chip.chipRenderer && valueIndex < chipValuesMaterial.size())
        chip.chipRenderer->set_material(chipValuesMaterial[valueIndex]);
}

// ---------------------------------------------------------------- bet editing

void GameController::RestartBetRefresh(bool changeTotalCoins) {
    stop_routine(refreshBetRoutine);
    refreshBetRoutine = start_routine(RefreshCurrentBet(changeTotalCoins));
}

void GameController::RefreshBet() {
    RestartBetRefresh(true);
}
void GameController::RefreshBetAfterInApp() {
    RestartBetRefresh(true);
}

plat::Routine GameController::RefreshCurrentBet(bool changeTotalCoins) {
    // The bet is what lies on the table. An all-in chip already carries the whole balance left;
    // counting the whole balance for any other chip would stake coins that no chip stands for
    // and that the payout never returns.
    int64_t total = 0;
    for (ChipScript* chip : chipHistory) total = WrapAdd(total, chip->value);
    const int64_t step = WrapSub(total, actualBet) / kBetTicks;
    if (!changeTotalCoins && TableShell::Current().LastWin() >= 0) changeTotalCoins = true;
    int64_t shown = actualBet;
    actualBet = total;
    co_await plat::WaitSeconds{kBetTickSeconds};
    for (int tick = 1;; ++tick) {
        shown = WrapAdd(shown, step);
        if (betCountText) betCountText->set_text(RebuildStringToShorterForm(shown));
        if (changeTotalCoins) RefreshTotalCoins();
        if (tick == kBetTicks) {
            if (betCountText) betCountText->set_text(RebuildStringToShorterForm(actualBet));
            RefreshTotalCoins();
            refreshBetRoutine = {};
            co_return;
        }
        co_await plat::WaitSeconds{kBetTickSeconds};
    }
}

void GameController::Undo() {
    TableShell::Current().ButtonClick();
    if (!currentState.Accepts(ScreenOp::BetEdit)) return;
    if (StatsWindowShown()) TableShell::Current().StatsOff();
    if (chipHistory.empty()) return;
    // The chips of one placement of several (a call bet, a doubled bet) go together.
    const uint32_t step = chipHistory.back()->betStep;
    do {
        chipHistory.back()->object().set_active(false);
        chipHistory.pop_back();
    } while (step != 0 && !chipHistory.empty() && chipHistory.back()->betStep == step);
    RestartBetRefresh(true);
    RefreshSelector();
    CheckForChipValuesAvailability();
}

void GameController::ResetBet(bool sound) {
    if (sound) TableShell::Current().ButtonClick();
    if (!currentState.Accepts(ScreenOp::BetEdit)) return;
    if (StatsWindowShown()) TableShell::Current().StatsOff();
    while (!chipHistory.empty()) {
        chipHistory.back()->object().set_active(false);
        chipHistory.pop_back();
    }
    RestartBetRefresh(true);
    RefreshSelector();
    CheckForChipValuesAvailability();
}

void GameController::RepeatBet() {
    TableShell::Current().ButtonClick();
    if (!currentState.Accepts(ScreenOp::BetEdit)) return;
    ResetBet(false);
    if (lastTable != currentTable) return;
    if (totalCoins < lastBet) {
        InsufficientCoinsFunc(totalCountText);
        return;
    }
    if (StatsWindowShown()) TableShell::Current().StatsOff();
    for (const ChipData& record : lastChipHistory) {
        plat::Object* chipObject = GetFreeChip(record.value, false);
        ChipScript* chip = chipObject ? chipObject->get<ChipScript>() : nullptr;
        if (!chip) continue;
        chipObject->set_position(record.pos);
        chip->layoutnumber = record.layoutnumber;
        chip->layoutSlot = record.layoutSlot;
        chip->betStep = 0;
        if (record.layoutnumber) record.layoutnumber->chipsInSlot.push_back(chip);
        if (record.layoutSlot) record.layoutSlot->chipsInSlot.push_back(chip);
        chipObject->set_active(true);
        chipHistory.push_back(chip);
    }
    // The bet label counts up from nothing to the restored chips.
    actualBet = 0;
    RestartBetRefresh(true);
    RefreshSelector();
    CheckForChipValuesAvailability();
}

// ---------------------------------------------------------------- chip selection

void GameController::SetChipValue(int32_t value) {
    TableShell::Current().ButtonClick();
    // A chip button acts on the table and in the chip selection only: anywhere else (a spin, a
    // result) it would put the table back under a running round.
    if (!currentState.Accepts(ScreenOp::ChipChoice)) return;
    SelectChipValue(value);
    if (currentState == CurrentState::CHIP_SELECT) CloseChipSelection();
}

void GameController::SelectChipValue(int32_t value) {
    if (totalCoins < value) return;
    currentChipValue = value;
    isAllIn = false;
    RefreshSelector();
    CheckForChipValuesAvailability();
}

void GameController::SetChipAllIn(int32_t value) {
    TableShell::Current().ButtonClick();
    if (!currentState.Accepts(ScreenOp::ChipChoice)) return;
    currentChipValue = value;
    isAllIn = true;
    RefreshSelector();
}

void GameController::RefreshSelector() {
    // Step down one entry at a time (each step runs this again) until the value fits in what
    // is left, or reaches the smallest chip. The step-down follows the balance, wherever that
    // changes (a settled round, a prize, a purchase): it leaves the screen as it is.
    const int64_t left = WrapSub(totalCoins, actualBet);
    if (currentChipValue != kSmallestChip && left < currentChipValue) {
        auto it = std::find(chipValues.begin(), chipValues.end(), currentChipValue);
        if (it != chipValues.end() && it != chipValues.begin()) {
            TableShell::Current().ButtonClick();
            SelectChipValue(*(it - 1));
        }
    }

    for (plat::Object* marker : chipSelectors)
        if (marker) marker->set_active(false);
    int position = kOtherValueSelector;
    for (int k = 0; k < kChipsPerSet && position == kOtherValueSelector; ++k)
        for (int set = 0; set < kChipSets; ++set) {
            const size_t i = static_cast<size_t>(set * kChipsPerSet + k);
            if (i < chipValues.size() && chipValues[i] == currentChipValue) {
                position = k;
                break;
            }
        }
    if (!isAllIn && static_cast<size_t>(position) < chipSelectors.size() && chipSelectors[position])
        chipSelectors[position]->set_active(true);
    if (allInSelector) allInSelector->set_active(isAllIn);
    SelectCurrentChipSet();
}

void GameController::SelectCurrentChipSet() {
    int set = 3;
    for (int s = 0; s < 3; ++s)
        if (currentChipValue <= kChipSetCeilings[s]) {
            set = s;
            break;
        }
    if (chipLineSelector)
        chipLineSelector->set_anchored_position(glm::vec2(kChipLineX, kChipLineY[set]));
    for (size_t i = 0; i < chipSets.size(); ++i)
        if (chipSets[i]) chipSets[i]->set_active(static_cast<int>(i) == set);
}

void GameController::RefreshCasinoCoins() {
    TableShell::Current().RefreshCasinoCoins();
}

void GameController::SaveAll() {
    // Without a shell (a table on its own) the balance is all there is to keep.
    if (TableShell::Present()) {
        TableShell::Current().SaveProgress();
    } else {
        SaveProgress();
        world().prefs().flush();
    }
}

void GameController::CheckForChipValuesAvailability() {
    const int64_t left = WrapSub(totalCoins, actualBet);
    for (size_t i = 0; i < chipValues.size(); ++i)
        if (i < chipButtons.size() && chipButtons[i])
            chipButtons[i]->set_color(left >= chipValues[i] ? kWhite : kUnaffordable);
    for (size_t i = 0; i < chipButtonsInSmallScreen.size(); ++i)
        if (i < chipValues.size() && chipButtonsInSmallScreen[i])
            chipButtonsInSmallScreen[i]->set_color(left >= chipValues[i] ? kWhite : kUnaffordable);
}

void GameController::OpenChipSelection() {
    if (!currentState.Enter(ScreenOp::OpenChipSelect, CurrentState::CHIP_SELECT)) return;
    if (chipSelectionScreen) chipSelectionScreen->set_active(true);
    for (size_t i = 0; i < chipSelectorsInSmallScreen.size(); ++i)
        if (chipSelectorsInSmallScreen[i])
            chipSelectorsInSmallScreen[i]->set_active(i < chipValues.size() &&
                                                      chipValues[i] == currentChipValue);
    CheckForChipValuesAvailability();
}

void GameController::CloseChipSelection() {
    if (!currentState.Enter(ScreenOp::CloseChipSelect, CurrentState::TABLE)) return;
    if (chipSelectionScreen) chipSelectionScreen->set_active(false);
}

// ---------------------------------------------------------------- coin texts

std::string GameController::RebuildStringNumber(std::string_view decimal) {
    return table::GroupedCoinText(decimal);
}

std::string GameController::RebuildStringToShorterForm(int64_t amount) {
    return table::ShortCoinText(amount);
}
