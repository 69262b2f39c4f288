/*
 * Drives a headless game table through its screen changes and checks what they leave behind:
 * animator triggers, the current state, the click count, log lines and stored preferences. The
 * fixture tests act on a shared-name table t, while the wake and privacy tests build their own
 * because they need other construction options. Where time or input matters, frames are run before
 * the outcome is read.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "shell/settings_screen.h"
#include "support/table.h"

namespace {

using support::GameTable;
using support::GameTableTest;

struct ScreenCase {
    glm::ivec2 size;
    const char* line;
    // Equals width / height - 1 in float arithmetic and is compared exactly: 1024 / 768 gives
    // 1.3333334, so the weight is 0.33333337, not 0.33333333.
    float weight;
};

TEST(ShellWake, FitsTheCanvasToTheScreenAndLogsIt) {
    const ScreenCase cases[] = {
        {{1920, 1080}, "1920  1080  1.7777778", 0.7777778f},
        {{2000, 1000}, "2000  1000  2", 1.0f},
        {{1024, 768}, "1024  768  1.3333334", 0.33333337f},
    };
    for (const auto& c : cases) {
        scenes::HeadlessGameOptions options;
        options.screen = c.size;
        GameTable t(options);
        const plat::Canvas& canvas = *t.ui->uiCanvas;
        EXPECT_TRUE(t.log().contains(c.line)) << c.line;
        EXPECT_EQ(canvas.match_weight, c.weight) << c.line;
        EXPECT_EQ(t.analytics().events().front().name, "SessionStarted");
        // A new table is built for each case, so the instance has to follow the newest one.
        EXPECT_EQ(UIController::Instance(), t.ui);
    }
}

TEST_F(GameTableTest, Spin_ClosesTheStatisticsPanelFirst) {
    t.statsWindow->set_active(true);
    // Triggers fired before the spin stay in the list, so the checks count from here.
    const size_t before = t.overlay->fired().size();
    t.ui->Spin();
    const auto& fired = t.overlay->fired();
    ASSERT_EQ(fired.size(), before + 2);
    EXPECT_EQ(fired[before], "ToGame");
    EXPECT_EQ(fired[before + 1], "ToRoulette");
    EXPECT_EQ(t.game->currentState, CurrentState::ROULETTE);
    EXPECT_EQ(t.Clicks(), 1);

    // Any other state: only the click.
    t.ui->Spin();
    EXPECT_EQ(t.Clicks(), 2);
    EXPECT_EQ(t.overlay->fired().size(), before + 2);
}

TEST_F(GameTableTest, LastNumbers_ComeInOnceAndStayOutForASecond) {
    t.ui->LastNumbersIN();
    t.ui->LastNumbersIN();
    EXPECT_EQ(t.lastNumbersStrip->fired(), std::vector<std::string>{"In"});
    EXPECT_EQ(t.Clicks(), 1);

    t.ui->LastNumbersOut();
    EXPECT_EQ(t.lastNumbersStrip->fired().back(), "Out");
    // The flag outlives the Out trigger: at 0.5 s it still blocks coming in, at 1.1 s it has
    // cleared.
    t.Run(0.5);
    t.ui->LastNumbersIN();  // within the second: nothing comes in
    EXPECT_EQ(t.lastNumbersStrip->fired().back(), "Out");
    t.Run(0.6);
    EXPECT_FALSE(t.ui->isLastNumberIn);
    t.ui->LastNumbersOut();  // already out: no trigger
    EXPECT_EQ(t.lastNumbersStrip->fired().size(), 2u);
    t.ui->LastNumbersIN();
    EXPECT_EQ(t.lastNumbersStrip->fired().back(), "In");
}

TEST_F(GameTableTest, AreYouSureIn_ClosesTheStoreDialogFirst) {
    auto& store = t.scene().create("inApp").add<plat::Animator>();
    t.store->inAppAnimator = &store;
    // The state is forced below, so the one to return to is set by hand; leaving the question
    // leads to TABLE, not back to IN_APP.
    t.store->oldInApp = CurrentState::TABLE;
    t.game->currentState.ForceForTest(CurrentState::IN_APP);
    t.ui->AreYouSureIn();
    EXPECT_EQ(store.fired().back(), "Out");
    EXPECT_EQ(t.game->currentState, CurrentState::ARE_YOU_SURE);
    EXPECT_EQ(t.areYouSure->fired().back(), "In");
    t.ui->AreYousureOut();
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
}

TEST_F(GameTableTest, ToSettings_OpensTheSettingsScreen) {
    t.settings->ToSettings();
    EXPECT_EQ(t.overlay->fired().back(), "ToSettings");
    EXPECT_EQ(t.game->currentState, CurrentState::SETTINGS);
}

TEST_F(GameTableTest, CloseLuckySpin_WaitsForTheWheelToStop) {
    t.wheels->oldState = CurrentState::TABLE;
    t.game->currentState.ForceForTest(CurrentState::LUCKY_SPIN);
    t.wheels->_bIsSpinning = true;
    t.world.input().press_back();
    t.world.frame(support::kFrame);
    EXPECT_EQ(t.game->currentState, CurrentState::LUCKY_SPIN);
    t.wheels->_bIsSpinning = false;
    t.world.input().press_back();
    // The press takes effect in a frame, and closing returns to oldState.
    t.world.frame(support::kFrame);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
}

TEST(PrivacyNotice, AgreePrivacyPolicy_HidesTheNotice) {
    GameTable t({}, /*answerPrivacy=*/false);
    ASSERT_TRUE(t.privacyNotice->active_self());
    t.ui->AgreePrivacyPolicy();
    EXPECT_FALSE(t.privacyNotice->active_self());
    t.ui->SaveProgress();
    // The fallback is 1, so a key that was never saved would fail here.
    EXPECT_EQ(t.world.prefs().get_int("privacyPolicy", 1), 0);
}

}  // namespace
