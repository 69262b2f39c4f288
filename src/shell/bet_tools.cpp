/*
 * Turns racetrack taps, favourites and the double and rebet buttons into chip orders for the round
 * controller, and keeps the favourites and neighbour width in the preferences. Neighbour, call and
 * favourite bets become lists of area names and coins, which PlaceNamed resolves to layout objects
 * and places in one call. DoubleBet builds its orders straight from the chips on the table, and
 * RebetSpin relies on the controller's own repeat. Refusals meet in Refuse, which drives the timed
 * notice. Each frame, update matches the panel to the screen state and lets Hover light the
 * covered numbers.
 */
#include "shell/bet_tools.h"

#include <algorithm>
#include <charconv>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "shell/audio_controller.h"
#include "table/bet_areas.h"
#include "table/coin_math.h"
#include "table/coin_text.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace {

std::string FavouriteKey(int slot) {
    return std::string(BetTools::kFavouriteKeyPrefix) + std::to_string(slot);
}

// The notice's ink: a refusal in the colour of a loss, anything else in gold.
constexpr glm::vec4 kRefusalInk{1.0f, 0.45f, 0.40f, 1.0f};
constexpr glm::vec4 kNoticeInk{0.96f, 0.80f, 0.42f, 1.0f};

// Guards the favourites array against a slot outside 0 to 4 before it is indexed.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < BetTools::kFavourites;
}

}  // namespace

// Restores what earlier runs stored. A width outside the allowed range falls back to the default,
// and a favourite that fails to parse leaves only its own slot empty. The markers and captions are
// refreshed after the loading because they show its result.
void BetTools::awake() {
    plat::Prefs& prefs = world().prefs();
    const int32_t width = prefs.get_int(kNeighbourWidthKey, table::kDefaultNeighbourWidth);
    neighbourWidth = width >= table::kMinNeighbourWidth && width <= table::kMaxNeighbourWidth
                         ? width
                         : table::kDefaultNeighbourWidth;
    for (int i = 0; i < kFavourites; ++i) {
        const std::string key = FavouriteKey(i);
        if (!prefs.has(key)) continue;
        auto chips = ParseFavourite(prefs.get_string(key, ""));
        if (!chips) {
            world().log().write("stored " + key + " is malformed; the slot stays empty");
            continue;
        }
        favourites[static_cast<size_t>(i)] = std::move(*chips);
    }
    RefreshWidthMarkers();
    for (int i = 0; i < kFavourites; ++i) RefreshFavourite(i);
    if (racetrack) racetrack->set_active(false);
    if (plat::Object* box = NoticeBox()) box->set_active(false);
}

void BetTools::update() {
    // racetrackOpen keeps the player's wish while the panel itself follows the state, so a panel
    // open before a spin returns with TABLE without another press.
    if (!game) return;
    // The racetrack belongs to the table: it goes with every other state and comes back with it.
    const bool show = racetrackOpen && game->currentState == CurrentState::TABLE;
    if (racetrack && racetrack->active_self() != show) racetrack->set_active(show);
    plat::Object* box = NoticeBox();
    if (box && game->currentState != CurrentState::TABLE && box->active_self())
        box->set_active(false);
    Hover();
}

// ---------------------------------------------------------------- the racetrack

bool BetTools::RacetrackShown() const {
    return racetrack && racetrack->active_in_hierarchy();
}

// The click sounds before the state is asked, so a press is heard even when the toggle is refused.
// Closing puts the lit numbers out at once instead of waiting for the next Hover.
void BetTools::ToggleRacetrack() {
    if (AudioController* audio = world().service<AudioController>()) audio->PlayButtonClick();
    if (!game || !game->currentState.Accepts(ScreenOp::BetEdit)) return;
    racetrackOpen = !racetrackOpen;
    if (racetrack) racetrack->set_active(racetrackOpen);
    if (!racetrackOpen) {
        PutOutNumbers();
        hovered = nullptr;
    }
}

// Only a width within the allowed range is taken, and it is flushed immediately so that it
// outlasts the session.
void BetTools::SetNeighbourWidth(int width) {
    if (AudioController* audio = world().service<AudioController>()) audio->PlayButtonClick();
    if (!game || !game->currentState.Accepts(ScreenOp::BetEdit)) return;
    if (width < table::kMinNeighbourWidth || width > table::kMaxNeighbourWidth) return;
    neighbourWidth = width;
    world().prefs().set_int(kNeighbourWidthKey, width);
    world().prefs().flush();
    RefreshWidthMarkers();
    hovered = nullptr;  // a number under the pointer lights its new width
}

