#include <gtest/gtest.h>

#include "support/table.h"

namespace {

using support::GameTableTest;

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

TEST_F(GameTableTest, PlaceChip_StacksChipsByTheThreeSteps) {
    t.Bet("Number7", 10, 3);
    auto& cell = t.Cell(7);
    ASSERT_EQ(cell.chipsInSlot.size(), 3u);
    const glm::vec3 base = t.Area("Number7").position();
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 p = cell.chipsInSlot[k]->object().position();
        EXPECT_NEAR(p.x, base.x + t.game->chipOffsetX * k, 1e-5f);
        EXPECT_NEAR(p.y, base.y + t.game->chipHeight * k, 1e-5f);
        EXPECT_NEAR(p.z, base.z + t.game->chipOffsetZ * k, 1e-5f);
        EXPECT_EQ(cell.chipsInSlot[k]->layoutnumber, &cell);
        EXPECT_EQ(cell.chipsInSlot[k]->layoutSlot, nullptr);
    }
    EXPECT_EQ(t.sound().count(plat::AudioCallKind::OneShot, "soundSource", "chip_click"), 3);
    EXPECT_TRUE(t.log().contains("current coin 5000"));
}

TEST_F(GameTableTest, PlaceChip_RefusesTheTwentySecondChipSilently) {
    t.Bet("Corner_1_2_4_5", 10, 21);
    EXPECT_EQ(t.Slot("Corner_1_2_4_5").chipsInSlot.size(), 21u);
    EXPECT_EQ(t.game->poolOfChips.size(), 21u);  // grew by one at the 21st chip
    const glm::vec4 before = t.game->totalCountText->color;
    t.Tap("Corner_1_2_4_5");
    EXPECT_EQ(t.Slot("Corner_1_2_4_5").chipsInSlot.size(), 21u);
    EXPECT_EQ(t.game->chipHistory.size(), 21u);
    // The pool was empty: the chip taken for the refused placement stays in it, hidden.
    EXPECT_EQ(t.game->poolOfChips.size(), 22u);
    EXPECT_EQ(t.ShownChips(), 21);
    EXPECT_FALSE(t.game->insufficientCoinRoutine);
    EXPECT_EQ(t.game->totalCountText->color, before);
}

TEST_F(GameTableTest, PlaceChip_ReusesTheGrownPoolAfterTheTableIsCleared) {
    t.Bet("Number1", 10, 12);
    t.Bet("Number2", 10, 12);
    EXPECT_EQ(t.game->poolOfChips.size(), 24u);
    t.game->ResetBet(true);
    EXPECT_EQ(t.ShownChips(), 0);
    EXPECT_TRUE(t.Cell(1).chipsInSlot.empty());
    t.Bet("Number3", 10, 12);
    t.Bet("Number4", 10, 12);
    EXPECT_EQ(t.game->poolOfChips.size(), 24u);
    EXPECT_EQ(t.ShownChips(), 24);
}

TEST_F(GameTableTest, PlaceChip_AcceptsExactlyTheBalanceLeft) {
    t.game->totalCoins.Load(60);
    t.Bet("Number1", 50);
    t.Bet("Number2", 10);
    t.Run(0.6);
    EXPECT_EQ(t.game->actualBet, 60);
    EXPECT_EQ(t.game->totalCountText->text, "0");
    EXPECT_FALSE(t.game->insufficientCoinRoutine);
}

TEST_F(GameTableTest, PlaceChip_FlashesTheBalanceRedWhenItCannotPay) {
    plat::Label& label = *t.game->totalCountText;
    const glm::vec4 rest = label.color;
    ASSERT_NE(rest, kRed);
    t.game->totalCoins.Load(40);
    t.Bet("Number1", 50);
    EXPECT_TRUE(t.game->chipHistory.empty());
    // Red at once, then every other tenth of a second: five times in one second.
    int reds = 0;
    bool wasRed = false;
    for (int frame = 0; frame < 45; ++frame) {
        const bool red = label.color == kRed;
        reds += red && !wasRed;
        wasRed = red;
        t.Run(support::kFrame);
    }
    EXPECT_EQ(reds, 5);
    EXPECT_EQ(label.color, rest);

    // A second warning while the first shows red restarts it from its rest colour, not from red.
    t.Tap("Number1");
    t.Run(0.2);
    ASSERT_EQ(label.color, kRed);
    t.Tap("Number1");
    EXPECT_EQ(label.color, kRed);
    t.Run(1.1);
    EXPECT_EQ(label.color, rest);
}

