// The screens of the game scene as the shell drives them: its operations fire the triggers,
// the scene's animators show and hide the screens.

#include <gtest/gtest.h>

#include <functional>

#include "app/script_runner.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "scenes/game_scene.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/game_controller.h"

namespace {

// A started headless game for each test, seen both from outside (taps, screen positions) and from
// inside (the controllers' fields). Time moves only when a test steps the world with frame,
// run_for or run_until.
struct GameScreens : ::testing::Test {
    bool quitAsked = false;
    // Members are initialised in the order they stand. The world comes after quitAsked, which its
    // hook writes, and before the two references below, which dereference Instance() and so need
    // the game to be made already.
    std::unique_ptr<plat::World> world = Make();
    GameController& game = *GameController::Instance();
    UIController& ui = *UIController::Instance();

    // The hook keeps a pointer to this fixture, so the world must not outlive it. It takes the
    // place of the default, where the confirming button makes the world itself quit.
    std::unique_ptr<plat::World> Make() {
        scenes::HeadlessGameOptions options;
        options.scene.quitGame = [this] { quitAsked = true; };
        return support::StartedGame(options);
    }
    // Asks for the state in the hierarchy, so a child under a closed parent counts as hidden. A
    // path that finds nothing fails the test even where the caller expects false.
    bool Shown(const std::string& path) {
        plat::Object* o = world->scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->active_in_hierarchy();
    }
    // Press and release go into separate frames, as a real touch would. The name must exist, since
    // the result of find is dereferenced. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void Tap(const std::string& name) {
        glm::vec2 p;
        ASSERT_TRUE(plat::EventSystem::screen_point_of(*world->scene().find(name), p)) << name;
        world->input().push_pointer(plat::PointerAction::Down, p);
        world->frame(1.0 / 30);
        world->input().push_pointer(plat::PointerAction::Up, p);
        world->frame(1.0 / 30);
    }
    // Projects a point of the table through the game camera and drops the depth, which gives the
    // pixel where a touch would meet it.
    glm::vec2 OnScreen(glm::vec3 point) {
        const glm::vec3 p = game.gameCamera->world_to_screen(point, world->screen_size());
        return {p.x, p.y};
    }
};

// The steps share one world and run in order, so each hide starts from the screen that the step
// before it opened. Putting a hide first would prove nothing.
TEST_F(GameScreens, EachShellOperationShowsOrHidesItsScreen) {
    struct Step {
        const char* what;
        // The win and loss cases differ only in the first argument: ResultIn(360, 10) must show
        // WinGroup and ResultIn(0, 10) must show LoseGroup.
        std::function<void(UIController&)> call;
        const char* screen;
        bool shown;
    };
    const Step steps[] = {
        {"ToStats", [](UIController& u) { u.ToStats(); }, "statsWindow", true},
        {"StatsOff", [](UIController& u) { u.StatsOff(); }, "statsWindow", false},
        {"AreYouSureIn", [](UIController& u) { u.AreYouSureIn(); }, "AreYouSureDialog", true},
        {"AreYousureOut", [](UIController& u) { u.AreYousureOut(); }, "AreYouSureDialog", false},
        {"LastNumbersIN", [](UIController& u) { u.LastNumbersIN(); }, "LastNumbersStrip", true},
        {"LastNumbersOut", [](UIController& u) { u.LastNumbersOut(); }, "LastNumbersStrip", false},
        {"WinningNumberIn", [](UIController& u) { u.WinningNumberIn(32); }, "WinningBadge", true},
        {"WinningNumberOut", [](UIController& u) { u.WinningNumberOut(); }, "WinningBadge", false},
        {"ResultIn win", [](UIController& u) { u.ResultIn(360, 10); }, "ResultPopup/WinGroup",
         true},
        {"ResultOut", [](UIController& u) { u.ResultOut(); }, "ResultPopup", false},
        {"ResultIn loss", [](UIController& u) { u.ResultIn(0, 10); }, "ResultPopup/LoseGroup",
         true},
        {"ResultOut", [](UIController& u) { u.ResultOut(); }, "ResultPopup", false},
        {"OpenRateUs", [](UIController& u) { u.OpenRateUs(); }, "RateUsDialog", true},
        {"CloseRateUs", [](UIController& u) { u.CloseRateUs(); }, "RateUsDialog", false},
    };
    for (const Step& step : steps) {
        step.call(ui);
        // The operation only starts the change. The animators need these 0.6 seconds before the
        // object's state can be read.
        world->run_for(0.6);
        EXPECT_EQ(Shown(step.screen), step.shown) << step.what;
    }
    EXPECT_FALSE(Shown("ResultPopup/WinGroup"));
}

