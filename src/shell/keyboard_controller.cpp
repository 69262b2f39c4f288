#include "shell/keyboard_controller.h"

#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "table/game_controller.h"

namespace {

// The buttons of the table view, by the scene's names for them.
constexpr const char* kSpinButton = "Spin";
constexpr const char* kUndoButton = "Undo";
constexpr const char* kClearButton = "ResetBet";
constexpr const char* kRepeatButton = "RepeatBet";
constexpr const char* kRacetrackButton = "Racetrack";
constexpr const char* kDoubleButton = "DoubleBet";
constexpr const char* kRebetSpinButton = "RebetSpin";
// The chip buttons: a set's tab calls SetChipValue with the set's first value; while the set
// is shown its panel covers the tab, and the panel's first chip calls the same.
constexpr int kChipSets = 4;
constexpr size_t kChipsPerSet = 4;

std::string ChipButton(size_t index) {
    return "chipButtons[" + std::to_string(index) + "]";
}

std::string SetChipValueButton(int32_t value) {
    return "SetChipValue(" + std::to_string(value) + ")";
}

}  // namespace

const std::vector<KeyboardController::KeyHelp>& KeyboardController::KeysList() {
    static const std::vector<KeyHelp> list{
        {"Space", "spin"},
        {"Backspace", "undo"},
        {"C", "clear the bet"},
        {"R", "repeat the bet"},
        {"T", "racetrack"},
        {"D", "double the bet"},
        {"S", "rebet & spin"},
        {"1-5", "chip sets"},
        {"Esc", "back"},
        {"Tab, arrows", "move the focus"},
        {"Left, Right", "move a focused slider"},
        {"Enter", "press"},
        {"F11, Alt+Enter", "full screen"},
        {"?", "these keys"},
    };
    return list;
}

std::string KeyboardController::KeysLine() {
    std::string line;
    for (const KeyHelp& k : KeysList()) {
        if (!line.empty()) line += "  |  ";
        line += k.keys + " " + k.action;
    }
    return line;
}

std::optional<KeyboardController::Binding> KeyboardController::BindingFor(plat::Key key) {
    using plat::Key;
    switch (key) {
        case Key::Space:
            return Binding{{kSpinButton}, ScreenOp::Spin};
        case Key::Backspace:
            return Binding{{kUndoButton}, ScreenOp::BetEdit};
        case Key::C:
            return Binding{{kClearButton}, ScreenOp::BetEdit};
        case Key::R:
            return Binding{{kRepeatButton}, ScreenOp::BetEdit};
        case Key::T:
            return Binding{{kRacetrackButton}, ScreenOp::BetEdit};
        case Key::D:
            return Binding{{kDoubleButton}, ScreenOp::BetEdit};
        case Key::S:
            return Binding{{kRebetSpinButton}, ScreenOp::BetEdit};
        default:
            break;
    }
    const int digit = static_cast<int>(key) - static_cast<int>(Key::Num0);
    if (digit >= 1 && digit <= kChipSets) {
        const size_t first = kChipsPerSet * static_cast<size_t>(digit - 1);
        return Binding{{SetChipValueButton(kTableChipValues[first]), ChipButton(first)},
                       ScreenOp::ChipChoice};
    }
    if (digit == kChipSets + 1)
        return Binding{{ChipButton(kTableChipValues.size() - 1)}, ScreenOp::ChipChoice};
    return std::nullopt;
}

bool KeyboardController::PressButton(const std::vector<std::string>& names) {
    plat::EventSystem& ui = world().ui();
    for (const std::string& name : names)
        for (plat::Object* o : world().scene().find_all(name))
            if (auto* b = o->get<plat::Button>(); b && ui.reachable(*b)) {
                b->click();
                return true;
            }
    return false;
}

void KeyboardController::ShowKeys() {
    if (keysOverlay) keysOverlay->set_active(true);
}

void KeyboardController::HideKeys() {
    if (keysOverlay) keysOverlay->set_active(false);
}

bool KeyboardController::KeysShown() const {
    return keysOverlay && keysOverlay->active_self();
}

void KeyboardController::update() {
    GameController* game = GameController::Instance();
    if (!game) return;
    const plat::Input& input = world().input();
    if (KeysShown() && (input.pointer_down() || !input.keys().empty())) {
        HideKeys();
        // The overlay takes the touch that closes it: the interface's hit lands on its panel,
        // and the table forgets the touch the round controller has just begun.
        if (input.pointer_down() && game->currentState == CurrentState::TABLE) {
            game->canTouch = false;
            game->currentSlot = nullptr;
            game->HideHighLights();
        }
        return;
    }
    if (input.key_pressed(plat::Key::Question) || input.key_pressed(plat::Key::F1)) {
        ShowKeys();
        return;
    }
    for (const plat::KeyPress& k : input.keys()) {
        // Held keys repeat; a spin or a chip is one press each. Keys with Ctrl or Alt are the
        // desktop's.
        if (k.repeat || k.ctrl || k.alt) continue;
        // A key acts only where the screen state accepts its button's operation (never while
        // the ball runs or a result shows), and only on a button a player could tap there.
        const auto binding = BindingFor(k.key);
        if (binding && game->currentState.Accepts(binding->op)) PressButton(binding->buttons);
    }
    // A new screen starts without a stale focus: one left on a control of the screen before
    // (a chip button sliding away as the ball is thrown) must not be pressed by Enter there.
    // Checked after the keys, since Enter is read before this, at the start of the next frame.
    if (game->currentState != lastState) {
        lastState = game->currentState;
        world().ui().clear_focus();
    }
}