// One chip of the selected value goes on each covered number. With width 2 and a chip of 100, that
// is the number and two on each side: five chips, 500 coins. The state is checked later, in
// PlaceNamed.
void BetTools::PlaceNeighbourBet(int number) {
    if (!game) return;
    std::vector<SavedChip> chips;
    for (int n : table::NeighbourNumbers(number, neighbourWidth))
        chips.push_back({"Number" + std::to_string(n), game->currentChipValue});
    PlaceNamed(chips);
}

// Area and coins both come from CallBetStakes, so a chip here may be worth something other than
// the selected value.
void BetTools::PlaceCallBet(table::CallBet bet) {
    if (!game) return;
    std::vector<SavedChip> chips;
    for (const table::AreaStake& s : table::CallBetStakes(bet, game->currentChipValue))
        chips.push_back({s.area, s.coins});
    PlaceNamed(chips);
}

// ---------------------------------------------------------------- the bet tools

void BetTools::DoubleBet() {
    if (!game || !game->currentState.Accepts(ScreenOp::BetEdit)) return;
    std::vector<GameController::ChipOrder> orders;
    for (ChipScript* chip : game->chipHistory) {
        // A chip lies either on a layout slot or on a number; one that has neither gives no order.
        plat::Object* area = chip->layoutSlot     ? &chip->layoutSlot->object()
                             : chip->layoutnumber ? &chip->layoutnumber->object()
                                                  : nullptr;
        if (area) orders.push_back({area, chip->value});
    }
    if (orders.empty()) {
        Refuse(kNothingToDouble, false);
        return;
    }
    // The whole list goes in one call, which makes the doubling all or nothing and a single step
    // of undo. Refusals other than these two pass without a message.
    switch (game->PlaceChips(orders)) {
        case GameController::PlaceRefusal::Coins:
            Refuse(kNotEnoughCoins, true);
            break;
        case GameController::PlaceRefusal::AreaFull:
            Refuse(kAreaFull, false);
            break;
        default:
            break;
    }
}

void BetTools::RebetSpin() {
    if (!game || !game->currentState.Accepts(ScreenOp::BetEdit) ||
        !game->currentState.Accepts(ScreenOp::Spin))
        return;
    // Checked before the table is cleared: a refused rebet leaves the bet the player has.
    if (game->lastChipHistory.empty() || game->lastTable != game->currentTable) {
        Refuse(kNothingToRepeat, false);
        return;
    }
    // A balance equal to the last bet is enough: 500 coins cover a last bet of 500.
    if (game->totalCoins < game->lastBet) {
        Refuse(kNotEnoughCoins, true);
        return;
    }
    game->RepeatBet();
    // The chip count tells whether the repeat went through in full. If the last round had four
    // chips and only three came back, nothing is spun.
    if (game->chipHistory.size() != game->lastChipHistory.size()) return;
    if (spin) spin();
}

// Stores area names instead of object pointers, because only names still mean something in a later
// run. An empty table is refused, so it cannot overwrite a saved slot.
void BetTools::SaveFavourite(int slot) {
    if (AudioController* audio = world().service<AudioController>()) audio->PlayButtonClick();
    if (!game || !ValidSlot(slot) || !game->currentState.Accepts(ScreenOp::BetEdit)) return;
    std::vector<SavedChip> chips;
    for (ChipScript* chip : game->chipHistory) {
        const plat::Object* area = chip->layoutSlot     ? &chip->layoutSlot->object()
                                   : chip->layoutnumber ? &chip->layoutnumber->object()
                                                        : nullptr;
        if (area) chips.push_back({area->name(), chip->value});
    }
    if (chips.empty()) {
        Refuse(kNothingToDouble, false);
        return;
    }
    favourites[static_cast<size_t>(slot)] = std::move(chips);
    // The text is built from the slot, since `chips` has just been moved into it.
    world().prefs().set_string(FavouriteKey(slot), FavouriteText(favourites[slot]));
    world().prefs().flush();
    RefreshFavourite(slot);
    ShowNotice(kFavouriteSaved, false);
}

void BetTools::PlaceFavourite(int slot) {
    if (!game || !ValidSlot(slot) || !game->currentState.Accepts(ScreenOp::BetEdit)) return;
    if (favourites[static_cast<size_t>(slot)].empty()) {
        Refuse(kFavouriteEmpty, false);
        return;
    }
    PlaceNamed(favourites[static_cast<size_t>(slot)]);
}

