#pragma once
// ScreenState: the one owner of the screen state (`GameController::currentState`).
//
// Every screen change of the game passes through it, and it knows, as one small table, which
// operations each state accepts. An operation asks first and changes nothing when its state does
// not accept it, so a button that is still on screen (or a scripted tap) cannot move the game
// to a state that the round does not expect: a chip choice during a spin, a second spin while
// a result is shown, a shop opened under a running ball.
//
// The table (screen_state.cpp) has one row per state and one column per operation. A new screen
// adds its operations as columns and its state's row; nothing else changes.
//
// Reads convert to `CurrentState`, so `currentState == CurrentState::TABLE` and `switch
// (currentState)` read as before; writes only go through `Enter` and `EnterOver`.

#include <cstdint>

#include "table/current_state.h"

// What the player (or the round itself) asks of the screen flow.
enum class ScreenOp : int32_t {
    // --- the table and the round ---
    TableTouch,       // a touch on the felt lights an area and places a chip
    BetEdit,          // Undo, ResetBet, RepeatBet
    ChipChoice,       // SetChipValue, SetChipAllIn from a chip button
    Spin,             // the spin button: TABLE -> ROULETTE
    WheelView,        // a touch while the ball runs switches the wheel view
    ShowResult,       // the result routine, 3 s after the number: ROULETTE -> RESULT
    SkipResult,       // the popup's entry animation: RESULT -> RESULT_FINAL
    DismissResult,    // the touch after the result: RESULT_FINAL -> TABLE
    Back,             // the back key (what it does in each state is the shell's)
    OpenChipSelect,   // OpenChipSelection: TABLE -> CHIP_SELECT
    CloseChipSelect,  // CloseChipSelection: CHIP_SELECT -> TABLE
    // --- the shell's screens ---
    OpenAreYouSure,   // AreYouSureIn
    CloseAreYouSure,  // AreYousureOut
    OpenStats,        // ToStats (it also closes the panel when it is open)
    CloseStats,       // StatsOff
    OpenSettings,     // ToSettings
    OpenCasino,       // ToCasino
    CloseToTable,     // ToGame: the settings' and the shop's back button
    OpenLuckySpin,    // OpenLuckySpin: over the present screen, remembered in oldState
    CloseLuckySpin,   // CloseLuckySpin: back to oldState
    OpenInApp,        // OpenInApp: over the present screen, remembered in oldInApp
    CloseInApp,       // CloseInApp: back to oldInApp
    OpenRateUs,       // OpenRateUs, after a dismissed result
    CloseRateUs,      // RateUs, CloseRateUs
    // --- the store's and the adverts' own screens, over a resting screen ---
    OpenPurchaseConfirm,   // the sandbox store asks the player to confirm a purchase
    ClosePurchaseConfirm,  // the player answered: back to the screen it came over
    OpenAdvert,            // a rewarded advert fills the screen
    CloseAdvert,           // it ended, was skipped or failed: back to the screen it came over
    // --- the statistics board, the help page, autoplay's settings ---
    OpenBoard,      // OpenBoard: TABLE -> BOARD
    CloseBoard,     // CloseBoard: BOARD -> TABLE
    OpenHelp,       // OpenHelp: over the table or the settings, remembered by the help page
    CloseHelp,      // CloseHelp: back to where it was opened
    OpenAutoplay,   // Autoplay: TABLE -> AUTOPLAY
    CloseAutoplay,  // AutoplayStart or its close button: AUTOPLAY -> TABLE
    kCount
};

// The operation's name, e.g. "ChipChoice"; "?" for other values.
const char* ScreenOpName(ScreenOp op);

class ScreenState {
  public:
    // The table: whether `state` accepts `op`.
    static bool Accepts(CurrentState state, ScreenOp op);

    CurrentState get() const { return state_; }
    operator CurrentState() const { return state_; }

    // Whether the present state accepts `op` now. While a touch is swallowed (below), every
    // touch-driven operation is refused.
    bool Accepts(ScreenOp op) const;

    // Moves to `next` when the present state accepts `op`; otherwise nothing changes. Answers
    // whether it moved, so the operation can stop before firing its triggers.
    bool Enter(ScreenOp op, CurrentState next);
    // As Enter, and on success writes the state it leaves into `remembered` (oldState, oldInApp).
    bool EnterOver(ScreenOp op, CurrentState next, CurrentState& remembered);

    // The touch that dismissed a result is the result's: buttons under it must not act on its
    // release. Swallowed from DismissResult until the pointer is up.
    void SwallowTouch() { swallowing_ = true; }
    void ReleaseTouch() { swallowing_ = false; }
    bool swallowing() const { return swallowing_; }

    // The scene's first start: TABLE, no touch swallowed.
    void Reset() {
        state_ = CurrentState::TABLE;
        swallowing_ = false;
    }
    // Puts the state as it is, bypassing the table: for a test's set-up only.
    void ForceForTest(CurrentState state) { state_ = state; }

  private:
    CurrentState state_ = CurrentState::TABLE;
    bool swallowing_ = false;
};