// The state is forced because no round is played here. It must still be RESULT after 0.5 s and
// RESULT_FINAL after 1.1 s in all, so the change has to fall between those two moments.
TEST_F(GameScreens, TheResultPopupLetsATouchDismissItOnlyNearTheEndOfItsEntry) {
    game.currentState.ForceForTest(CurrentState::RESULT);
    ui.ResultIn(0, 10);
    world->run_for(0.5);
    EXPECT_EQ(game.currentState, CurrentState::RESULT);
    world->run_for(0.6);
    EXPECT_EQ(game.currentState, CurrentState::RESULT_FINAL);
}

// Each view is triggered from the one before it, and the way back is tried once, from the last.
// The wheel's centre has to land in the middle part of the picture: on a screen 1920 wide, x
// between 576 and 1344.
TEST_F(GameScreens, TheCameraGoesToTheWheelForEachWheelViewAndBackToTheTable) {
    const glm::vec3 wheel = world->scene().find("wheel")->position();
    const glm::vec3 cell = world->scene().find("Number17")->position();
    // Taken before any trigger: this is the table view that the camera must return to, within half
    // a pixel.
    const glm::vec2 before = OnScreen(cell);
    const glm::vec2 screen = world->screen_size();
    for (const char* view : {"ToRoulette", "ToRoulette1", "ToRoulette2", "ToRoulette3"}) {
        game.cameraAnimator->set_trigger(view);
        world->run_for(1.2);
        const glm::vec2 p = OnScreen(wheel);
        EXPECT_GT(p.x, screen.x * 0.3f) << view;
        EXPECT_LT(p.x, screen.x * 0.7f) << view;
        EXPECT_GT(p.y, screen.y * 0.25f) << view;
        EXPECT_LT(p.y, screen.y * 0.75f) << view;
    }
    game.cameraAnimator->set_trigger(GameController::kToGame);
    world->run_for(1.2);
    const glm::vec2 after = OnScreen(cell);
    EXPECT_NEAR(after.x, before.x, 0.5f);
    EXPECT_NEAR(after.y, before.y, 0.5f);
}

TEST_F(GameScreens, WhileTheBallRunsTheBetControlsLeaveTheScreenAndComeBack) {
    // Judges the button by its place and not by whether it is active: a y at or beyond the
    // screen's height counts as gone.
    auto spinOnScreen = [&] {
        glm::vec2 p;
        plat::EventSystem::screen_point_of(*world->scene().find("Spin"), p);
        return p.y < static_cast<float>(world->screen_size().y);
    };
    EXPECT_TRUE(spinOnScreen());
    ui.Spin();
    world->run_for(1.0);
    EXPECT_EQ(game.currentState, CurrentState::ROULETTE);
    EXPECT_FALSE(spinOnScreen());
    // Called directly, so the test need not wait for the ball to land.
    ui.ToGameFromRoulette();
    world->run_for(1.0);
    EXPECT_TRUE(spinOnScreen());
}