// Removes the key altogether. An empty text left in its place would be reported as malformed at
// the next awake, because ParseFavourite rejects a text without chips.
void BetTools::DeleteFavourite(int slot) {
    if (AudioController* audio = world().service<AudioController>()) audio->PlayButtonClick();
    if (!game || !ValidSlot(slot) || !game->currentState.Accepts(ScreenOp::BetEdit)) return;
    favourites[static_cast<size_t>(slot)].clear();
    world().prefs().remove(FavouriteKey(slot));
    world().prefs().flush();
    RefreshFavourite(slot);
}

// ---------------------------------------------------------------- stored form

std::string BetTools::FavouriteText(const std::vector<SavedChip>& chips) {
    std::string text;
    for (const SavedChip& c : chips) {
        if (!text.empty()) text += ',';
        text += c.area + ':' + std::to_string(c.value);
    }
    return text;
}

// Accepts a text only as a whole: one bad item rejects all of it, so part of a saved bet is never
// offered as the bet.
std::optional<std::vector<BetTools::SavedChip>> BetTools::ParseFavourite(const std::string& text) {
    std::vector<SavedChip> chips;
    // A trailing comma is a chip cut off.
    if (!text.empty() && text.back() == ',') return std::nullopt;
    size_t at = 0;
    // In "Number7:100,Number8:50" the first comma is at 11, so the item is "Number7:100" with its
    // colon at 7; `at` then moves to 12. For the last item `end` is the text's size, which ends
    // the loop.
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string_view item(text.data() + at, end - at);
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::string_view area = item.substr(0, colon);
        const std::string_view coins = item.substr(colon + 1);
        int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(coins.data(), coins.data() + coins.size(), value);
        // from_chars stops quietly at the first character that is no digit, so the end pointer is
        // compared too: "100x" fails there. A number too large for int64_t fails through ec, and
        // zero or negative coins are rejected as well.
        if (ec != std::errc() || ptr != coins.data() + coins.size() || value <= 0 ||
            table::AreaIndex(area) < 0)
            return std::nullopt;
        chips.push_back({std::string(area), value});
        at = end + 1;
    }
    if (chips.empty()) return std::nullopt;
    return chips;
}

// ---------------------------------------------------------------- placing

bool BetTools::PlaceNamed(const std::vector<SavedChip>& chips) {
    if (!game || !game->currentState.Accepts(ScreenOp::BetEdit)) return false;
    std::vector<GameController::ChipOrder> orders;
    for (const SavedChip& c : chips) {
        plat::Object* area = AreaObject(c.area);
        if (!area) {
            world().log().write("no bet area named " + c.area);
            return false;
        }
        orders.push_back({area, c.value});
    }
    switch (game->PlaceChips(orders)) {
        case GameController::PlaceRefusal::None:
            return true;
        case GameController::PlaceRefusal::Coins:
            Refuse(kNotEnoughCoins, true);
            return false;
        case GameController::PlaceRefusal::AreaFull:
            Refuse(kAreaFull, false);
            return false;
        default:
            return false;
    }
}

// Names starting with "Number" are looked up by index in layoutNumbers, all others by object name
// among the layout slots. Returns null when neither finds an object.
plat::Object* BetTools::AreaObject(const std::string& name) const {
    if (!game) return nullptr;
    if (name.rfind("Number", 0) == 0) {
        const int i = table::AreaIndex(name);
        if (i >= 0 && static_cast<size_t>(i) < game->layoutNumbers.size() &&
            game->layoutNumbers[static_cast<size_t>(i)])
            return &game->layoutNumbers[static_cast<size_t>(i)]->object();
        return nullptr;
    }
    for (LayoutSlot* slot : game->slotsInLayout)
        if (slot && slot->object().name() == name) return &slot->object();
    return nullptr;
}

// `coins` chooses the label to flash: the total when the balance falls short, the bet count for
// other refusals.
void BetTools::Refuse(const char* reason, bool coins) {
    if (AudioController* audio = world().service<AudioController>()) audio->PlayInsufficient();
    if (game) game->InsufficientCoinsFunc(coins ? game->totalCountText : game->betCountText);
    world().log().write(std::string("bet refused: ") + reason);
    ShowNotice(reason, true);
}

// The label's parent is what gets shown and hidden, so the frame disappears together with the
// text. Null when no notice label is set.
plat::Object* BetTools::NoticeBox() const {
    return notice ? notice->object().parent() : nullptr;
}

