#include "shell/keyboard_controller.h"

#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "table/bet_areas.h"
#include "table/game_controller.h"
#include "table/table_shell.h"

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
        {"Arrows", "move the cursor over the bet areas"},
        {"Enter", "bet the chip there; press a button"},
        {"Space", "spin"},
        {"Enter, Space, Esc", "next round, after the result"},
        {"Backspace", "undo"},
        {"C", "clear the bet"},
        {"R", "repeat the bet"},
        {"T", "racetrack"},
        {"D", "double the bet"},
        {"S", "rebet & spin"},
        {"1-5", "chip sets"},
        {"Tab, Shift+Tab", "into the buttons and along them"},
        {"Left, Right", "move a focused slider"},
        {"Esc", "out of the buttons; back"},
        {"M", "sound off and on"},
        {"F12", "screenshot"},
        {"F11, Alt+Enter", "full screen"},
        {"?", "these keys"},
        {"F1", "help"},
        {"B", "statistics board"},
        {"A", "autoplay"},
    };
    return list;
}

const std::vector<KeyboardController::KeyHelp>& KeyboardController::PadList() {
    static const std::vector<KeyHelp> list{
        {"D-pad, left stick", "the arrows"},
        {"A", "Enter: bet, press, next round"},
        {"B", "Esc: back"},
        {"Start", "Space: spin"},
        {"X", "Backspace: undo"},
        {"Y", "?: these keys"},
        {"LB, RB", "Shift+Tab, Tab: the buttons"},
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

std::vector<plat::Object*> KeyboardController::BetAreaObjects() const {
    std::vector<plat::Object*> out;
    GameController* game = GameController::Instance();
    if (!game) return out;
    for (LayoutNumber* n : game->layoutNumbers)
        if (n) out.push_back(&n->object());
    for (LayoutSlot* s : game->slotsInLayout)
        if (s) out.push_back(&s->object());
    return out;
}

void KeyboardController::LightCursorArea() {
    GameController* game = GameController::Instance();
    if (!game || !cursorArea) return;
    // Lit as a finger resting there lights it.
    game->HideHighLights();
    if (cursorArea->tag() == kNumbersTag) {
        if (plat::Object* marker = cursorArea->first_child()) marker->set_active(true);
    } else if (LayoutSlot* slot = cursorArea->get<LayoutSlot>()) {
        slot->ShowHighLights();
    }
    if (layoutCursor) {
        // Both lie in the layout; the ring keeps the height the scene gave it.
        glm::vec3 at = cursorArea->local_position();
        at.y = layoutCursor->local_position().y;
        layoutCursor->set_local_position(at);
        layoutCursor->set_active(true);
    }
    cursorLit = true;
}

void KeyboardController::ShowCursor() {
    GameController* game = GameController::Instance();
    if (!game) return;
    if (!cursorArea) {
        const size_t start = static_cast<size_t>(kCursorStartNumber);
        if (start < game->layoutNumbers.size() && game->layoutNumbers[start])
            cursorArea = &game->layoutNumbers[start]->object();
    }
    LightCursorArea();
}

void KeyboardController::MoveCursor(float dx, float dy) {
    GameController* game = GameController::Instance();
    if (!game || !game->gameCamera || !cursorArea) return;
    const glm::ivec2 screen = world().screen_size();
    const glm::vec3 here = game->gameCamera->world_to_screen(cursorArea->position(), screen);
    const glm::vec2 from(here.x, here.y), dir(dx, dy);
    // The nearest area that way; one off to the side counts as farther, so a move stays on its
    // row or column, stepping through the splits and corners that lie between the numbers.
    plat::Object* best = nullptr;
    float bestScore = 0.0f;
    for (plat::Object* o : BetAreaObjects()) {
        if (o == cursorArea) continue;
        const glm::vec3 p = game->gameCamera->world_to_screen(o->position(), screen);
        if (p.z <= 0.0f) continue;
        const glm::vec2 d = glm::vec2(p.x, p.y) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along < 1.0f) continue;
        const float aside = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = along + 3.0f * aside;
        if (!best || score < bestScore) best = o, bestScore = score;
    }
    if (best) cursorArea = best;
    LightCursorArea();
}

void KeyboardController::HideCursor() {
    if (layoutCursor) layoutCursor->set_active(false);
    if (!cursorLit) return;
    cursorLit = false;
    if (GameController* game = GameController::Instance()) game->HideHighLights();
}

void KeyboardController::BetAtCursor() {
    GameController* game = GameController::Instance();
    if (!game || !cursorArea) return;
    // The chip goes down through the placement a lifted finger uses, with its checks.
    game->currentSlot = cursorArea;
    game->PlaceChip();
    game->currentSlot = nullptr;
}

bool KeyboardController::TableKey(const plat::KeyPress& k) {
    using plat::Key;
    GameController* game = GameController::Instance();
    if (!game) return false;
    if (game->currentState.Accepts(ScreenOp::DismissResult)) {
        if (k.repeat || (k.key != Key::Return && k.key != Key::Space && k.key != Key::Escape))
            return false;
        game->ResetTableAfterWinning();
        // That Escape dismissed the result; it is no back key on the table it opens.
        if (k.key == Key::Escape) world().input().take_back();
        return true;
    }
    if (game->currentState != CurrentState::TABLE ||
        !game->currentState.Accepts(ScreenOp::TableTouch) ||
        TableShell::Current().StatsWindowShown())
        return false;
    switch (k.key) {
        case Key::Left:
        case Key::Right:
        case Key::Up:
        case Key::Down:
            if (!cursorLit) {
                ShowCursor();
                return true;
            }
            MoveCursor(k.key == Key::Left ? -1.0f : k.key == Key::Right ? 1.0f : 0.0f,
                       k.key == Key::Up ? -1.0f : k.key == Key::Down ? 1.0f : 0.0f);
            return true;
        case Key::Return:
            if (k.repeat) return true;
            // The first Enter shows where the chip would go; the next one bets.
            if (!cursorLit)
                ShowCursor();
            else
                BetAtCursor();
            return true;
        default:
            return false;
    }
}

void KeyboardController::update() {
    GameController* game = GameController::Instance();
    if (!game) return;
    const plat::Input& input = world().input();
    if (input.pointer_down() && cursorLit) HideCursor();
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
    if (input.key_pressed(plat::Key::Question)) {
        ShowKeys();
        return;
    }
    const std::vector<plat::KeyPress>& keys = input.keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const plat::KeyPress& k = keys[i];
        // Keys with Ctrl or Alt are the desktop's; those the interface's focus used are its.
        if (k.ctrl || k.alt || world().ui().key_taken(i)) continue;
        // A result dismissed by a key ends this frame's keys: the Space that dismissed it must
        // not spin the next round as well.
        if (game->currentState.Accepts(ScreenOp::DismissResult)) {
            if (TableKey(k)) break;
            continue;
        }
        if (TableKey(k)) continue;
        // Held keys repeat; a spin or a chip is one press each.
        if (k.repeat) continue;
        if (k.key == plat::Key::M) {
            muted = !muted;
            world().audio().set_master_gain(muted ? 0.0f : 1.0f);
            world().log().write(muted ? "sound off (M)" : "sound on (M)");
            continue;
        }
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
        // The cursor belongs to the table: a spin or a dialog puts it and its light out.
        if (lastState != CurrentState::TABLE) HideCursor();
    }
}

void KeyboardController::start() {
    // At the table and on a result the arrows and Enter are the cursor's and the result's
    // until Tab brings the buttons' focus up.
    world().ui().set_focus_by_tab_only([] {
        GameController* game = GameController::Instance();
        return game && (game->currentState == CurrentState::TABLE ||
                        game->currentState == CurrentState::RESULT_FINAL);
    });
}
