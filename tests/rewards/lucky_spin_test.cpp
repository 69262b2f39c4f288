#include "rewards/lucky_spin.h"

#include <gtest/gtest.h>

#include <string>

#include "monetization/scroll_rect_snap.h"
#include "monetization/store_dialog.h"
#include "platform/ads/sandbox_adverts.h"
#include "platform/animation/animator.h"
#include "platform/device/random.h"
#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/countdowns.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/casino_shop.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/game_controller.h"

namespace {

// A seed whose first draw from 0 to 7 is r.
uint64_t SeedDrawing(int r) {
    for (uint64_t seed = 1;; ++seed)
        if (plat::Random(seed).range(0, rewards::kSectorCount) == r) return seed;
}

// The game scene, started, with the privacy notice answered.
struct PrizeGame : ::testing::Test {
    std::unique_ptr<plat::World> world;
    GameController* game = nullptr;
    UIController* ui = nullptr;
    PrizeWheels* wheels = nullptr;
    CasinoShop* shop = nullptr;
    StoreDialog* store = nullptr;

    void SetUp() override { Start(); }

    void Start(const std::function<void(plat::World&)>& before = {}) {
        scenes::HeadlessGameOptions options;
        options.start = false;
        world = scenes::MakeHeadlessGameWorld(options);
        if (before) before(*world);
        world->wake();
        world->frame(1.0 / 30);
        support::AnswerPrivacy(*world);
        game = GameController::Instance();
        ui = UIController::Instance();
        wheels = PrizeWheels::Of(*world);
        shop = CasinoShop::Of(*world);
        store = StoreDialog::Of(*world);
        ASSERT_EQ(wheels->spinWheel.size(), 3u);
    }