// Each tap goes through the input and is judged by what it changes in the game. The order matters:
// the all-in tap sets the flag that the next chip button has to clear.
TEST_F(GameScreens, TheBarButtonsCallTheirOperations) {
    Tap("SetChipAllIn(10)");
    EXPECT_TRUE(game.isAllIn);
    EXPECT_EQ(game.currentChipValue, 10);
    Tap("SetChipValue(1000)");
    EXPECT_FALSE(game.isAllIn);
    EXPECT_EQ(game.currentChipValue, 1000);
    // Choosing 1000 also swaps the visible chip set, from the first to the second.
    EXPECT_TRUE(Shown("chipSets[1]"));
    EXPECT_FALSE(Shown("chipSets[0]"));
    Tap("OpenChipSelection");
    EXPECT_TRUE(Shown("chipSelectionScreen"));
    EXPECT_EQ(game.currentState, CurrentState::CHIP_SELECT);
    // Choosing a chip closes the selection by itself, so no other tap is needed before the value
    // is read.
    Tap("chipButtonsInSmallScreen[2]");
    EXPECT_FALSE(Shown("chipSelectionScreen"));
    EXPECT_EQ(game.currentChipValue, 100);
}

// The controls a player can still reach while the ball runs and while the result shows leave
// the round alone: a chip button neither puts the table back nor changes the stake, and the
// touch that dismisses the result does not also press the spin button under it.
TEST_F(GameScreens, ARoundCannotBeDisturbedByTheControlsOnScreen) {
    game.currentChipValue = 100;
    // A number cell is touched where the camera shows it, so the press is sent by hand at the
    // projected point and not through Tap, which asks the event system for the place.
    const glm::vec2 cell = OnScreen(world->scene().find("Number12")->position());
    world->input().push_pointer(plat::PointerAction::Down, cell);
    world->frame(1.0 / 30);
    world->input().push_pointer(plat::PointerAction::Up, cell);
    world->run_for(1.0);
    ASSERT_EQ(game.actualBet, 100);
    Tap("Spin");
    ASSERT_EQ(game.currentState, CurrentState::ROULETTE);
    // The all-in button would set the chip to 10 if it worked, so the value of 100 checked after
    // the loop shows that the taps were ignored.
    for (const char* chip : {"chipButtons[1]", "SetChipAllIn(10)", "OpenChipSelection"}) {
        Tap(chip);
        EXPECT_EQ(game.currentState, CurrentState::ROULETTE) << chip;
    }
    EXPECT_EQ(game.currentChipValue, 100);
    // The ball lands by itself here. The limit of 60 seconds of game time makes a round that never
    // ends fail instead of hanging.
    ASSERT_TRUE(world->run_until([&] { return game.currentState == CurrentState::RESULT; }, 60.0));
    Tap("chipButtons[1]");
    EXPECT_EQ(game.currentState, CurrentState::RESULT);
    ASSERT_TRUE(
        world->run_until([&] { return game.currentState == CurrentState::RESULT_FINAL; }, 10.0));
    // The test doesn't choose the number, so it reads the newest entry and works out the balance
    // from that.
    const int32_t number = ui.lastNumbers[0];
    // From 5000 coins the stake of 100 is gone in either case. On 12 it pays 36 times 100, giving
    // 8500; on any other number the balance is 4900.
    const int64_t settled = 5000 - 100 + (number == 12 ? 3600 : 0);
    EXPECT_EQ(game.totalCoins, settled);
    // This tap falls on the spin button while the result is open. It may only close the result:
    // the state goes to TABLE, the count of rounds stays at one, and the coins are the same a
    // second later.
    Tap("Spin");
    EXPECT_EQ(game.currentState, CurrentState::TABLE);
    EXPECT_EQ(ui.winCount + ui.loseCount, 1);
    EXPECT_EQ(game.lastChipHistory.size(), 1u);  // REPEAT still has the round to restore
    world->run_for(1.0);
    EXPECT_EQ(game.totalCoins, settled);
}

