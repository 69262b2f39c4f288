#pragma once
// Pad: a game controller's buttons, and the key each one types. The pad plays as the keyboard
// does: the direction pad (and the left stick) are the arrows, A is Enter, B the back key
// (Escape), Start the spin (Space), X undo (Backspace), Y the keys overlay (?), and the
// shoulder buttons step the buttons' focus (Shift+Tab, Tab).

#include <optional>
#include <string_view>

#include "platform/input/keys.h"

namespace plat {

enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, Up, Down, Left, Right };

// The key a button types; none for a button the game leaves alone (Back).
std::optional<KeyPress> pad_key(PadButton button);
// The button of a name, in any letter case: "A", "B", "X", "Y", "Back", "Start", "LB", "RB",
// "Up", "Down", "Left", "Right". Empty if unknown.
std::optional<PadButton> pad_button_from_name(std::string_view name);

}  // namespace plat
