/*
 * Translates between Key values, their names and written key presses. The three name tables follow
 * one another in enum order, so key_name finds a name by subtracting the first value of a table,
 * and key_from_name searches backwards by trying each key in turn. parse_key_press takes modifiers
 * off the front and leaves the rest to key_from_name.
 */
#include "platform/input/keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace plat {
namespace {

// Needs one name for each enumerator before Num0, in enum order, because key_name indexes it by
// value.
constexpr std::array<std::string_view, 13> kNamed{"Escape", "Space", "Backspace", "Return", "Tab",
                                                  "Left",   "Right", "Up",        "Down",   "F1",
                                                  "F11",    "F12",   "?"};
constexpr std::array<std::string_view, 10> kDigits{"0", "1", "2", "3", "4",
                                                   "5", "6", "7", "8", "9"};
constexpr std::array<std::string_view, 26> kLetters{"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                    "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                    "S", "T", "U", "V", "W", "X", "Y", "Z"};

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for most negative values, so each char becomes unsigned
               // first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Num0 is 13 and A is 23, so Key::C (25) passes both earlier tables and reads kLetters[2]. Nothing
// checks the range: key must be a real enumerator.
std::string_view key_name(Key key) {
    const int k = static_cast<int>(key);
    const int digits = static_cast<int>(Key::Num0), letters = static_cast<int>(Key::A);
    if (k < digits) return kNamed[static_cast<size_t>(k)];
    if (k < letters) return kDigits[static_cast<size_t>(k - digits)];
    return kLetters[static_cast<size_t>(k - letters)];
}

std::optional<Key> key_from_name(std::string_view name) {
    if (same_letters(name, "Enter")) return Key::Return;
    if (same_letters(name, "Esc")) return Key::Escape;
    // Key::Z has to stay the last enumerator, since the search ends there.
    for (int k = 0; k <= static_cast<int>(Key::Z); ++k)
        if (same_letters(name, key_name(static_cast<Key>(k)))) return static_cast<Key>(k);
    return std::nullopt;
}

// "Ctrl+Shift+C" sets ctrl, then shift, and leaves "C". With "Shift+" the loop stops at once and
// the lookup of the whole text fails.
std::optional<KeyPress> parse_key_press(std::string_view text) {
    KeyPress press;
    // The last "+" that is not the whole text splits off a modifier; "+" alone is no key here.
    for (size_t plus; (plus = text.find('+')) != std::string_view::npos && plus + 1 < text.size();
         text.remove_prefix(plus + 1)) {
        const std::string_view mod = text.substr(0, plus);
        if (same_letters(mod, "Shift"))
            press.shift = true;
        else if (same_letters(mod, "Ctrl") || same_letters(mod, "Control"))
            press.ctrl = true;
        else if (same_letters(mod, "Alt"))
            press.alt = true;
        else
            return std::nullopt;
    }
    auto key = key_from_name(text);
    if (!key) return std::nullopt;
    press.key = *key;
    return press;
}

}  // namespace plat
