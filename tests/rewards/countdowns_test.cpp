#include "rewards/countdowns.h"

#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/graphic.h"
#include "scenes/game_scene.h"
#include "shell/ui_controller.h"

namespace {

TEST(Countdowns, TimeTextHasUnwrappedHoursAndTwoDigitMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {
        {82799, "22:59:59"}, {86399, "23:59:59"}, {3725, "1:02:05"},  {599, "0:09:59"},
        {59, "0:00:59"},     {0, "0:00:00"},      {90000, "25:00:00"}};
    for (auto [t, text] : cases) EXPECT_EQ(rewards::CountdownTime(t), text) << t;
}

// A game whose store holds the given moments before it wakes; the device clock starts at 0.
struct CountdownGame : ::testing::Test {
    std::unique_ptr<plat::World> world;
    UIController* ui = nullptr;
    plat::Label* freeLabel = nullptr;
    plat::Label* offerLabel = nullptr;

    void Start(std::optional<int> daily, std::optional<int> offer, int wins = 0) {
        scenes::HeadlessGameOptions options;
        options.start = false;
        world = scenes::MakeHeadlessGameWorld(options);
        if (daily) world->prefs().set_int(rewards::kDailyTimerKey, *daily);
        if (offer) world->prefs().set_int(rewards::kWelcomeOfferCountDownKey, *offer);
        world->prefs().set_int("winCOunt", wins);
        world->wake();
        world->frame(1.0 / 30);
        ui = UIController::Instance();
        // The screens that show the countdowns come with the prize screen and the store.
        freeLabel = &world->scene().create("freeLuckySpinCountDownText").add<plat::Label>();
        offerLabel = &world->scene().create("welcomeOferrCountDownText").add<plat::Label>();
        ui->freeLuckySpinCountDownText = freeLabel;
        ui->welcomeOferrCountDownText = offerLabel;
        ui->LoadTimer();  // as when the game regains focus
    }
};

TEST_F(CountdownGame, AStoredFreeSpinMomentAheadCountsDownInRealSecondsToReady) {
    Start(100, std::nullopt, 1);
    EXPECT_EQ(freeLabel->text, "FREE SPIN IN 0:01:39");
    EXPECT_EQ(ui->_iTimer, 99);
    world->time().set_time_scale(0.0);  // the countdown follows real time, not game time
    world->run_for(50.0);
    EXPECT_NEAR(ui->_iTimer, 49, 1);
    world->run_for(51.0);
    EXPECT_EQ(ui->_iTimer, 0);
    EXPECT_FALSE(freeLabel->object().active_self());
    EXPECT_FALSE(ui->FreeSpinLoadingRoutine);
}

TEST_F(CountdownGame, ANewPlayersOfferRunsADayAndEverySaveKeepsItsEndMoment) {
    Start(std::nullopt, std::nullopt);
    EXPECT_EQ(offerLabel->text, "WELCOME OFFER \n 23:59:59");
    world->run_for(10.0);
    ui->SaveProgress();
    const int32_t end = world->prefs().get_int(rewards::kWelcomeOfferCountDownKey, -1);
    EXPECT_NEAR(end, 86400, 1) << "the end moment stays where the first start put it";
    EXPECT_EQ(world->prefs().get_int(rewards::kDailyTimerKey, -1), world->clock().clock_seconds());
}

TEST_F(CountdownGame, APlayerWhoHasWonGetsNoOfferAndAnEndedOfferWritesZero) {
    Start(std::nullopt, std::nullopt, 3);
    EXPECT_EQ(ui->_iWelcomeOfferTimer, 0);
    EXPECT_FALSE(ui->WelcomeOfferRoutine);

    Start(std::nullopt, 2, 0);
    EXPECT_TRUE(ui->WelcomeOfferRoutine);
    world->run_for(3.0);
    EXPECT_EQ(ui->_iWelcomeOfferTimer, 0);
    EXPECT_EQ(world->prefs().get_int(rewards::kWelcomeOfferCountDownKey, -1), 0);
}

}  // namespace