// The balance label of the scene is gold: every flash, the first, a later one and one that cuts
// another short, hands it back gold.
TEST_F(GameTableTest, PlaceChip_TheWarningFlashEndsInTheLabelsOwnColour) {
    const glm::vec4 gold{1.0f, 0.8f, 0.3f, 1.0f};
    plat::Label& label = *t.game->totalCountText;
    label.set_color(gold);
    t.game->totalCoins.Load(40);
    t.Bet("Number1", 50);
    t.Run(1.2);
    EXPECT_EQ(label.color, gold);
    t.Tap("Number1");
    t.Run(0.2);
    ASSERT_EQ(label.color, kRed);
    t.Tap("Number1");
    t.Run(1.2);
    EXPECT_EQ(label.color, gold);
    t.Tap("Number1");
    t.Run(1.2);
    EXPECT_EQ(label.color, gold);
}

TEST_F(GameTableTest, PlaceChip_WithNothingLeftAndAZeroChipDoesNothing) {
    t.game->totalCoins.Load(0);
    t.Bet("Number1", 0);
    EXPECT_TRUE(t.game->chipHistory.empty());
    EXPECT_FALSE(t.game->insufficientCoinRoutine);
}

TEST_F(GameTableTest, AllInChip_IsWorthEverythingLeft) {
    t.Bet("Number1", 100);
    t.game->SetChipAllIn(kAllInButtonValue);
    t.Tap("Red");
    ASSERT_EQ(t.game->chipHistory.size(), 2u);
    ChipScript* chip = t.game->chipHistory[1];
    EXPECT_TRUE(chip->allInChip);
    EXPECT_EQ(chip->value, 4900);
    // Its face says ALL IN, not the 10 of the button's chip.
    ASSERT_NE(t.game->allInChipMaterial, nullptr);
    EXPECT_EQ(chip->chipRenderer->material, t.game->allInChipMaterial);
    t.Run(0.6);
    EXPECT_EQ(t.game->actualBet, 5000);
    EXPECT_EQ(t.game->betCountText->text, "5000");
    // Nothing is left: the next placement only warns.
    t.Tap("Black");
    EXPECT_EQ(t.game->chipHistory.size(), 2u);
    EXPECT_TRUE(t.game->insufficientCoinRoutine);
}

TEST_F(GameTableTest, GetFreeChip_GivesTheFaceOfItsValue) {
    t.Bet("Number1", 500);
    ChipScript* chip = t.game->chipHistory[0];
    EXPECT_EQ(chip->chipRenderer->material, t.faces[3]);
    // A value outside chipValues leaves the reused chip's face as it was.
    t.game->ResetBet(false);
    t.Bet("Number1", 77);
    ASSERT_EQ(t.game->chipHistory[0], chip);
    EXPECT_EQ(chip->value, 77);
    EXPECT_EQ(chip->chipRenderer->material, t.faces[3]);
}

TEST_F(GameTableTest, HidingAChip_TakesItOffItsArea) {
    t.Bet("Split_1_2", 10, 2);
    t.game->Spin();
    EXPECT_EQ(t.Slot("Split_1_2").valueInSlot, 20);
    t.game->currentState.ForceForTest(CurrentState::TABLE);
    t.game->Undo();
    auto& slot = t.Slot("Split_1_2");
    EXPECT_EQ(slot.chipsInSlot.size(), 1u);
    EXPECT_EQ(slot.valueInSlot, 0);  // stale until the next spin counts it again
    t.game->Spin();
    EXPECT_EQ(slot.valueInSlot, 10);
}

}  // namespace