    plat::RecordingLog& Log() { return static_cast<plat::RecordingLog&>(world->log()); }
    plat::RecordingNotifier& Notifier() {
        return static_cast<plat::RecordingNotifier&>(world->notifier());
    }
    void NextDraw(int r) { world->random().reseed(SeedDrawing(r)); }
    // Runs frames of one fixed step each until the wheel stopped; answers the steps it took.
    int RunSpin() {
        int steps = 0;
        while (wheels->_bIsSpinning && steps < 2000) {
            world->frame(plat::Time::kFixedStep);
            steps += world->last_fixed_steps();
        }
        EXPECT_FALSE(wheels->_bIsSpinning);
        return steps;
    }
    float Angle(int wheel) { return wheels->spinWheel[static_cast<size_t>(wheel)]->angle(); }
    void TapAt(glm::vec2 p) {
        world->input().push_pointer(plat::PointerAction::Down, p);
        world->frame(1.0 / 30);
        world->input().push_pointer(plat::PointerAction::Up, p);
        world->frame(1.0 / 30);
    }
    // A tap where the player sees the object, whether or not anything takes it there.
    void Tap(const std::string& name) {
        glm::vec2 p;
        ASSERT_TRUE(plat::EventSystem::screen_point_of(*world->scene().find(name), p)) << name;
        TapAt(p);
    }
};

TEST(PrizeTable, ReadsTheSectorRowAndTheWheelColumn) {
    EXPECT_STREQ(rewards::PrizeOf(0, 0).text, "5,000,000");
    EXPECT_EQ(rewards::PrizeOf(1, 0).coins, 25000000);
    EXPECT_EQ(rewards::PrizeOf(2, 0).picture, 2);
    EXPECT_STREQ(rewards::PrizeOf(0, 5).text, "500");
    EXPECT_STREQ(rewards::PrizeOf(1, 5).text, "25,000");
    EXPECT_STREQ(rewards::PrizeOf(2, 5).text, "200,000");
    EXPECT_EQ(rewards::PrizeOf(2, 6).coins, 25000000);
    EXPECT_EQ(rewards::PrizeOf(0, 4).picture, 1);
    // Outside the table: row 7, the golden column.
    EXPECT_STREQ(rewards::PrizeOf(0, 8).text, "100");
    EXPECT_STREQ(rewards::PrizeOf(7, 1).text, "50,000");
    EXPECT_EQ(rewards::SectorOf(359.9f), 7);
    EXPECT_EQ(rewards::SectorOf(-1.0f), 7);
    EXPECT_EQ(rewards::SectorOf(45.0f), 1);
    EXPECT_FLOAT_EQ(rewards::SpinPitch(1945.0f, 1945.0f), 1.0f);
    EXPECT_NEAR(rewards::SpinPitch(9.99f, 1945.0f), 0.0825f, 0.001f);
}

TEST_F(PrizeGame, TheWorkedExamplesRestWhereTheyShould) {
    wheels->OpenLuckySpin();
    NextDraw(3);
    wheels->LuckySpin(0);
    EXPECT_TRUE(Log().contains("random is 3"));
    EXPECT_EQ(RunSpin(), 217);
    EXPECT_NEAR(Angle(0), 226.7f, 0.05f);
    EXPECT_TRUE(Log().contains("final 5"));
    EXPECT_EQ(wheels->luckyWinText->text, "500");
    EXPECT_EQ(game->totalCoins, 5000 + 500);

    world->run_for(1.2);
    wheels->freeGoldenSpins = 1;
    NextDraw(0);
    wheels->LuckySpin(2);
    EXPECT_EQ(RunSpin(), 214);
    EXPECT_NEAR(Angle(2), 1.70f, 0.01f);
    EXPECT_EQ(wheels->luckyWinText->text, "200,000,000");
    EXPECT_EQ(wheels->bigWinImage->sprite, wheels->winSprites[2]);
}

TEST_F(PrizeGame, FromTheRestingAngleEveryDrawEndsInSectorEightMinusR) {
    wheels->OpenLuckySpin();
    for (int r = 0; r < rewards::kSectorCount; ++r) {
        wheels->freeGoldenSpins = 1;
        NextDraw(r);
        wheels->LuckySpin(2);
        RunSpin();
        EXPECT_EQ(rewards::SectorOf(Angle(2)), (8 - r) % 8) << r;
        EXPECT_TRUE(Log().contains("final " + std::to_string((8 - r) % 8))) << r;
        world->run_for(1.1);
    }
}

// A held golden spin is the golden wheel's: a free spin that is ready stays ready.
TEST_F(PrizeGame, AHeldGoldenSpinIsSavedAtOnceAndLeavesAReadyFreeSpinReady) {
    wheels->freeGoldenSpins = 1;
    wheels->OpenLuckySpin();
    EXPECT_EQ(wheels->freeGoldenSpinsText->text, "1 free spins");
    EXPECT_TRUE(wheels->freeGoldenSpinsText->object().active_self());
    wheels->LuckySpin(2);
    EXPECT_FALSE(wheels->freeGoldenSpinsText->object().active_self());
    EXPECT_TRUE(wheels->spinForGoldenWheelText->object().active_self());
    // A game killed now does not get the spin back, and lands this one at its next start.
    EXPECT_EQ(world->prefs().get_int("FreeGoldenSpins", -1), 0);
    EXPECT_EQ(world->prefs().get_int("NumberOfSpins", -1), 1);
    EXPECT_NE(world->prefs().get_string("SpinInPlay", ""), "");

    RunSpin();
    EXPECT_EQ(world->prefs().get_string("SpinInPlay", "?"), "");
    EXPECT_EQ(wheels->_iTimer, 0);
    EXPECT_TRUE(Notifier().pending().empty());
    EXPECT_FALSE(wheels->spinAd->active_self());
    EXPECT_TRUE(wheels->spinText->object().active_self()) << "the free wheel still reads SPIN";
}

TEST_F(PrizeGame, TheTimedFreeSpinIsSpentWhenItStarts) {
    wheels->OpenLuckySpin();
    EXPECT_TRUE(wheels->spinText->object().active_self()) << "a new player's free spin is ready";
    EXPECT_FALSE(wheels->spinAd->active_self());
    wheels->LuckySpin(0);
    const int32_t now = world->clock().clock_seconds();
    EXPECT_NEAR(world->prefs().get_int(rewards::kDailyTimerKey, 0), now + 82800, 2);
    RunSpin();
    world->run_for(1.2);
    // During the countdown the free wheel's button asks for an advert; a finished advert
    // spins the free wheel on from where it stands, and the countdown runs on.
    const float rest = Angle(0);
    wheels->LuckySpin(0);
    EXPECT_FALSE(wheels->_bIsSpinning);
    auto& adverts = static_cast<plat::SandboxAdverts&>(world->adverts());
    ASSERT_TRUE(adverts.showing());
    world->run_for(1.0);
    adverts.close(plat::ShowResult::Finished);
    world->frame(1.0 / 30);
    EXPECT_EQ(game->currentState.get(), CurrentState::LUCKY_SPIN);
    EXPECT_TRUE(wheels->_bIsSpinning);
    EXPECT_NE(Angle(0), rest);
    RunSpin();
    EXPECT_TRUE(wheels->spinAd->active_self());
    EXPECT_FALSE(wheels->spinText->object().active_self());
    EXPECT_GT(wheels->_iTimer, 82000);
    EXPECT_EQ(Notifier().scheduled().size(), 1u) << "an advert spin schedules nothing";
    world->run_for(1.2);
    // A second timed spin 23 hours later replaces the pending notification.
    wheels->_iTimer = 0;
    wheels->LuckySpin(0);
    RunSpin();
    EXPECT_EQ(Notifier().scheduled().size(), 2u);
    EXPECT_EQ(Notifier().pending().size(), 1u);
}

TEST_F(PrizeGame, ClosingWhileTheWheelTurnsDoesNothing) {
    wheels->OpenLuckySpin();
    wheels->LuckySpin(0);
    wheels->CloseLuckySpin();
    EXPECT_EQ(game->currentState.get(), CurrentState::LUCKY_SPIN);
    RunSpin();
    wheels->CloseLuckySpin();  // during the pause after the prize it closes
    EXPECT_EQ(game->currentState.get(), CurrentState::TABLE);
    EXPECT_FALSE(wheels->fireWorkPS->active_self());
    // A wheel's button tapped while the screen fades out spins nothing.
    world->run_for(1.1);
    wheels->freeGoldenSpins = 1;
    wheels->LuckySpin(2);
    EXPECT_FALSE(wheels->_bIsSpinning);
    EXPECT_EQ(wheels->freeGoldenSpins, 1);
}

TEST_F(PrizeGame, APaidSpinThatArrivesDuringAnotherWaitsForItAndPaysItsOwnWheel) {
    wheels->OpenLuckySpin();
    NextDraw(3);
    wheels->LuckySpin(0);
    wheels->StartSpinningAfterInApp(2);  // a golden purchase confirmed while the free wheel turns
    EXPECT_EQ(wheels->currentLuckySpin, 0);
    RunSpin();
    EXPECT_EQ(wheels->luckyWinText->text, "500") << "the free spin pays the free wheel";
    const float freeAngle = Angle(0);
    // After the prize's pause the golden wheel turns, from the angle it has.
    world->run_for(1.1);
    EXPECT_TRUE(wheels->_bIsSpinning);
    EXPECT_EQ(wheels->currentLuckySpin, 2);
    RunSpin();
    // It only settles within its sector, to the resting angle's place there.
    EXPECT_NEAR(Angle(0), freeAngle, 0.5f) << "the free wheel does not turn twice";
    EXPECT_NEAR(Angle(0), 225.0f + rewards::kRestingAngle, 1e-3f);
    world->run_for(1.5);
    EXPECT_EQ(wheels->luckySpinSnap->currentCharacter, 2) << "the list brought the golden wheel in";
    EXPECT_EQ(static_cast<plat::RecordingAnalytics&>(world->analytics()).count("inAppLuckySpin"),
              1);
}

TEST_F(PrizeGame, APaidSpinDeliveredWhileClosedOpensTheScreenFirst) {
    ASSERT_EQ(game->currentState.get(), CurrentState::TABLE);
    wheels->StartSpinningAfterInApp(1);
    EXPECT_EQ(game->currentState.get(), CurrentState::LUCKY_SPIN);
    EXPECT_TRUE(wheels->_bIsSpinning);
    EXPECT_EQ(wheels->currentLuckySpin, 1);
    RunSpin();
    world->run_for(1.1);
    wheels->CloseLuckySpin();
    EXPECT_EQ(game->currentState.get(), CurrentState::TABLE);

    // A purchase that names no wheel turns none (and pays nothing).
    const int64_t coins = game->totalCoins;
    wheels->StartSpinningAfterInApp(7);
    EXPECT_FALSE(wheels->_bIsSpinning);
    EXPECT_EQ(game->currentState.get(), CurrentState::TABLE);
    EXPECT_EQ(game->totalCoins, coins);

    // Over a running round it waits for the player to open the screen.
    game->currentState.ForceForTest(CurrentState::ROULETTE);
    wheels->StartSpinningAfterInApp(2);
    EXPECT_EQ(game->currentState.get(), CurrentState::ROULETTE);
    EXPECT_FALSE(wheels->_bIsSpinning);
    game->currentState.ForceForTest(CurrentState::TABLE);
    wheels->OpenLuckySpin();
    EXPECT_TRUE(wheels->_bIsSpinning);
    EXPECT_EQ(wheels->currentLuckySpin, 2);
}

TEST_F(PrizeGame, ASpinBoughtInAStoreOpenedOverATurningWheelPlaysWhenThatSpinEnds) {
    wheels->OpenLuckySpin();
    wheels->LuckySpin(0);
    store->OpenInApp();  // the wheel turns, so the prize screen stays under the store
    ASSERT_EQ(game->currentState.get(), CurrentState::IN_APP);
    ASSERT_EQ(store->oldInApp, CurrentState::LUCKY_SPIN);
    wheels->StartSpinningAfterInApp(1);
    RunSpin();
    world->run_for(1.1);
    EXPECT_EQ(game->currentState.get(), CurrentState::LUCKY_SPIN);
    EXPECT_TRUE(wheels->_bIsSpinning);
    EXPECT_EQ(wheels->currentLuckySpin, 1);
}

TEST_F(PrizeGame, TheScreenOpensOverRestingScreensAndClosesBackToThem) {
    for (int s = 0; s <= static_cast<int>(CurrentState::CHIP_SELECT); ++s) {
        const auto state = static_cast<CurrentState>(s);
        game->currentState.ForceForTest(state);
        store->oldInApp = CurrentState::TABLE;
        wheels->OpenLuckySpin();
        const bool opens = ScreenState::Accepts(state, ScreenOp::OpenLuckySpin);
        EXPECT_EQ(game->currentState.get(), opens ? CurrentState::LUCKY_SPIN : state)
            << CurrentStateName(state);
        if (opens) {
            wheels->CloseLuckySpin();
            const CurrentState back = state == CurrentState::IN_APP ? store->oldInApp : state;
            EXPECT_EQ(game->currentState.get(), back) << CurrentStateName(state);
        }
    }
    // Never over a running round.
    for (CurrentState round :
         {CurrentState::ROULETTE, CurrentState::RESULT, CurrentState::RESULT_FINAL})
        EXPECT_FALSE(ScreenState::Accepts(round, ScreenOp::OpenLuckySpin));
}

TEST_F(PrizeGame, TheRoundIsUndisturbedByThePrizeControlsAndAPurchaseThatArrives) {
    game->currentChipValue = 100;
    const glm::vec3 cell = world->scene().find("Number12")->position();
    const glm::vec3 at = game->gameCamera->world_to_screen(cell, world->screen_size());
    TapAt({at.x, at.y});
    world->run_for(1.0);
    ASSERT_EQ(game->actualBet, 100);
    Tap("Spin");
    ASSERT_EQ(game->currentState.get(), CurrentState::ROULETTE);
    auto poke = [&] {
        const CurrentState before = game->currentState.get();
        for (const char* control : {"OpenLuckySpin", "LuckySpin(0)", "LuckySpin(2)",
                                    "CloseLuckySpin", "welcomeOfferScreen"}) {
            Tap(control);
            EXPECT_EQ(game->currentState.get(), before) << control;
        }
        wheels->OpenLuckySpin();
        wheels->StartSpinningAfterInApp(1);  // a purchase finished meanwhile: it waits
        EXPECT_EQ(game->currentState.get(), before);
        EXPECT_FALSE(wheels->_bIsSpinning);
    };
    poke();
    ASSERT_TRUE(world->run_until([&] { return game->currentState == CurrentState::RESULT; }, 60));
    poke();
    ASSERT_TRUE(
        world->run_until([&] { return game->currentState == CurrentState::RESULT_FINAL; }, 10));
    const int32_t number = ui->lastNumbers[0];
    EXPECT_EQ(game->totalCoins, 5000 - 100 + (number == 12 ? 3600 : 0));
    // The touch after the result is the result's, even on the lucky-spin button.
    Tap("OpenLuckySpin");
    EXPECT_EQ(game->currentState.get(), CurrentState::TABLE);
    EXPECT_EQ(ui->winCount + ui->loseCount, 1);
    // The purchase spins once the player opens the prize screen.
    wheels->OpenLuckySpin();
    EXPECT_TRUE(wheels->_bIsSpinning);
    EXPECT_EQ(wheels->currentLuckySpin, 1);
}

TEST_F(PrizeGame, TheGentlemanWheelAndTheGoldenSpinsThankYou) {
    wheels->TurnOnGentlemanWheelAfterInApp();
    EXPECT_EQ(wheels->_iWelcomeOfferTimer, 0);
    EXPECT_EQ(shop->rouletteCosts[5], 0);
    EXPECT_EQ(world->prefs().get_int(rewards::kWelcomeOfferCountDownKey, -1), 0);
    EXPECT_FALSE(wheels->welcomeOfferScreen->active_self());
    // The offer's countdown still running finds 0 at its next tick; every later load keeps
    // the panel hidden.
    world->run_for(1.1);
    EXPECT_FALSE(wheels->WelcomeOfferRoutine);
    ui->SaveProgress();
    wheels->LoadTimer();
    EXPECT_FALSE(wheels->welcomeOfferScreen->active_self());
    EXPECT_EQ(world->prefs().get_int(rewards::kWelcomeOfferCountDownKey, -1), 0);

    // After a pack of golden spins the thank-you shows the golden-spins line, not an amount.
    store->ShowThankYouGoldeSpins();
    EXPECT_FALSE(store->thankYouAmount->object().active_self());
    EXPECT_TRUE(store->thankYouGoldenSpinText->object().active_self());
    EXPECT_EQ(store->inAppAnimator->fired().back(), "ThankYouIn");
}

}  // namespace

namespace {

// After each spin the wheel settles at the resting angle's place inside the sector it paid,
// whose middle the painting puts under the pointer; the prize stays the sector's by the rule.
TEST_F(PrizeGame, AStoppedWheelRestsInsideTheSectorItPaid) {
    wheels->OpenLuckySpin();
    for (int r : {3, 0, 6}) {
        SCOPED_TRACE(r);
        NextDraw(r);
        wheels->LuckySpin(0);
        RunSpin();
        const int paid = rewards::SectorOf(Angle(0));
        const std::string prize = wheels->luckyWinText->text;
        world->run_for(1.2);
        EXPECT_EQ(rewards::SectorOf(Angle(0)), paid);
        EXPECT_NEAR(Angle(0), 45.0f * static_cast<float>(paid) + rewards::kRestingAngle, 1e-3f);
        EXPECT_EQ(wheels->luckyWinText->text, prize);
        wheels->_iTimer = 0;  // the next timed spin at once
    }
}

}  // namespace
