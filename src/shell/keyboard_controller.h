#pragma once
// KeyboardController: the game's keys. Each key presses the button a player would tap, so a
// key does exactly what that button does, and only when a player could tap it (shown, not
// covered by a dialog, not slid away while the ball runs):
//
//   Space      the spin button            Backspace  undo           C  clear the bet
//   R          repeat the last bet        1-4        the chip sets  5  the chip beyond them
//   T          the racetrack              D          double the bet S  rebet & spin
//
// Escape is the back key (plat::Input turns it into one); Tab, the arrows and Enter move and
// press the interface's focus (plat::EventSystem); F11 and Alt+Enter belong to the window.
// "?" or F1 shows the keys overlay over any screen; the next key or touch hides it, and that
// touch reaches nothing else (Escape still counts as the back key).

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

    void update() override;

    void ShowKeys();
    void HideKeys();
    bool KeysShown() const;

    // Presses the first of the named buttons that a player could tap now; false if none.
    bool PressButton(const std::vector<std::string>& names);

  private:
    CurrentState lastState = CurrentState::TABLE;
};
