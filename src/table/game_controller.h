#pragma once
// GameController: the round controller of the game scene.
//
// It owns the balance (`totalCoins`), the bet on the table (`actualBet`), the chips and their
// pool, the chip selection and the screen state (`currentState`). Per frame it reads the
// pointer: on the table a touch lights the bet area under the finger and lifting the finger
// places a chip there; during a spin a touch switches the wheel view; on the final result a
// touch clears the table. `Spin` computes the whole spin at the throw (SimulateSpin), saves the
// round with its number, and the ball plays the spin back; at the recorded step it calls
// `WinningNumber`, which pays the layout, settles the balance in one step and runs the result
// routine (3 s, then the table view, 3 s, then the result popup). A start that finds a round
// saved and never settled puts its bet back on the table and settles it with its number.
//
// The balance label always shows what is left to bet (`totalCoins` - `actualBet`): chips are
// not taken from the balance when placed, only when the round is settled.
//
// One per game scene; `Instance()` answers for the world of the calling thread. Fields are set
// by the scene (references) or take the defaults below.

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"
#include "table/balance.h"
#include "table/bet_areas.h"
#include "table/chip_kinds.h"
#include "table/chip_script.h"
#include "table/current_state.h"
#include "table/round_in_play.h"
#include "table/screen_state.h"
#include "table/table_shell.h"
#include "table/wheel/spin_recording.h"

namespace plat {
class Animator;
class Camera;
class Image;
class Label;
class Material;
class Object;
class RectTransform;
}  // namespace plat
class BallController;
class SpinPlayback;

// The value the all-in button passes to SetChipAllIn: 10 is never stepped down.
inline constexpr int32_t kAllInButtonValue = 10;

