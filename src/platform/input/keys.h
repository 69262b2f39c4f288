#pragma once
// Keys: the keyboard keys the game and its interface answer, named as SDL names them
// ("Space", "Escape", "Backspace", "Return", "F11", "1", "C"), so scripts and the window agree.

#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class Key {
    Escape,
    Space,
    Backspace,
    Return,  // Enter, and the keypad's Enter
    Tab,
    Left,
    Right,
    Up,
    Down,
    F1,
    F11,
    F12,
    Question,  // "?" (on most layouts Shift and "/")
    Num0,      // the digits in order, Num0 + n
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A,  // the letters in order, A + n
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

// One key press, with the modifiers held when it went down.
struct KeyPress {
    Key key = Key::Space;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool repeat = false;  // sent again by the system while the key is held
};

// The key's SDL name: "Space", "Return", "F11", "1", "C", "?".
std::string_view key_name(Key key);
// The key of a name, in any letter case; "Enter" and "Esc" are taken too. Empty if unknown.
std::optional<Key> key_from_name(std::string_view name);
// A press written as modifiers and a key joined by "+": "Alt+Return", "Shift+Tab", "Space".
std::optional<KeyPress> parse_key_press(std::string_view text);

}  // namespace plat
