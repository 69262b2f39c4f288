#pragma once
// KeyboardController: the game's keys. Each key presses the button a player would tap, so a
// key does exactly what that button does, and only when a player could tap it (shown, not
// covered by a dialog, not slid away while the ball runs):
//
//   Space      the spin button            Backspace  undo           C  clear the bet
//   R          repeat the last bet        1-4        the chip sets  5  the chip beyond them
//   T          the racetrack              D          double the bet S  rebet & spin
//
// At the table the arrows move a cursor over the bet areas of the layout (every area, the
// splits, streets and corners between the numbers too; it starts on 17) and Enter bets the
// selected chip there, through the same placement a touch makes. Tab brings up the buttons'
// focus (plat::EventSystem), where the arrows and Enter move and press it, and Escape puts it
// away. Once a result may be dismissed, Enter, Space or Escape dismiss it as a touch does.
// M turns the sound off and on. Escape is the back key (plat::Input turns it into one);
// elsewhere Tab, the arrows and Enter move and press the focus; F11, Alt+Enter and F12 belong
// to the window. "?" shows the keys overlay over any screen (F1 is the help page's, B the
// statistics board's, A autoplay's); the next key or touch hides it, and that touch reaches
// nothing else (Escape still counts as the back key). A game
// controller types these keys (plat::pad_key).

#include <optional>
#include <string>
#include <vector>

#include "platform/input/keys.h"
#include "platform/scene/behaviour.h"
#include "table/current_state.h"
#include "table/screen_state.h"

namespace plat {
class Object;
}

class KeyboardController : public plat::Cloneable<KeyboardController, plat::Behaviour> {
  public:
    // One line of the keys list: the keys as printed on them, and what they do.
    struct KeyHelp {
        std::string keys;
        std::string action;
    };
    // Every key of the game, in the order a player learns them (for the keys overlay, the
    // settings screen and --help).
    static const std::vector<KeyHelp>& KeysList();
    // The game controller's buttons and what they do, as KeysList.
    static const std::vector<KeyHelp>& PadList();
    // The bet area the cursor starts on.
    static constexpr int kCursorStartNumber = 17;
    // The list on one line: "Space spin  |  Backspace undo  |  ...".
    static std::string KeysLine();
    // What a key presses: the names of its buttons (the first to try first), and the operation
    // of the screen state it stands for, which the present state must accept.
    struct Binding {
        std::vector<std::string> buttons;
        ScreenOp op = ScreenOp::Spin;
    };
    static std::optional<Binding> BindingFor(plat::Key key);

    plat::Object* keysOverlay = nullptr;  // the list of keys, hidden until asked for
    plat::Object* layoutCursor = nullptr;  // the cursor's mark, a child of the layout
    plat::Object* cursorArea = nullptr;    // the bet area under the cursor; none: not begun

    void start() override;
    void update() override;

    void ShowKeys();
    void HideKeys();
    bool KeysShown() const;

    // Presses the first of the named buttons that a player could tap now; false if none.
    bool PressButton(const std::vector<std::string>& names);

    // Whether the cursor is shown on the layout.
    bool CursorShown() const { return cursorLit; }
    // Shows the cursor on its area (17 at first) and lights that area as a finger does.
    void ShowCursor();
    // Moves the cursor to the nearest bet area on the screen in that direction (x right, y
    // down), if there is one.
    void MoveCursor(float dx, float dy);
    // Puts the cursor and the lights it made out.
    void HideCursor();
    // Bets the selected chip on the cursor's area, as lifting a finger there does.
    void BetAtCursor();
    // Every bet area of the layout: the number cells, then the slots.
    std::vector<plat::Object*> BetAreaObjects() const;

  private:
    // The keys of the table (cursor, bet) and of a result; true when the key was used.
    bool TableKey(const plat::KeyPress& k);
    void LightCursorArea();

    CurrentState lastState = CurrentState::TABLE;
    bool cursorLit = false;
    bool muted = false;
};