// The privacy notice of a first start asks before anything else: on a wide, a 4:3 and a 21:9
// screen its buttons are whole on the screen, nothing behind it takes a touch, and once it is
// answered every control of the table view is in reach again.
TEST(GameScreensPrivacy, TheNoticeAsksFirstAndThenHidesNoControlOnEveryScreenShape) {
    const char* controls[] = {"Undo",
                              "ResetBet",
                              "RepeatBet",
                              "Spin",
                              "ToStats",
                              "ToSettings",
                              "LastNumbersIN",
                              "chipButtons[2]",
                              "OpenChipSelection",
                              "SetChipAllIn(10)",
                              "Number17",
                              "Red",
                              "Dozen3",
                              "Column1"};
    for (glm::ivec2 screen :
         {glm::ivec2(1920, 1080), glm::ivec2(1024, 768), glm::ivec2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        scenes::HeadlessGameOptions options;
        options.screen = screen;
        // Every shape starts a new game with the notice unanswered, so an answer given in one pass
        // does not help the next.
        auto world = support::StartedGame(options, /*answerPrivacy=*/false);
        world->run_for(0.5);
        glm::vec2 p;
        for (const char* button : {"AgreePrivacyPolicy", "ReadPrivacyPolicy"}) {
            const plat::Object& o = *world->scene().find(button);
            // TapObstacle gives nothing when a tap would reach the object, and otherwise a text
            // naming what is in the way.
            EXPECT_EQ(app::TapObstacle(*world, o, p), std::nullopt) << button;
            // The corners are in the canvas's own units and must be converted before they are
            // compared with pixels. A corner exactly on the edge still counts as inside.
            for (const glm::vec2& c : o.get<plat::RectTransform>()->corners()) {
                const glm::vec2 at = o.get<plat::RectTransform>()->canvas()->to_screen(c, screen);
                EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= screen.x && at.y <= screen.y)
                    << button;
            }
        }
        // Behind the notice every control is under it (its shade, its panel or a button of it).
        const plat::Object& notice = *world->scene().find("privacyPolicyObject");
        for (const char* name : controls) {
            const auto why = app::TapObstacle(*world, *world->scene().find(name), p);
            ASSERT_TRUE(why.has_value()) << name;
            // For the text "Spin: under privacyPolicyObject" the prefix is "Spin: under " and the
            // rest names the object that takes the touch. rfind from position 0 matches only at
            // the start.
            const std::string prefix = std::string(name) + ": under ";
            ASSERT_EQ(why->rfind(prefix, 0), 0u) << *why;
            const std::string taker = why->substr(prefix.size());
            bool inNotice = taker == "privacyPolicyObject";
            // Besides the notice itself, objects two levels below it are accepted as takers.
            for (const plat::Object* c : notice.children())
                for (const plat::Object* b : c->children()) inNotice |= b->name() == taker;
            EXPECT_TRUE(inNotice) << *why;
        }
        // Real taps confirm what the texts say: no bet is laid and no spin starts.
        support::TapAt(*world, support::PointOf(*world, "Number17"));
        support::TapAt(*world, support::PointOf(*world, "Spin"));
        EXPECT_EQ(GameController::Instance()->actualBet, 0);
        EXPECT_EQ(GameController::Instance()->currentState, CurrentState::TABLE);

        support::Tap(*world, "AgreePrivacyPolicy");
        world->run_for(0.5);
        for (const char* name : controls)
            EXPECT_EQ(app::TapObstacle(*world, *world->scene().find(name), p), std::nullopt);
    }
}

TEST_F(GameScreens, TheAreYouSureDialogsConfirmingButtonAsksTheAppToQuit) {
    ui.AreYouSureIn();
    world->run_for(0.6);
    Tap("QuitGame");
    EXPECT_TRUE(quitAsked);
}

// This test has no fixture and passes no quitGame hook, so the tap is written out here and the
// outcome is read from the world.
TEST(GameScreensDefault, WithoutAQuitHookTheConfirmingButtonQuitsTheWorld) {
    auto world = support::StartedGame();
    UIController::Instance()->AreYouSureIn();
    world->run_for(0.6);
    glm::vec2 p;
    ASSERT_TRUE(plat::EventSystem::screen_point_of(*world->scene().find("QuitGame"), p));
    world->input().push_pointer(plat::PointerAction::Down, p);
    world->frame(1.0 / 30);
    world->input().push_pointer(plat::PointerAction::Up, p);
    world->frame(1.0 / 30);
    EXPECT_TRUE(world->quitting());
}

}  // namespace
