/*
 * Checks how the free spin and welcome offer countdowns follow end moments kept as clock seconds
 * in the store. A fixture seeds a headless game's store, wakes it, then reads the remaining
 * seconds, the labels and the saved values as the tests move the clock or run frames. Frames drive
 * the ticks, while moving the clock alone produces none, which is how stalls, clock changes and
 * time away are imitated. A stored 0 stands for a countdown that is over.
 */
#include "rewards/countdowns.h"

#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/graphic.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/ui_controller.h"

namespace {

TEST(Countdowns, TimeTextHasUnwrappedHoursAndTwoDigitMinutesAndSeconds) {
    // 3725 is 3600 + 2 * 60 + 5, hence "1:02:05"; 90000 passes a full day and must read 25 hours,
    // not one.
    const std::pair<int, const char*> cases[] = {
        {82799, "22:59:59"}, {86399, "23:59:59"}, {3725, "1:02:05"},  {599, "0:09:59"},
        {59, "0:00:59"},     {0, "0:00:00"},      {90000, "25:00:00"}};
    for (auto [t, text] : cases) EXPECT_EQ(rewards::CountdownTime(t), text) << t;
}

// A game whose store holds the given moments before it wakes; the device clock starts at
// `base` (0 unless a test needs a clock of today), the moments are counted from it.
struct CountdownGame : ::testing::Test {
    // Owns the scene that the raw pointers below point into, so they are good only until the next
    // Start replaces it.
    std::unique_ptr<plat::World> world;
    UIController* ui = nullptr;
    PrizeWheels* wheels = nullptr;
    plat::Label* freeLabel = nullptr;
    plat::Label* offerLabel = nullptr;

