// A quick mouse click (press and release inside one frame) on any control that lies over the
// felt does what that control does and nothing else: no chip lands on the bet area under it,
// and the spin's own click does not also switch the wheel view.

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/script_runner.h"
#include "monetization/store_dialog.h"
#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "rewards/prize_wheels.h"
#include "shell/casino_shop.h"
#include "shell/keyboard_controller.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/bet_areas.h"
#include "table/game_controller.h"

namespace {

struct Screen {
    const char* name;
    bool answerPrivacy;
    std::function<void(plat::World&)> open;
};

void Open(plat::World& w, const std::function<void()>& op) {
    op();
    w.run_for(0.8);
}

const Screen kScreens[] = {
    {"privacy notice", false, [](plat::World& w) { w.run_for(0.5); }},
    {"table", true, [](plat::World&) {}},
    {"chip selection", true,
     [](plat::World& w) { Open(w, [] { GameController::Instance()->OpenChipSelection(); }); }},
    {"leave dialog", true,
     [](plat::World& w) { Open(w, [] { UIController::Instance()->AreYouSureIn(); }); }},
    {"statistics", true,
     [](plat::World& w) { Open(w, [] { UIController::Instance()->ToStats(); }); }},
    {"settings", true,
     [](plat::World& w) {
         Open(w, [] { SettingsScreen::Of(*plat::World::current())->ToSettings(); });
     }},
    {"shop", true,
     [](plat::World& w) { Open(w, [] { CasinoShop::Of(*plat::World::current())->ToCasino(); }); }},
    {"prize screen", true,
     [](plat::World& w) {
         Open(w, [] { PrizeWheels::Of(*plat::World::current())->OpenLuckySpin(); });
     }},
    {"store", true,
     [](plat::World& w) {
         Open(w, [] { StoreDialog::Of(*plat::World::current())->OpenInApp(); });
     }},
    {"rate-us prompt", true,
     [](plat::World& w) { Open(w, [] { UIController::Instance()->OpenRateUs(); }); }},
    {"keys overlay", true,
     [](plat::World& w) {
         w.scene().find("KeyboardController")->get<KeyboardController>()->ShowKeys();
         w.frame(support::kFrame);
     }},
};

// The bet area a touch at `pixel` would reach through the interface, or null.
plat::Object* FeltUnder(plat::World& w, glm::vec2 pixel) {
    GameController& game = *GameController::Instance();
    const plat::Ray ray = game.gameCamera->screen_point_to_ray(pixel, w.screen_size());
    auto hit = w.physics().raycast(ray.origin, ray.direction);
    if (!hit || !hit->object) return nullptr;
    const std::string& tag = hit->object->tag();
    return tag == kNumbersTag || tag == kSlotsTag ? hit->object : nullptr;
}

// Every control a player can press on the screen that lies over a bet area, by name.
std::vector<std::string> ControlsOverTheFelt(const Screen& screen) {
    auto w = support::StartedGame({}, screen.answerPrivacy);
    screen.open(*w);
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (plat::Object* o : w->ui().reachable_controls()) {
        glm::vec2 p;
        if (!plat::EventSystem::screen_point_of(*o, p) || !FeltUnder(*w, p)) continue;
        if (w->scene().find(o->name()) != o || !seen.insert(o->name()).second) continue;
        out.push_back(o->name());
    }
    return out;
}

TEST(OneFrameClick, NoControlOverTheFeltAlsoBetsOnTheAreaUnderIt) {
    int clicked = 0;
    for (const Screen& screen : kScreens) {
        for (const std::string& name : ControlsOverTheFelt(screen)) {
            SCOPED_TRACE(std::string(screen.name) + ": " + name);
            auto w = support::StartedGame({}, screen.answerPrivacy);
            screen.open(*w);
            GameController& game = *GameController::Instance();
            const int64_t coins = game.totalCoins;
            support::Click(*w, name);
            w->run_for(1.0);
            EXPECT_TRUE(game.chipHistory.empty());
            EXPECT_EQ(game.actualBet, 0);
            EXPECT_EQ(game.totalCoins, coins);
            ++clicked;
        }
    }
    // The sweep reached the controls the round meets most: I AGREE, the chip choices, STAY.
    EXPECT_GE(clicked, 20);
}

TEST(OneFrameClick, TheNamedControlsOverTheFeltAreAmongThoseSwept) {
    std::set<std::string> all;
    for (const Screen& screen : kScreens)
        for (const std::string& name : ControlsOverTheFelt(screen)) all.insert(name);
    for (const char* name : {"AgreePrivacyPolicy", "chipButtonsInSmallScreen[3]", "AreYousureOut"})
        EXPECT_TRUE(all.count(name)) << name;
}

TEST(OneFrameClick, TheSpinsOwnClickDoesNotAlsoSwitchTheWheelView) {
    auto w = support::StartedGame();
    GameController& game = *GameController::Instance();
    support::Click(*w, "Spin");
    ASSERT_EQ(game.currentState, CurrentState::ROULETTE);
    EXPECT_EQ(game._iCameraViewInRoulette, 0);
    // A later touch on the screen still switches it.
    support::TapAt(*w, glm::vec2(w->screen_size()) * 0.5f);
    EXPECT_NE(game._iCameraViewInRoulette, 0);
}

TEST(OneFrameClick, AClickOnTheFeltStillPlacesItsChip) {
    auto w = support::StartedGame();
    GameController& game = *GameController::Instance();
    support::Click(*w, "Number17");
    w->run_for(0.6);
    ASSERT_EQ(game.chipHistory.size(), 1u);
    EXPECT_EQ(game.actualBet, 10);
}

}  // namespace

namespace {

glm::vec2 Projected(plat::World& w, const std::string& name) {
    const glm::vec3 p = GameController::Instance()->gameCamera->world_to_screen(
        w.scene().find(name)->position(), w.screen_size());
    return {p.x, p.y};
}

void MoveMouse(plat::World& w, glm::vec2 p) {
    w.input().push_pointer(plat::PointerAction::Move, p);
    w.frame(support::kFrame);
}

// A mouse over the table without a press lights what a click would reach: a button that can
// act, or the bet area; the light goes with the mouse, and a finger's taps never light it.
TEST(Hover, AMouseLightsTheButtonOrBetAreaUnderItAndLeavesNothingLit) {
    auto w = support::StartedGame();
    plat::Object* marker = w->scene().find("Number17")->first_child();
    ASSERT_NE(marker, nullptr);
    MoveMouse(*w, Projected(*w, "Number17"));
    EXPECT_TRUE(marker->active_self());
    MoveMouse(*w, support::PointOf(*w, "Spin"));
    EXPECT_FALSE(marker->active_self());
    ASSERT_NE(w->ui().hovered(), nullptr);
    EXPECT_EQ(w->ui().hovered()->name(), "Spin");
    support::Tap(*w, "Number17");
    w->run_for(0.6);
    EXPECT_EQ(w->ui().hovered(), nullptr);
    EXPECT_EQ(GameController::Instance()->actualBet, 10);
    // While the ball runs nothing is lit by the mouse, and the spin cannot act.
    support::Tap(*w, "Spin");
    MoveMouse(*w, Projected(*w, "Number5"));
    EXPECT_FALSE(w->scene().find("Number5")->first_child()->active_self());
}

}  // namespace
