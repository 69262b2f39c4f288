/*
 * Turns controller buttons into the key presses that the keyboard path already understands, and
 * button names into buttons. The two functions are independent and keep no state, so a caller can
 * chain them from a name to a key press.
 */
#include "platform/input/pad.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace plat {

std::optional<KeyPress> pad_key(PadButton button) {
    KeyPress k;
    // There is no default case: a button added to the enum without a case here would leave k as it
    // was made, which types Space.
    switch (button) {
        case PadButton::A:
            k.key = Key::Return;
            break;
        case PadButton::B:
            k.key = Key::Escape;
            break;
        case PadButton::X:
            k.key = Key::Backspace;
            break;
        case PadButton::Y:
            k.key = Key::Question;
            break;
        case PadButton::Start:
            k.key = Key::Space;
            break;
        case PadButton::LeftShoulder:
            k.key = Key::Tab;
            k.shift = true;
            break;
        case PadButton::RightShoulder:
            k.key = Key::Tab;
            break;
        case PadButton::Up:
            k.key = Key::Up;
            break;
        case PadButton::Down:
            k.key = Key::Down;
            break;
        case PadButton::Left:
            k.key = Key::Left;
            break;
        case PadButton::Right:
            k.key = Key::Right;
            break;
        // Returns early because k already holds Space and would otherwise be sent as a real press.
        case PadButton::Back:
            return std::nullopt;
    }
    return k;
}

std::optional<PadButton> pad_button_from_name(std::string_view name) {
    // The size must match the rows. A spare entry would have an empty name and the value
    // PadButton::A, so an empty name would find a button.
    static constexpr std::array<std::pair<std::string_view, PadButton>, 12> kNames{{
        {"A", PadButton::A},
        {"B", PadButton::B},
        {"X", PadButton::X},
        {"Y", PadButton::Y},
        {"Back", PadButton::Back},
        {"Start", PadButton::Start},
        {"LB", PadButton::LeftShoulder},
        {"RB", PadButton::RightShoulder},
        {"Up", PadButton::Up},
        {"Down", PadButton::Down},
        {"Left", PadButton::Left},
        {"Right", PadButton::Right},
    }};
    // Comparing with both end iterators also compares lengths, so "L" does not match "LB".
    for (const auto& [text, button] : kNames)
        if (std::equal(text.begin(), text.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return button;
    return std::nullopt;
}

}  // namespace plat
