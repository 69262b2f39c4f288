// The game's keys, played on the real game scene through the input path: each key presses the
// button a player would tap, only when it could be tapped, and never disturbs a running round.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/keyboard_controller.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

namespace {

constexpr double kFrame = 1.0 / 30;

struct Keyboard : ::testing::Test {
    std::unique_ptr<plat::World> world = scenes::MakeHeadlessGameWorld();
    GameController& game = *GameController::Instance();

    // A new player first agrees to the privacy notice, whose banner covers the bet buttons.
    void SetUp() override {
        UIController::Instance()->AgreePrivacyPolicy();
        Settle();
    }

    void Key(plat::Key key, bool shift = false) {
        plat::KeyPress press;
        press.key = key;
        press.shift = shift;
        world->input().push_key(press);
        world->frame(kFrame);
    }
    plat::Object& Find(const std::string& name) {
        plat::Object* o = world->scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void Press(plat::PointerAction action, glm::vec2 p) {
        world->input().push_pointer(action, p);
        world->frame(kFrame);
    }
    void Tap(glm::vec2 p) {
        Press(plat::PointerAction::Down, p);
        Press(plat::PointerAction::Up, p);
    }
    void TapArea(const std::string& area) {
        const glm::vec3 p =
            game.gameCamera->world_to_screen(Find(area).position(), world->screen_size());
        Tap({p.x, p.y});
    }
    void Settle() { world->run_for(0.7); }
    plat::Button* Focused() { return world->ui().focused(); }
    std::string FocusedName() { return Focused() ? Focused()->object().name() : ""; }
};

TEST_F(Keyboard, TableKeysPressTheirButtons) {
    Key(plat::Key::Num2);
    EXPECT_EQ(game.currentChipValue, 1000);
    EXPECT_TRUE(Find("chipSets[1]").active_self());
    // The shown set's tab lies under its panel; the key takes the panel's first chip instead.
    Key(plat::Key::Num2);
    EXPECT_EQ(game.currentChipValue, 1000);
    Key(plat::Key::Num1);
    EXPECT_EQ(game.currentChipValue, 10);

    TapArea("Number17");
    TapArea("Red");
    Settle();
    EXPECT_EQ(game.actualBet, 20);
    Key(plat::Key::Backspace);
    Settle();
    EXPECT_EQ(game.actualBet, 10);
    Key(plat::Key::C);
    Settle();
    EXPECT_EQ(game.actualBet, 0);
    EXPECT_TRUE(game.chipHistory.empty());

    TapArea("Black");
    Settle();
    Key(plat::Key::Space);
    EXPECT_EQ(game.currentState, CurrentState::ROULETTE);
    ASSERT_TRUE(
        world->run_until([&] { return game.currentState == CurrentState::RESULT_FINAL; }, 120));
    Tap({5, 5});  // the next touch clears the table
    Settle();
    ASSERT_EQ(game.currentState, CurrentState::TABLE);
    Key(plat::Key::R);
    Settle();
    EXPECT_EQ(game.actualBet, 10);
    EXPECT_EQ(game.chipHistory.size(), 1u);
}

TEST_F(Keyboard, NoKeyDisturbsARunningRoundOrItsResult) {
    game.totalCoins.Load(10000000);
    game.RefreshTotalCoins();
    TapArea("Number17");
    Settle();
    // The focus on a chip button, as the ball is thrown: Enter must not take that chip mid-spin.
    plat::Button* chip = Find("chipButtons[1]").get<plat::Button>();
    for (int i = 0; i < 60 && Focused() != chip; ++i) Key(plat::Key::Tab);
    ASSERT_EQ(Focused(), chip);
    Key(plat::Key::Space);
    EXPECT_EQ(Focused(), nullptr);
    const plat::Key keys[] = {plat::Key::Space, plat::Key::Backspace, plat::Key::C,
                              plat::Key::R,     plat::Key::Num1,      plat::Key::Num2,
                              plat::Key::Num3,  plat::Key::Num4,      plat::Key::Num5,
                              plat::Key::Return};
    for (CurrentState during :
         {CurrentState::ROULETTE, CurrentState::RESULT, CurrentState::RESULT_FINAL}) {
        ASSERT_TRUE(world->run_until([&] { return game.currentState == during; }, 120))
            << CurrentStateName(during);
        const int64_t bet = game.actualBet, coins = game.totalCoins;
        const size_t chips = game.chipHistory.size();
        const int32_t value = game.currentChipValue;
        for (plat::Key k : keys) {
            // On the final result these two are the keys that dismiss it (tested below).
            if (during == CurrentState::RESULT_FINAL &&
                (k == plat::Key::Space || k == plat::Key::Return))
                continue;
            Key(k);
            SCOPED_TRACE(std::string(CurrentStateName(during)) + " key " +
                         std::string(plat::key_name(k)));
            EXPECT_TRUE(game.currentState == during ||
                        (during == CurrentState::RESULT &&
                         game.currentState == CurrentState::RESULT_FINAL));
            EXPECT_EQ(game.actualBet, bet);
            EXPECT_EQ(game.totalCoins, coins);
            EXPECT_EQ(game.chipHistory.size(), chips);
            EXPECT_EQ(game.currentChipValue, value);
        }
    }
}

TEST_F(Keyboard, EscapeIsTheBackKey) {
    Key(plat::Key::Escape);
    EXPECT_EQ(game.currentState, CurrentState::ARE_YOU_SURE);
    Settle();
    Key(plat::Key::Escape);
    EXPECT_EQ(game.currentState, CurrentState::TABLE);
}

TEST_F(Keyboard, FocusMovesOverTheFrontDialogsButtonsAndEnterPressesIt) {
    Key(plat::Key::Escape);
    Settle();
    ASSERT_EQ(game.currentState, CurrentState::ARE_YOU_SURE);
    EXPECT_EQ(Focused(), nullptr);
    const auto buttons = world->ui().reachable_buttons();
    ASSERT_GE(buttons.size(), 2u);
    plat::Object* dialog = &Find("AreYouSureDialog");
    for (plat::Button* b : buttons) {
        bool inside = false;
        for (plat::Object* o = &b->object(); o; o = o->parent()) inside |= o == dialog;
        EXPECT_TRUE(inside) << b->object().path() << " is reachable behind the dialog";
    }

    Key(plat::Key::Tab);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_EQ(Focused(), buttons[0]);
    Key(plat::Key::Tab);
    EXPECT_EQ(Focused(), buttons[1]);
    Key(plat::Key::Tab, true);
    EXPECT_EQ(Focused(), buttons[0]);
    Key(plat::Key::Tab, true);
    EXPECT_EQ(Focused(), buttons.back());

    // A press of the pointer hides the focus; an arrow shows it again.
    Press(plat::PointerAction::Down, {1, 1});
    EXPECT_EQ(Focused(), nullptr);
    Press(plat::PointerAction::Up, {1, 1});
    Key(plat::Key::Down);
    ASSERT_NE(Focused(), nullptr);

    // The button that closes the dialog, reached by the keyboard, is pressed by Enter.
    plat::Button* close = nullptr;
    for (plat::Button* b : buttons)
        if (b->object().name() == "AreYousureOut") close = b;
    ASSERT_NE(close, nullptr);
    for (int i = 0; i < 8 && Focused() != close; ++i) Key(plat::Key::Tab);
    ASSERT_EQ(Focused(), close);
    Key(plat::Key::Return);
    EXPECT_EQ(game.currentState, CurrentState::TABLE);
}

TEST_F(Keyboard, ArrowsMoveToTheNearestButtonThatWay) {
    Key(plat::Key::Tab);
    ASSERT_NE(Focused(), nullptr);
    // From the undo button, right is the clear button and left of it again undo.
    plat::Button* undo = Find("Undo").get<plat::Button>();
    for (int i = 0; i < 60 && Focused() != undo; ++i) Key(plat::Key::Tab);
    ASSERT_EQ(Focused(), undo);
    Key(plat::Key::Right);
    EXPECT_EQ(FocusedName(), "ResetBet");
    Key(plat::Key::Right);
    EXPECT_EQ(FocusedName(), "RepeatBet");
    Key(plat::Key::Left);
    EXPECT_EQ(FocusedName(), "ResetBet");
}

TEST_F(Keyboard, TheKeysOverlayShowsOnAskingAndTakesTheTouchThatClosesIt) {
    plat::Object& overlay = Find("keysOverlay");
    EXPECT_FALSE(overlay.active_in_hierarchy());
    Key(plat::Key::Question);
    EXPECT_TRUE(overlay.active_in_hierarchy());
    TapArea("Number17");
    Settle();
    EXPECT_FALSE(overlay.active_in_hierarchy());
    EXPECT_EQ(game.actualBet, 0);
    EXPECT_EQ(game.currentState, CurrentState::TABLE);

    // Any key closes it and does nothing else; the next press of it acts again.
    Key(plat::Key::Question);
    EXPECT_TRUE(overlay.active_in_hierarchy());
    Key(plat::Key::Num2);
    EXPECT_FALSE(overlay.active_in_hierarchy());
    EXPECT_EQ(game.currentChipValue, 10);
    Key(plat::Key::Num2);
    EXPECT_EQ(game.currentChipValue, 1000);
    EXPECT_NE(KeyboardController::KeysLine().find("Space spin"), std::string::npos);
}

// Esc closes the topmost overlay only: over the table the keys list closes and the leave dialog
// stays shut; over the prize screen the keys list closes and the prize screen stays.
TEST_F(Keyboard, EscapeClosesTheKeysOverlayAndDoesNothingElse) {
    plat::Object& overlay = Find("keysOverlay");
    Key(plat::Key::Question);
    ASSERT_TRUE(overlay.active_in_hierarchy());
    Key(plat::Key::Escape);
    Settle();
    EXPECT_FALSE(overlay.active_in_hierarchy());
    EXPECT_EQ(game.currentState, CurrentState::TABLE);
    PrizeWheels::Of(*plat::World::current())->OpenLuckySpin();
    Settle();
    Key(plat::Key::Question);
    Key(plat::Key::Escape);
    Settle();
    EXPECT_FALSE(overlay.active_in_hierarchy());
    EXPECT_EQ(game.currentState, CurrentState::LUCKY_SPIN);
}

// While a result shows, the table's buttons cannot act: Tab passes over them.
TEST_F(Keyboard, TabSkipsButtonsThatCannotActNow) {
    TapArea("Red");
    Key(plat::Key::Space);
    ASSERT_TRUE(world->run_until([&] { return game.currentState == CurrentState::RESULT; }, 60.0));
    Settle();
    for (int i = 0; i < 12; ++i) {
        Key(plat::Key::Tab);
        const std::string name = FocusedName();
        for (const char* refused : {"Spin", "Undo", "ResetBet", "RepeatBet", "OpenChipSelection",
                                    "ToStats", "ToSettings", "ToCasino"})
            EXPECT_NE(name, refused);
    }
    ASSERT_TRUE(
        world->run_until([&] { return game.currentState == CurrentState::RESULT_FINAL; }, 10.0));
    Tap({10, 300});
    Settle();
    ASSERT_EQ(game.currentState, CurrentState::TABLE);
    bool spinReached = false;
    for (int i = 0; i < 40 && !spinReached; ++i) {
        Key(plat::Key::Tab);
        spinReached = FocusedName() == "Spin";
    }
    EXPECT_TRUE(spinReached);
}

TEST(KeyNames, ReadAsSdlNamesThemWithModifiers) {
    struct Case {
        const char* text;
        bool ok;
        plat::Key key;
        bool shift, ctrl, alt;
    };
    const Case cases[] = {
        {"Space", true, plat::Key::Space, false, false, false},
        {"escape", true, plat::Key::Escape, false, false, false},
        {"Esc", true, plat::Key::Escape, false, false, false},
        {"Enter", true, plat::Key::Return, false, false, false},
        {"Alt+Return", true, plat::Key::Return, false, false, true},
        {"Shift+Tab", true, plat::Key::Tab, true, false, false},
        {"ctrl+shift+c", true, plat::Key::C, true, true, false},
        {"F11", true, plat::Key::F11, false, false, false},
        {"5", true, plat::Key::Num5, false, false, false},
        {"?", true, plat::Key::Question, false, false, false},
        {"Super+A", false, plat::Key::A, false, false, false},
        {"F13", false, plat::Key::A, false, false, false},
        {"", false, plat::Key::A, false, false, false},
        {"+", false, plat::Key::A, false, false, false},
        {"Alt+", false, plat::Key::A, false, false, false},
    };
    for (const Case& c : cases) {
        const auto press = plat::parse_key_press(c.text);
        ASSERT_EQ(press.has_value(), c.ok) << c.text;
        if (!press) continue;
        EXPECT_EQ(press->key, c.key) << c.text;
        EXPECT_EQ(press->shift, c.shift) << c.text;
        EXPECT_EQ(press->ctrl, c.ctrl) << c.text;
        EXPECT_EQ(press->alt, c.alt) << c.text;
    }
    for (int k = 0; k <= static_cast<int>(plat::Key::Z); ++k)
        EXPECT_EQ(plat::key_from_name(plat::key_name(static_cast<plat::Key>(k))),
                  static_cast<plat::Key>(k));
}

}  // namespace

// ---------------------------------------------------------------- the layout cursor

struct LayoutCursor : Keyboard {
    KeyboardController& keys =
        *world->scene().find("KeyboardController")->get<KeyboardController>();
    plat::Object* At() { return keys.cursorArea; }
    std::string AtName() { return At() ? At()->name() : ""; }
};

TEST_F(LayoutCursor, StartsOnSeventeenAndReachesEveryBetArea) {
    Key(plat::Key::Right);
    EXPECT_EQ(AtName(), "Number17");
    EXPECT_TRUE(keys.CursorShown());
    EXPECT_TRUE(Find("layoutCursor").active_self());
    EXPECT_TRUE(Find("Number17").first_child()->active_self()) << "the area is lit";

    // Every area of the layout is reached from 17 with the arrows alone, and each arrow moves
    // to an area that lies that way on the screen.
    const std::vector<plat::Object*> all = keys.BetAreaObjects();
    ASSERT_EQ(all.size(), 37u + game.slotsInLayout.size());
    std::vector<plat::Object*> seen{At()}, todo{At()};
    const plat::Key arrows[] = {plat::Key::Left, plat::Key::Right, plat::Key::Up, plat::Key::Down};
    while (!todo.empty()) {
        plat::Object* from = todo.back();
        todo.pop_back();
        for (plat::Key arrow : arrows) {
            keys.cursorArea = from;
            Key(arrow);
            if (std::find(seen.begin(), seen.end(), At()) == seen.end()) {
                seen.push_back(At());
                todo.push_back(At());
            }
        }
    }
    for (plat::Object* o : all)
        EXPECT_NE(std::find(seen.begin(), seen.end(), o), seen.end()) << o->name() << " unreached";
}

TEST_F(LayoutCursor, ArrowsStepThroughTheSplitsAndCornersBetweenNumbers) {
    Key(plat::Key::Down);
    ASSERT_EQ(AtName(), "Number17");
    // Along a row or column the cursor stops on the split between two numbers, and across
    // a split on the corner of four; wherever it stops, Enter bets there.
    std::vector<std::string> visited;
    for (plat::Key k : {plat::Key::Right, plat::Key::Right, plat::Key::Up, plat::Key::Up}) {
        Key(k);
        visited.push_back(AtName());
        Key(plat::Key::Return);
    }
    Settle();
    EXPECT_EQ(game.actualBet, 40);
    ASSERT_EQ(game.chipHistory.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const std::string& name = visited[i];
        ChipScript* chip = game.chipHistory[i];
        const std::string on = chip->layoutSlot ? chip->layoutSlot->object().name()
                                                : chip->layoutnumber->object().name();
        EXPECT_EQ(on, name) << "chip " << i;
    }
    EXPECT_TRUE(visited[0].starts_with("Split_")) << visited[0];
    EXPECT_TRUE(visited[1].starts_with("Number")) << visited[1];
    EXPECT_TRUE(visited[2].starts_with("Split_")) << visited[2];
    EXPECT_TRUE(visited[3].starts_with("Number")) << visited[3];
    Key(plat::Key::Left);
    Key(plat::Key::Down);
    EXPECT_TRUE(AtName().starts_with("Corner_")) << AtName();
}

TEST_F(LayoutCursor, EnterBetsAsATouchDoesWithItsChecks) {
    // The first Enter only shows where the chip would go.
    Key(plat::Key::Return);
    EXPECT_EQ(AtName(), "Number17");
    Settle();
    EXPECT_EQ(game.actualBet, 0);
    Key(plat::Key::Return);
    Settle();
    EXPECT_EQ(game.actualBet, 10);
    ASSERT_EQ(game.chipHistory.size(), 1u);
    EXPECT_EQ(game.chipHistory[0]->layoutnumber, game.layoutNumbers[17]);
    EXPECT_EQ(game.totalCoins, 5000) << "a bet is not taken from the balance before the spin";
    // A chip worth more than the balance left is refused, as for a finger.
    game.totalCoins.Load(15);
    Key(plat::Key::Return);
    Settle();
    EXPECT_EQ(game.actualBet, 10);
    // A press of the pointer puts the cursor and its light away.
    Press(plat::PointerAction::Down, {2, 2});
    Press(plat::PointerAction::Up, {2, 2});
    EXPECT_FALSE(keys.CursorShown());
    EXPECT_FALSE(Find("layoutCursor").active_self());
}

TEST_F(LayoutCursor, TabEntersTheButtonsAndEscapeLeavesThemWithoutGoingBack) {
    Key(plat::Key::Right);
    ASSERT_EQ(AtName(), "Number17");
    Key(plat::Key::Tab);
    ASSERT_NE(Focused(), nullptr);
    // In the buttons the arrows move the focus and leave the cursor.
    const std::string first = FocusedName();
    Key(plat::Key::Right);
    EXPECT_EQ(AtName(), "Number17");
    EXPECT_NE(FocusedName(), first);
    Key(plat::Key::Escape);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(game.currentState, CurrentState::TABLE) << "that Escape is no back key";
    Key(plat::Key::Right);
    EXPECT_NE(AtName(), "Number17");
    // Out of the buttons, Escape is the back key again.
    Key(plat::Key::Escape);
    EXPECT_EQ(game.currentState, CurrentState::ARE_YOU_SURE);
    EXPECT_FALSE(keys.CursorShown()) << "the dialog puts the cursor away";
}

// A whole round from the keyboard alone, dismissed with each of the three keys.
TEST_F(LayoutCursor, AWholeRoundIsPlayedWithTheKeyboard) {
    for (plat::Key dismiss : {plat::Key::Return, plat::Key::Space, plat::Key::Escape}) {
        SCOPED_TRACE(std::string(plat::key_name(dismiss)));
        const int64_t before = game.totalCoins;
        Key(plat::Key::Down);
        Key(plat::Key::Down);
        Key(plat::Key::Return);
        Settle();
        ASSERT_EQ(game.actualBet, 10);
        Key(plat::Key::Space);
        ASSERT_EQ(game.currentState, CurrentState::ROULETTE);
        ASSERT_TRUE(
            world->run_until([&] { return game.currentState == CurrentState::RESULT_FINAL; }, 120));
        const int64_t settled = game.totalCoins;
        EXPECT_NE(settled, before) << "the staked chip was settled";
        Key(dismiss);
        EXPECT_EQ(game.currentState, CurrentState::TABLE);
        Settle();
        EXPECT_EQ(game.currentState, CurrentState::TABLE) << "neither a spin nor a dialog";
        EXPECT_EQ(game.actualBet, 0);
        EXPECT_TRUE(game.chipHistory.empty());
    }
}

TEST_F(Keyboard, MTurnsTheSoundOffAndOnAgain) {
    ASSERT_EQ(world->audio().master_gain(), 1.0f);
    Key(plat::Key::M);
    EXPECT_EQ(world->audio().master_gain(), 0.0f);
    Key(plat::Key::M);
    EXPECT_EQ(world->audio().master_gain(), 1.0f);
}
