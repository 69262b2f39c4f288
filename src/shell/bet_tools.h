#pragma once
// BetTools: the racetrack and the bet tools beside UNDO / CLEAR / REPEAT.
//
// The racetrack is the wheel's 37 numbers on an oval, shown in TABLE from its button (or a key)
// and hidden in every other state. A tap on a number places a neighbour bet (the number and
// `neighbourWidth` neighbours each side, one chip of the selected value each, straight up); a
// tap on a sector places its French call bet with the chip value as the unit. DOUBLE doubles
// every chip on the table, REBET & SPIN repeats the last round's bet and spins, and five
// favourite slots keep a bet between runs.
//
// Every chip goes through the round controller's own placement (GameController::PlaceChips):
// plain chips on the layout's own areas, all of a bet or none, one step of undo. A refused bet
// plays the refusal sound, flashes the label that tells why and shows the reason for a moment.
// Nothing here writes the balance or the screen state; every operation asks the state first.
//
// While a mouse or a finger rests on a racetrack number or sector, the numbers it covers light
// on the layout (the felt's own areas light under a mouse through the round controller).

#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"
#include "table/call_bets.h"

namespace plat {
class Label;
class Object;
}  // namespace plat
class GameController;

class BetTools : public plat::Cloneable<BetTools, plat::Behaviour> {
  public:
    // Stored keys: the neighbours each side of a neighbour bet, and favourite slot i
    // ("Favourite0" ... "Favourite4"), each "area:coins,area:coins,..." in placement order.
    static constexpr const char* kNeighbourWidthKey = "NeighbourWidth";
    static constexpr const char* kFavouriteKeyPrefix = "Favourite";
    static constexpr int kFavourites = 5;
    // Seconds a refusal's reason stays on the screen.
    static constexpr double kNoticeSeconds = 2.0;
    // What the player is told.
    static constexpr const char* kNotEnoughCoins = "NOT ENOUGH COINS FOR THE WHOLE BET";
    static constexpr const char* kAreaFull = "AN AREA HOLDS AT MOST 21 CHIPS";
    static constexpr const char* kNothingToDouble = "NO BET ON THE TABLE";
    static constexpr const char* kNothingToRepeat = "NO BET TO REPEAT";
    static constexpr const char* kFavouriteEmpty = "THIS FAVOURITE IS EMPTY";
    static constexpr const char* kFavouriteSaved = "FAVOURITE SAVED";

    // --- set by the scene ---
    GameController* game = nullptr;
    std::function<void()> spin;                   // the spin button's own handler
    plat::Object* racetrack = nullptr;            // the racetrack panel
    std::vector<plat::Object*> trackNumbers;      // Track0..Track36, entry n = number n
    std::vector<plat::Object*> callBetSectors;    // one per table::kCallBets entry
    std::vector<plat::Object*> widthMarkers;      // entry w-1 marks NeighbourWidth(w)
    std::vector<plat::Label*> favouriteCaptions;  // one per favourite slot
    plat::Label* notice = nullptr;  // a refusal's reason, for a moment; its parent is its box

    // --- state ---
    int neighbourWidth = table::kDefaultNeighbourWidth;
    bool racetrackOpen = false;
    // The favourite slots: empty, or the chips of the bet saved there.
    struct SavedChip {
        std::string area;
        int64_t value = 0;
    };
    std::array<std::vector<SavedChip>, kFavourites> favourites;

    void awake() override;
    void update() override;

    // --- the racetrack ---
    void ToggleRacetrack();
    bool RacetrackShown() const;
    void SetNeighbourWidth(int width);
    void PlaceNeighbourBet(int number);
    void PlaceCallBet(table::CallBet bet);
    // --- the bet tools ---
    void DoubleBet();
    void RebetSpin();
    void SaveFavourite(int slot);
    void PlaceFavourite(int slot);
    void DeleteFavourite(int slot);

    // A favourite's stored form, and back (nullopt for a damaged text: unknown area, bad coins).
    static std::string FavouriteText(const std::vector<SavedChip>& chips);
    static std::optional<std::vector<SavedChip>> ParseFavourite(const std::string& text);

  private:
    // Places the chips on their named areas as one bet; tells the player when refused.
    bool PlaceNamed(const std::vector<SavedChip>& chips);
    void Refuse(const char* reason, bool coins);
    void ShowNotice(const char* text, bool refusal);
    plat::Object* NoticeBox() const;
    plat::Routine HideNoticeLater(double seconds);
    plat::Object* AreaObject(const std::string& name) const;
    void RefreshWidthMarkers();
    void RefreshFavourite(int slot);
    void Hover();
    // The numbers the racetrack element (or its child) `o` covers; empty when it is none.
    std::vector<int> CoveredBy(const plat::Object* o) const;
    void LightNumbers(const std::vector<int>& numbers);
    void PutOutNumbers();

    plat::RoutineHandle noticeRoutine;
    glm::vec2 lastPointer{-1.0f};
    const plat::Object* hovered = nullptr;  // what the lit numbers stand for, or null
    std::vector<plat::Object*> litMarkers;  // the markers it lit, to put out again
};