    // An empty optional leaves its key out of the store, which is how a new player is set up; that
    // differs from storing 0. The clock and the store must be set before the world wakes, because
    // the countdowns are loaded from them then.
    void Start(std::optional<int> daily, std::optional<int> offer, int wins = 0, int base = 0) {
        scenes::HeadlessGameOptions options;
        options.start = false;
        world = scenes::MakeHeadlessGameWorld(options);
        Clock().advance(base);
        if (daily) world->prefs().set_int(rewards::kDailyTimerKey, base + *daily);
        if (offer) world->prefs().set_int(rewards::kWelcomeOfferCountDownKey, base + *offer);
        world->prefs().set_int("winCOunt", wins);
        world->wake();
        world->frame(1.0 / 30);
        ui = UIController::Instance();
        wheels = PrizeWheels::Of(*world);
        freeLabel = wheels->freeLuckySpinCountDownText;
        offerLabel = wheels->welcomeOferrCountDownText;
        ASSERT_TRUE(freeLabel && offerLabel);
    }
    plat::VirtualClock& Clock() { return dynamic_cast<plat::VirtualClock&>(world->clock()); }
    // The -1 fallback tells a key that was never written from a stored 0.
    int32_t Stored(const char* key) { return world->prefs().get_int(key, -1); }
    bool Shown(plat::Object* o) { return o && o->active_in_hierarchy(); }
};

TEST_F(CountdownGame, AStoredFreeSpinMomentAheadCountsDownInRealSecondsToReady) {
    // The single win keeps the welcome offer out of this test.
    Start(100, std::nullopt, 1);
    // With the moment 100 s ahead, the first frame already shows 99, or 0:01:39.
    EXPECT_EQ(freeLabel->text, "FREE SPIN IN 0:01:39");
    EXPECT_EQ(wheels->_iTimer, 99);
    world->time().set_time_scale(0.0);  // the countdown follows real time, not game time
    world->run_for(50.0);
    EXPECT_NEAR(wheels->_iTimer, 49, 1);
    // 50 + 51 seconds pass the 100 s moment, so the routine has ended and hidden its label.
    world->run_for(51.0);
    EXPECT_EQ(wheels->_iTimer, 0);
    EXPECT_FALSE(freeLabel->object().active_self());
    EXPECT_FALSE(wheels->FreeSpinLoadingRoutine);
}

TEST_F(CountdownGame, ANewPlayersOfferRunsADayAndEverySaveKeepsItsEndMoment) {
    Start(std::nullopt, std::nullopt);
    EXPECT_EQ(offerLabel->text, "WELCOME OFFER \n 23:59:59");
    world->run_for(10.0);
    ui->SaveProgress();
    const int32_t end = world->prefs().get_int(rewards::kWelcomeOfferCountDownKey, -1);
    // Saving after 10 s must still give about 86400; restarting the period at each save would give
    // 86410.
    EXPECT_NEAR(end, 86400, 1) << "the end moment stays where the first start put it";
    EXPECT_EQ(world->prefs().get_int(rewards::kDailyTimerKey, -1), 0) << "a ready free spin";
}

TEST_F(CountdownGame, APlayerWhoHasWonGetsNoOfferAndAnEndedOfferWritesZero) {
    Start(std::nullopt, std::nullopt, 3);
    EXPECT_EQ(wheels->_iWelcomeOfferTimer, 0);
    EXPECT_FALSE(wheels->WelcomeOfferRoutine);

    Start(std::nullopt, 2, 0);
    EXPECT_TRUE(wheels->WelcomeOfferRoutine);
    // No save is requested here, so the zero below has to be written by the countdown as it ends.
    world->run_for(3.0);
    EXPECT_EQ(wheels->_iWelcomeOfferTimer, 0);
    EXPECT_EQ(world->prefs().get_int(rewards::kWelcomeOfferCountDownKey, -1), 0);
}

TEST_F(CountdownGame, AClockSetBackNeitherRevivesAnEndedOfferNorTakesAReadySpinAway) {
    // With an hour taken off, the original end moment would lie 3598 s ahead again (3 - 5 + 3600);
    // the stored 0 leaves nothing to revive.
    Start(std::nullopt, 3, 0, 1700000000);
    world->run_for(5.0);  // the offer runs out
    ui->SaveProgress();
    EXPECT_EQ(Stored(rewards::kWelcomeOfferCountDownKey), 0);
    EXPECT_EQ(Stored(rewards::kDailyTimerKey), 0);

    // The autumn clock change, a trip west: an hour back, then the game comes back.
    world->focus(false);
    Clock().advance(-3600.0);
    world->focus(true);
    EXPECT_EQ(wheels->_iWelcomeOfferTimer, 0);
    EXPECT_FALSE(Shown(wheels->welcomeOfferScreen));
    EXPECT_EQ(wheels->_iTimer, 0);
    EXPECT_TRUE(Shown(wheels->freeLuckySpinAnnouncement));
}

TEST_F(CountdownGame, AMomentFurtherAheadThanAWholeCountdownIsCappedAtItsPeriod) {
    // Stored by a clock a day ahead of this one.
    Start(200000, 200000, 0);
    // The free spin period is 82800 s, so the capped countdown starts at 82799, shown as 22:59:59.
    EXPECT_EQ(wheels->_iTimer, rewards::kFreeSpinPeriod - 1);
    EXPECT_EQ(freeLabel->text, "FREE SPIN IN 22:59:59");
    EXPECT_EQ(wheels->_iWelcomeOfferTimer, rewards::kWelcomeOfferPeriod - 1);
    // Set back while running: the countdown never grows past its period either.
    Clock().advance(-50000.0);
    // Just over a second allows a tick to recompute the remainder, which without the cap would be
    // near 132800.
    world->run_for(1.1);
    EXPECT_LE(wheels->_iTimer, rewards::kFreeSpinPeriod - 1);
    EXPECT_LE(wheels->_iWelcomeOfferTimer, rewards::kWelcomeOfferPeriod - 1);
}

TEST_F(CountdownGame, FocusRegainedAfterTheClockJumpedMakesTheSpinReadyAndEndsTheOffer) {
    Start(600, std::nullopt, 0);
    EXPECT_TRUE(wheels->FreeSpinLoadingRoutine);
    EXPECT_TRUE(Shown(wheels->welcomeOfferScreen));
    world->focus(false);
    EXPECT_NEAR(Stored(rewards::kDailyTimerKey), 600, 2);
    Clock().advance(2.0 * 86400.0);
    world->focus(true);
    // Regaining focus must update the state by itself, since no frame has run since the jump.
    EXPECT_EQ(wheels->_iTimer, 0);
    EXPECT_TRUE(Shown(wheels->freeLuckySpinAnnouncement));
    EXPECT_FALSE(Shown(&freeLabel->object()));
    EXPECT_FALSE(Shown(wheels->welcomeOfferScreen));
    world->run_for(1.1);  // the countdown still running ends at its next tick
    EXPECT_FALSE(wheels->FreeSpinLoadingRoutine);
    ui->SaveProgress();
    EXPECT_EQ(Stored(rewards::kDailyTimerKey), 0);
    EXPECT_EQ(Stored(rewards::kWelcomeOfferCountDownKey), 0);
}

TEST_F(CountdownGame, TheCountdownFollowsItsEndMomentThroughAStall) {
    Start(100, std::nullopt, 1);
    // The game stalls for 30 s of wall clock (a slow disk, a debugger) without ticking.
    Clock().advance(30.0);
    // One tick has to absorb the whole stall: about 68 s remain, where subtracting one per tick
    // would leave about 98.
    world->run_for(1.05);
    EXPECT_NEAR(wheels->_iTimer, 100 - 30 - 2, 1);
    EXPECT_EQ(freeLabel->text, "FREE SPIN IN " + rewards::CountdownTime(wheels->_iTimer));
}

}  // namespace
