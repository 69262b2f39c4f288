// The quick spin: the same recorded throw played at double speed lands on the same number in
// about half the time, and the setting is kept between runs.

#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "shell/quick_spin_setting.h"
#include "shell/round_history.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/wheel/spin_playback.h"

namespace {

struct Landing {
    int32_t number = -1;
    double seconds = 0.0;
};

// A new player's first spin of `seed`, with the quick spin switched on in the settings or not.
// The throw depends on the rotor's angle as well as the seed, so both runs take the same taps
// over the same frames: the toggle, or the panel's title beside it, which does nothing.
Landing FirstSpin(uint64_t seed, bool quick, const std::string& prefs = ":memory:") {
    scenes::HeadlessGameOptions options;
    options.seed = seed;
    options.prefsPath = prefs;
    auto world = support::StartedGame(options);
    world->run_for(1.0);
    support::Tap(*world, "ToSettings");
    world->run_for(0.5);
    if (quick)
        support::Tap(*world, "ToggleQuickSpin");
    else
        support::TapAt(*world, support::PointOf(*world, "SettingsPanel/Title"));
    support::Tap(*world, "ToGame");
    world->run_for(1.0);
    UIController::Instance()->Spin();
    const double thrown = world->time().time();
    Landing landing;
    const bool landed =
        world->run_until([] { return RoundHistory::Instance()->history.size() > 0; }, 120.0);
    EXPECT_TRUE(landed);
    if (landed) {
        landing.number = RoundHistory::Instance()->history.Results().front();
        landing.seconds = world->time().time() - thrown;
    }
    return landing;
}

TEST(QuickSpin, LandsOnTheSameNumberAsTheNormalSpeedInAboutHalfTheTime) {
    for (uint64_t seed : {3u, 7u, 11u}) {
        const Landing normal = FirstSpin(seed, false);
        const Landing quick = FirstSpin(seed, true);
        EXPECT_EQ(quick.number, normal.number) << seed;
        EXPECT_NEAR(quick.seconds, normal.seconds / 2, 0.1) << seed;
    }
}

TEST(QuickSpin, IsKeptBetweenRuns) {
    support::TempDir temp("quickspin");
    const std::string file = temp.File("progress.db");
    FirstSpin(5, true, file);
    scenes::HeadlessGameOptions options;
    options.seed = 5;
    options.prefsPath = file;
    auto world = support::StartedGame(options);
    auto* setting = world->scene().find("QuickSpinSetting")->get<QuickSpinSetting>();
    EXPECT_TRUE(setting->quickSpin);
    EXPECT_EQ(setting->playback->stepsPerFixedStep, QuickSpinSetting::kQuickSteps);
}

}  // namespace