void BetTools::ShowNotice(const char* text, bool refusal) {
    plat::Object* box = NoticeBox();
    if (!box) return;
    notice->set_text(text);
    notice->set_color(refusal ? kRefusalInk : kNoticeInk);
    box->set_active(true);
    // The earlier timer must go first. With a notice at 0 s and another at 1.5 s, the old timer
    // would hide the new text at 2 s; restarted, it stays until 3.5 s.
    stop_routine(noticeRoutine);
    noticeRoutine = start_routine(HideNoticeLater(kNoticeSeconds));
}

plat::Routine BetTools::HideNoticeLater(double seconds) {
    co_await plat::WaitSeconds{seconds};
    if (plat::Object* box = NoticeBox()) box->set_active(false);
    noticeRoutine = {};
}

// Entry 0 stands for width 1, so width 3 lights entry 2 and turns the others off.
void BetTools::RefreshWidthMarkers() {
    for (size_t i = 0; i < widthMarkers.size(); ++i)
        if (widthMarkers[i]) widthMarkers[i]->set_active(static_cast<int>(i) + 1 == neighbourWidth);
}

void BetTools::RefreshFavourite(int slot) {
    if (static_cast<size_t>(slot) >= favouriteCaptions.size()) return;
    plat::Label* caption = favouriteCaptions[static_cast<size_t>(slot)];
    if (!caption) return;
    const auto& chips = favourites[static_cast<size_t>(slot)];
    if (chips.empty()) {
        caption->set_text(std::to_string(slot + 1) + "   EMPTY");
        return;
    }
    int64_t total = 0;
    // Added through SatAdd instead of a plain +, since each stored value may be anything up to the
    // int64_t limit.
    for (const SavedChip& c : chips) total = SatAdd(total, c.value);
    caption->set_text(std::to_string(slot + 1) + "   " + table::ShortCoinText(total));
}

// ---------------------------------------------------------------- hover

std::vector<int> BetTools::CoveredBy(const plat::Object* o) const {
    for (; o; o = o->parent()) {
        for (size_t n = 0; n < trackNumbers.size(); ++n)
            if (trackNumbers[n] == o)
                return table::NeighbourNumbers(static_cast<int>(n), neighbourWidth);
        for (size_t k = 0; k < callBetSectors.size() && k < table::kCallBets.size(); ++k)
            if (callBetSectors[k] == o) return table::CallBetNumbers(table::kCallBets[k]);
        if (o == racetrack) return {};
    }
    return {};
}

// Records each marker it switches on; litMarkers therefore holds exactly what PutOutNumbers may
// switch off again.
void BetTools::LightNumbers(const std::vector<int>& numbers) {
    for (int n : numbers)
        if (n >= 0 && static_cast<size_t>(n) < game->layoutNumbers.size() &&
            game->layoutNumbers[static_cast<size_t>(n)])
            // Only what was dark: a marker already lit (the last winning number's) stays lit.
            if (plat::Object* marker = game->layoutNumbers[static_cast<size_t>(n)]->highLight;
                marker && !marker->active_self()) {
                marker->set_active(true);
                litMarkers.push_back(marker);
            }
}

void BetTools::PutOutNumbers() {
    for (plat::Object* marker : litMarkers) marker->set_active(false);
    litMarkers.clear();
}

void BetTools::Hover() {
    const plat::Input& input = world().input();
    const glm::vec2 p = input.pointer_position();
    const bool moved = p != lastPointer;
    lastPointer = p;
    // The felt's own areas light under a mouse through the round controller; here only what the
    // racetrack's numbers and sectors cover, under a mouse or a finger resting on them.
    if (!RacetrackShown() || game->currentState != CurrentState::TABLE ||
        !game->currentState.Accepts(ScreenOp::TableTouch)) {
        PutOutNumbers();
        hovered = nullptr;
        return;
    }
    // A resting mouse needs no new hit test. A finger pressed down without moving does, because it
    // may have just landed there.
    if (!moved && !input.pointer_down()) return;
    const plat::Object* over = nullptr;
    std::vector<int> numbers;
    if (plat::Graphic* g = world().ui().hit_test(p)) {
        numbers = CoveredBy(&g->object());
        if (!numbers.empty()) over = &g->object();
    }
    if (over == hovered) return;
    hovered = over;
    // The old markers go out before the new ones are lit. In the other order, a number covered by
    // both would be skipped as already lit and then put out with the old set.
    PutOutNumbers();
    if (over) LightNumbers(numbers);
}