class GameController : public plat::Cloneable<GameController, plat::Behaviour>,
                       public RoundTable,
                       public BalanceViews {
  public:
    // Camera keys fired on `cameraAnimator`.
    static constexpr const char* kToRoulette = "ToRoulette";
    static constexpr const char* kToGame = "ToGame";
    // Stored balance, and its value for a new player.
    static constexpr const char* kTotalCoinsKey = "TotalCoins";
    static constexpr const char* kTotalCoinsDefault = "5000";
    // The pool's size at wake; it grows by one whenever no chip is free.
    static constexpr int kInitialPoolSize = 20;
    // A placement is refused once an area holds this many chips.
    static constexpr int kMaxChipsPerArea = 21;
    // Seconds between two ticks of the bet count, and the count of ticks.
    static constexpr double kBetTickSeconds = 0.1;
    static constexpr int kBetTicks = 5;
    // Seconds from the winning number to the table view, and from there to the result popup.
    static constexpr double kResultDelaySeconds = 3.0;

    GameController() = default;
    GameController(const GameController&) = default;
    ~GameController() override;

    // The instance of the calling thread's world, registered at wake; null before.
    static GameController* Instance();

    // --- scene references and state, in the order the design lists them ---
    plat::Camera* gameCamera = nullptr;         // touches are ray-cast through it
    plat::Animator* cameraAnimator = nullptr;   // camera rig: "ToGame", "ToRoulette", ...
    plat::Object* ballPositionPivot = nullptr;  // its first child is the ball's launch point
    BallController* ballController = nullptr;
    std::vector<ChipScript*> chipHistory;   // chips on the table, placement order
    std::vector<ChipData> lastChipHistory;  // chips of the bet last spun
    plat::Object* chipSelectionScreen = nullptr;
    plat::RectTransform* chipLineSelector = nullptr;  // beside the row of the shown chip set
    std::vector<plat::Object*> chipSelectors;         // 0-3: place in the set; 4: other value
    std::vector<plat::Object*> chipSelectorsInSmallScreen;
    // Marks the all-in button while all-in mode is on (the chip markers then mark nothing: the
    // chip placed stakes the whole balance left, whatever value it shows).
    plat::Object* allInSelector = nullptr;
    std::vector<plat::Image*> chipButtons;  // one per entry of chipValues
    std::vector<plat::Image*> chipButtonsInSmallScreen;
    std::vector<plat::Object*> chipSets;  // the four panels of chip buttons
    std::vector<int32_t> chipValues = std::vector<int32_t>(17, 0);
    int32_t currentChipValue = 10;
    bool isAllIn = false;
    plat::Label* betCountText = nullptr;    // the bet total, short form
    plat::Label* totalCountText = nullptr;  // the balance left, short form
    Balance totalCoins;                     // the balance, in coins; its one owner
    int64_t actualBet = 0;                  // the bet on the table, in coins
    int64_t lastBet = 0;                    // actualBet at the last spin
    int32_t lastTable = 0;                  // currentTable at the last spin
    int32_t currentTable = 0;               // set by the scene, never changed by code
    plat::Object* chipTemplate = nullptr;   // each copy carries a ChipScript
    std::vector<std::shared_ptr<plat::Material>> chipValuesMaterial;  // face per chipValues entry
    std::shared_ptr<plat::Material> allInChipMaterial;  // the face of a chip placed with ALL IN
    std::vector<LayoutNumber*> layoutNumbers;           // entry n: the cell of number n
    std::vector<plat::Object*> poolOfChips;             // every chip made; hidden ones are free
    std::vector<LayoutSlot*> slotsInLayout;             // every slot; each adds itself at start
    std::vector<plat::Object*> highLights;              // every marker a touch can light
    ScreenState currentState;             // the screen in front; changed only through its table
    plat::Object* currentSlot = nullptr;  // the bet area chosen by the finger
    float chipHeight = 0.0f;              // stacking steps between chips, world units
    float chipOffsetX = 0.0f;
    float chipOffsetZ = 0.0f;
    plat::RoutineHandle refreshBetRoutine;
    plat::RoutineHandle insufficientCoinRoutine;  // the running warning flash, or none
    plat::Label* flashLabel = nullptr;            // the label it flashes
    glm::vec4 flashRestColor{1.0f};               // that label's own colour, restored after
    int32_t _iCameraViewInRoulette = 0;           // wheel view 0-3
    bool canTouch = false;                        // the present touch began on the table screen
    uint32_t lastBetStep = 0;                     // the last placement of several chips

    // The ball on the screen, which plays each computed spin back; none: no wheel.
    SpinPlayback* ballPlayback = nullptr;
    // How a spin is computed: the ball stays in the physics past the number for as long as the
    // wheel is in view, so it comes to rest in its pocket as it would.
    SpinOptions spinOptions = [] {
        SpinOptions o;
        o.tailSeconds = kResultDelaySeconds;
        return o;
    }();
    // The round launched and not yet settled, as it is saved; none between rounds.
    std::optional<RoundInPlay> roundInPlay;

    // --- RoundTable ---
    ScreenState& Screen() override { return currentState; }
    int64_t TotalCoins() const override { return totalCoins; }
    int64_t BetOnTable() const override { return actualBet; }
    Balance& Coins() override { return totalCoins; }
    plat::Animator* CameraAnimator() override { return cameraAnimator; }

    // --- engine hooks ---
    void awake() override;
    void start() override;
    void update() override;
    void on_quit() override;

    // --- the round ---
    // Settles the round for the winning pocket (0-36).
    void WinningNumber(int32_t number);
    // The ball has come to rest in `number`: settles the round in play with its saved number,
    // unless it is settled already (one number per launch).
    void BallSettled(int32_t number);
    // Clears the table after the result: chips back to the pool, bet counted down to 0.
    void ResetTableAfterWinning();
    // Picks one of the three other wheel views at random.
    void ChangeCameraViewInRoulette();
    // Starts a spin when the state is TABLE (no bet needed). The spin is computed at once, and
    // the round is committed with its number: the saved balance is the balance less the bet, and
    // beside it the stake, the bet and the number, from the launch until the round is settled.
    // A round cut short by a quit or a kill is settled at the next start, with that number.
    void Spin() override;
    // The wheel as it stands now, for the next throw.
    ThrowState CaptureThrow();
    void HideHighLights();
    // totalCountText <- short form of totalCoins - actualBet.
    void RefreshTotalCoins() override;
    // "TotalCoins" <-> totalCoins, and the round in play under RoundInPlay::kKey (the save does
    // not flush; the shell's save does). A round found at load has its stake back in
    // totalCoins, on the table, until it is settled.
    void LoadProgress();
    void SaveProgress() override;
    // Flashes the label red five times in one second; it ends in the label's own colour.
    void InsufficientCoinsFunc(plat::Label* text);
    plat::Routine WinningRoutine(int64_t bet, int64_t win);
    // Settles the round found at load: its chips go back on the table at once; once the table
    // is in front with the privacy notice answered, the wheel comes into view with the ball in
    // the saved pocket, and the round is settled and shown as a played one.
    plat::Routine ResumeRound();
    plat::Routine InsufficientCoins(plat::Label* text);

    // --- chips ---
    // Places a chip of currentChipValue on currentSlot, if the balance left allows it.
    void PlaceChip();
    // A free chip from the pool (the pool grows by one when none is free), valued and faced,
    // still hidden. With updateValue its all-in mark follows isAllIn; without it (a repeated
    // bet) the mark is cleared, so the chip is worth `value`.
    plat::Object* GetFreeChip(int64_t value, bool updateValue);
    // One chip of a placement of several: the bet area's object (a number cell or a slot) and
    // the chip's value in coins.
    struct ChipOrder {
        plat::Object* area = nullptr;
        int64_t value = 0;
    };
    enum class PlaceRefusal { None, NotNow, NoChips, Coins, AreaFull };
    // Places every chip of `orders` as one step of undo, or none of them: refused while the
    // table takes no bet, when the balance left cannot pay them all (Coins) or when an area
    // would hold more than kMaxChipsPerArea chips (AreaFull). No warning of its own: the
    // caller tells the player. Chips are plain chips (never all-in) of their own value.
    PlaceRefusal PlaceChips(const std::vector<ChipOrder>& orders);

    // --- bet editing and chip selection ---
    // The bet refresh: actualBet becomes the new total at once, the bet label counts to it in
    // five ticks of 0.1 s.
    plat::Routine RefreshCurrentBet(bool changeTotalCoins);
    void RefreshBet() override;
    void RefreshBetAfterInApp();
    void Undo();
    void ResetBet(bool sound);
    void RepeatBet();
    void SetChipValue(int32_t value);
    void SetChipAllIn(int32_t value);
    void CheckForChipValuesAvailability() override;
    void RefreshSelector();
    void SelectCurrentChipSet();
    void OpenChipSelection();
    void CloseChipSelection();

    // --- BalanceViews: the shop's label and the save are the shell's ---
    void RefreshCasinoCoins() override;
    void SaveAll() override;

    // --- coin texts ---
    static std::string RebuildStringNumber(std::string_view decimal);
    static std::string RebuildStringToShorterForm(int64_t amount);

  private:
    // The chip value `value` becomes the selected one when the balance allows it (the chip
    // buttons and the step-down both end here).
    void SelectChipValue(int32_t value);
    // Stops the running bet refresh and starts a new one.
    void RestartBetRefresh(bool changeTotalCoins);
    // The object hit by a ray from gameCamera through a screen pixel, or null.
    plat::Object* RayCastTable(glm::vec2 pixel);
    void TableTouch();
    // A mouse over the table without a press lights the area a click would bet on; the
    // markers it lit go out again when it moves on, a touch starts or the screen changes.
    void TableHover(bool allowed);
    plat::Object* hoverArea = nullptr;
    std::vector<plat::Object*> hoverMarkers;
    void SetChipFace(ChipScript& chip, size_t valueIndex);
    // The round starts on the table's bet: recorded for a repeat, counted on each area, the
    // camera to the wheel.
    void TakeTheBet();
    // A chip of `value` stacked on the named bet area, as a placement would put it.
    void RestoreChip(const RoundInPlay::Chip& chip);
    // The round about to be launched, as it is saved.
    RoundInPlay LaunchedRound(int32_t number) const;
    bool StatsWindowShown() const;
};
