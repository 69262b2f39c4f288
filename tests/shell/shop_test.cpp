// The casino shop in the whole game scene: looking at the items on the wheel and the table,
// buying with the coins left beside the bet, selecting, and finding it all again in the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "monetization/adverts.h"
#include "monetization/purchaser.h"
#include "platform/ads/adverts.h"
#include "platform/analytics/analytics.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_backend.h"
#include "platform/loop/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/store/store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/casino_shop.h"
#include "shell/selector_script.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "support/stored_file.h"
#include "table/game_controller.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole game on a temporary data folder and keeps shortcuts to the parts the shop
// touches. The raw pointers belong to the current world and are valid until the next Start or
// TearDown. Tests call the shop's methods directly unless they are about the input path, and the
// helpers below read what a player would see.
struct ShopTest : ::testing::Test {
    std::unique_ptr<support::TempDir> temp;
    fs::path dir;
    std::unique_ptr<plat::World> world;
    GameController* game = nullptr;
    UIController* ui = nullptr;
    PrizeWheels* wheels = nullptr;
    CasinoShop* shop = nullptr;
    RewardedAdverts* adverts = nullptr;

    void SetUp() override {
        temp = std::make_unique<support::TempDir>("shop");
        dir = temp->path;
        Start();
    }
    void TearDown() override {
        // The world goes first, because its progress file lies in the folder that the second reset
        // gives up.
        world.reset();
        temp.reset();
    }
    // A run of the game on this test's data folder (a restart when one ran before).
    void Start() {
        // The old world has to be gone before the new one is built. Assigning over it would let
        // both live for a while on the same progress file.
        world.reset();
        scenes::HeadlessGameOptions options;
        options.prefsPath = (dir / "progress.db").string();
        world = support::StartedGame(options);
        // The objects of the previous run died with its world, so every shortcut is fetched again.
        // A test that restarts must not keep older copies of its own.
        game = GameController::Instance();
        ui = UIController::Instance();
        wheels = PrizeWheels::Of(*world);
        shop = CasinoShop::Of(*world);
        adverts = RewardedAdverts::Of(*world);
    }
    void Open() {
        shop->ToCasino();
        world->run_for(0.5);
    }
    bool Shown(plat::Object* o) { return o && o->active_in_hierarchy(); }
    bool Shown(plat::Label* l) { return l && Shown(&l->object()); }
    // An empty string stands for a hidden price label, which is how an owned item shows.
    std::string Price() { return Shown(shop->itemCost) ? shop->itemCost->text : ""; }
    // The raw pointer is for comparing identity with the shop's material lists; it owns nothing.
    const plat::Material* Wheel() { return shop->rouletteRenderer->material.get(); }
    const plat::Material* Felt() { return shop->tableRenderer->material.get(); }
    // Gives the index of the active effect, or -1 when none is. The loop goes on after a hit so
    // that a second active effect is reported as a failure.
    int ShownEffect() {
        int shown = -1;
        for (size_t i = 0; i < shop->rouletteParticles.size(); ++i)
            if (shop->rouletteParticles[i]->active_self()) {
                EXPECT_EQ(shown, -1) << "two effects at once";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    // Works like ShownEffect, but on the turret models.
    int ShownTurret() {
        int shown = -1;
        for (size_t i = 0; i < shop->turrets.size(); ++i)
            if (shop->turrets[i]->active_self()) {
                EXPECT_EQ(shown, -1) << "two turrets at once";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    plat::RecordingAnalytics& Analytics() {
        return static_cast<plat::RecordingAnalytics&>(world->analytics());
    }
    // The values of the file as another process would read them.
    std::map<std::string, std::string> Rows() {
        std::map<std::string, std::string> values;
        for (auto& [key, row] : support::StoredRows((dir / "progress.db").string()))
            values[key] = row.value;
        return values;
    }
};

TEST_F(ShopTest, ANewGameOpensOnTheClassicWheel_AndAPreviewIsPutBackOnLeaving) {
    Open();
    EXPECT_EQ(game->currentState, CurrentState::CASINO);
    EXPECT_TRUE(Shown(world->scene().find("CasinoScreen")));
    EXPECT_EQ(shop->itemText->text, "CLASSIC");
    EXPECT_EQ(Price(), "");
    EXPECT_FALSE(Shown(shop->buyButton));
    EXPECT_FALSE(Shown(shop->selectButton));
    // A new player starts with 5,000 coins, and the shop shows them in the short form.
    EXPECT_EQ(shop->coinCountCasino->text, GameController::RebuildStringToShorterForm(5000));
    // The trigger may still be pending or may already have moved the animator on to the wheel
    // view, so either one passes.
    EXPECT_TRUE(game->cameraAnimator->trigger_set("ToWheel") ||
                game->cameraAnimator->state() == "Wheel");

    // Stepping is a preview: it puts the item on the wheel, outer and inner part alike, but
    // selects nothing. Leaving the shop therefore has to restore both renderers.
    shop->NextItemCasino();
    EXPECT_EQ(shop->itemText->text, "NEW YORK");
    EXPECT_EQ(Price(), "100,000");
    EXPECT_TRUE(Shown(shop->buyButton));
    EXPECT_FALSE(Shown(shop->selectButton));
    EXPECT_EQ(Wheel(), shop->rouletteMaterials[1].get());
    EXPECT_EQ(shop->rouletteInsideRenderer->material.get(), shop->rouletteMaterials[1].get());

    ui->ToGame();
    // Leaves the camera time to travel back, as its state is checked below.
    world->run_for(1.5);
    EXPECT_EQ(game->currentState, CurrentState::TABLE);
    EXPECT_FALSE(Shown(world->scene().find("CasinoScreen")));
    EXPECT_EQ(Wheel(), shop->rouletteMaterials[0].get());
    EXPECT_EQ(shop->rouletteInsideRenderer->material.get(), shop->rouletteMaterials[0].get());
    EXPECT_EQ(game->cameraAnimator->state(), "Game");
}

TEST_F(ShopTest, EffectsFollowWheelsFourSixAndSevenOnly) {
    Open();
    // Indexed by wheel, with -1 for no effect. The order differs from that of the wheels: wheel 4
    // has effect 2, wheel 6 effect 0 and wheel 7 effect 1.
    const int effectOf[10] = {-1, -1, -1, -1, 2, -1, 0, 1, -1, -1};
    // Nine steps visit wheels 1 to 9 and the tenth wraps to wheel 0, hence the remainder by 10.
    for (int wheel = 1; wheel <= 10; ++wheel) {
        shop->NextItemCasino();
        EXPECT_EQ(ShownEffect(), effectOf[wheel % 10]) << "wheel " << wheel % 10;
    }
    shop->NextItemCasino();
    shop->NextItemCasino();
    shop->NextItemCasino();
    shop->NextItemCasino();  // wheel 4, looked at only
    EXPECT_EQ(ShownEffect(), 2);
    // Wheel 0 is still the selected one and has no effect, so changing the tab must switch effect
    // 2 off.
    shop->ToTurret();
    EXPECT_EQ(ShownEffect(), -1) << "another tab puts the selected wheel back";
}

TEST_F(ShopTest, NextAndPreviousWrapAroundEachKind) {
    Open();
    // The shop opens on item 0, so one step back wraps to the last wheel.
    shop->PreviousItemCasino();
    EXPECT_EQ(shop->itemText->text, "UNION JACK");
    shop->NextItemCasino();
    EXPECT_EQ(shop->itemText->text, "CLASSIC");

    shop->ToTurret();
    EXPECT_EQ(shop->itemText->text, "DIAMOND");
    // There are four turrets, and the last, index 3, is called CLASSIC like the first wheel and
    // the first table. The price and the model shown tell which one it is.
    shop->PreviousItemCasino();
    EXPECT_EQ(shop->itemText->text, "CLASSIC");
    EXPECT_EQ(Price(), "500,000");
    EXPECT_EQ(ShownTurret(), 3);
    shop->NextItemCasino();
    EXPECT_EQ(ShownTurret(), 0);

    shop->ToTable();
    // One step back from table 0 reaches index 6, the last of the seven.
    shop->PreviousItemCasino();
    EXPECT_EQ(shop->itemText->text, "HELL");
    EXPECT_EQ(Felt(), shop->tableMaterials[6].get());
    shop->NextItemCasino();
    EXPECT_EQ(shop->itemText->text, "CLASSIC");
    EXPECT_EQ(Felt(), shop->tableMaterials[0].get());
}

TEST_F(ShopTest, BuyItem_WithExactlyTheCostOwnsSelectsAndSavesAtOnce) {
    // Exactly the price of wheel 1, so the comparison with the cost has to accept equality.
    game->totalCoins.Load(100000);
    Open();
    shop->NextItemCasino();
    shop->BuyItem();
    EXPECT_EQ(game->totalCoins, 0);
    // A cost of 0 is the mark of an owned item. The bought wheel is selected as well, so neither
    // the buy nor the select button has anything left to do.
    EXPECT_EQ(shop->rouletteCosts[1], 0);
    EXPECT_EQ(shop->_iCurrentWheel, 1);
    EXPECT_EQ(Price(), "");
    EXPECT_FALSE(Shown(shop->buyButton));
    EXPECT_FALSE(Shown(shop->selectButton));
    EXPECT_EQ(shop->coinCountCasino->text, GameController::RebuildStringToShorterForm(0));
    ASSERT_EQ(Analytics().events().size() > 0, true);
    const plat::AnalyticsEvent& bought = Analytics().events().back();
    EXPECT_EQ(bought.name, "ItemBought");
    EXPECT_EQ(bought.params, (plat::AnalyticsParams{{"Roullette", 1}}));
    // In the file already: no other save point has passed.
    auto rows = Rows();
    // In the stored list 2 marks the selected wheel, 0 an owned one and 1 one still for sale. The
    // classic wheel at the front fell from 2 to 0 when the new one took over.
    EXPECT_EQ(rows["Roulletes"], "0 2 1 1 1 1 1 1 1 1");
    EXPECT_EQ(rows["TotalCoins"], "0");
}

TEST_F(ShopTest, BuyItem_OneCoinShortChangesNothing) {
    game->totalCoins.Load(99999);
    Open();
    shop->NextItemCasino();
    auto& sound = static_cast<plat::RecordingAudio&>(world->audio());
    // Drops the sounds made while opening and browsing, so the count below belongs to the failed
    // purchase.
    sound.clear();
    const size_t events = Analytics().events().size();
    shop->BuyItem();
    EXPECT_EQ(game->totalCoins, 99999);
    EXPECT_EQ(shop->rouletteCosts[1], 100000);
    EXPECT_EQ(shop->_iCurrentWheel, 0);
    EXPECT_EQ(Price(), "100,000");
    EXPECT_TRUE(Shown(shop->buyButton));
    EXPECT_EQ(sound.count(plat::AudioCallKind::OneShot, "", "insufficient"), 1);
    // The refusal is also shown on the price label, whose animator gets the trigger "In". No event
    // is sent for it.
    auto* shake = shop->itemCost->object().get<plat::Animator>();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->fired().back(), "In");
    EXPECT_EQ(Analytics().events().size(), events);
}

// Chips on the table are promised to the next spin: with 150,000 and 100,000 staked, "NEW
// YORK" is out of reach, or losing the spin would leave -50,000.
TEST_F(ShopTest, BuyItem_SpendsOnlyWhatIsLeftBesideTheBet) {
    game->totalCoins.Load(150000);
    game->actualBet = 100000;
    Open();
    shop->NextItemCasino();
    shop->BuyItem();
    EXPECT_EQ(game->totalCoins, 150000);
    EXPECT_EQ(shop->rouletteCosts[1], 100000);

    // Now 150,000 - 50,000 = 100,000 is free, exactly the price. The 50,000 coins left afterwards
    // equal the bet, so both balances below show 0.
    game->actualBet = 50000;
    shop->BuyItem();
    EXPECT_EQ(game->totalCoins, 50000);
    EXPECT_EQ(shop->rouletteCosts[1], 0);
    // The table's balance shows what is left beside the bet, and no chip is affordable.
    EXPECT_EQ(game->totalCountText->text, GameController::RebuildStringToShorterForm(0));
    EXPECT_EQ(shop->coinCountCasino->text, GameController::RebuildStringToShorterForm(0));
    // The list may hold empty entries, which are skipped. Plain white is the colour of a chip the
    // player can afford, so any other colour will do here.
    for (plat::Image* chip : game->chipButtons)
        if (chip) {
            EXPECT_NE(chip->color, glm::vec4(1.0f));
        }
}

TEST_F(ShopTest, BuyingATableReportsItsIndex) {
    game->totalCoins.Load(3000000);
    Open();
    shop->ToTable();
    shop->NextItemCasino();
    shop->NextItemCasino();
    EXPECT_EQ(shop->itemText->text, "NEVADA");
    EXPECT_EQ(Price(), "2,500,000");
    shop->BuyItem();
    // The event's key names the kind of item and its value is the index within that kind, 2 for
    // the third table.
    EXPECT_EQ(Analytics().events().back().params, (plat::AnalyticsParams{{"Table", 2}}));
    EXPECT_EQ(Felt(), shop->tableMaterials[2].get());
}

TEST_F(ShopTest, SelectionIsSavedAtOnceAndTheRestartShowsIt) {
    Open();
    shop->ToTable();
    for (int i = 0; i < 3; ++i) shop->NextItemCasino();
    EXPECT_EQ(shop->itemText->text, "TALVERIN");
    EXPECT_EQ(Price(), "") << "owned from the start";
    EXPECT_TRUE(Shown(shop->selectButton));
    shop->SelectItem();
    EXPECT_FALSE(Shown(shop->selectButton));
    // Position 3 now carries the 2 of the selected table, and table 0 went back to 0, owned but
    // not in use.
    EXPECT_EQ(Rows()["Tables"], "0 1 1 2 1 1 1");

    // Welcome-offer wheel: owned without a purchase.
    shop->rouletteCosts[5] = 0;
    shop->ToWheel();
    for (int i = 0; i < 5; ++i) shop->NextItemCasino();
    EXPECT_EQ(shop->itemText->text, "GENTLEMAN");
    EXPECT_EQ(Price(), "");
    EXPECT_FALSE(Shown(shop->buyButton));
    shop->SelectItem();

    Start();  // no quit hook ran: only the shop's own saves
    EXPECT_EQ(shop->_iCurrentTable, 3);
    EXPECT_EQ(shop->_iCurrentWheel, 5);
    EXPECT_EQ(Felt(), shop->tableMaterials[3].get());
    EXPECT_EQ(Wheel(), shop->rouletteMaterials[5].get());
    // No turret was chosen in this test, so the first one is still there after the restart.
    EXPECT_EQ(ShownTurret(), 0);
}

TEST_F(ShopTest, OpensFromTheTableViewOnly) {
    // Walks the states by number. TABLE is left out because the shop may open from it, and CASINO
    // because the shop is already open there.
    for (int s = 0; s <= 11; ++s) {
        const auto state = static_cast<CurrentState>(s);
        if (state == CurrentState::TABLE || state == CurrentState::CASINO) continue;
        game->currentState.ForceForTest(state);
        shop->ToCasino();
        EXPECT_EQ(game->currentState, state) << CurrentStateName(state);
        // Outside the shop these calls must do nothing either. The check after the loop finds the
        // wheel index still at 0 after all the steps asked for.
        shop->NextItemCasino();
        shop->BuyItem();
        shop->ToWheel();
        EXPECT_EQ(game->cameraAnimator->trigger_set("ToWheel"), false) << CurrentStateName(state);
    }
    EXPECT_EQ(shop->_iRouletteIndex, 0);
    // Looks through the whole list of fired triggers, so an opening in the middle of the loop
    // would show as well.
    const auto& fired = ui->_uiAnimator->fired();
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "ToCasino"), 0);
}

TEST_F(ShopTest, TheHighlightBarLandsOnItsTabOnTheTwentyFourthStep) {
    Open();
    world->run_for(1.0);
    plat::RectTransform* bar = shop->selectorScript->rect;
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->anchored_position().x, -656.0f);
    shop->ToTable();
    // The steps are called by hand instead of running frames, so that their number is exact. After
    // 23 the bar is still moving, and the 24th puts it on 428 and stops it.
    for (int step = 1; step <= 23; ++step) shop->selectorScript->fixed_update();
    EXPECT_TRUE(shop->selectorScript->move);
    shop->selectorScript->fixed_update();
    EXPECT_EQ(bar->anchored_position().x, 428.0f);
    EXPECT_FALSE(shop->selectorScript->move);

    // A second tab mid-slide restarts the slide from where the bar is.
    shop->ToWheel();
    for (int step = 0; step < 5; ++step) shop->selectorScript->fixed_update();
    const float midway = bar->anchored_position().x;
    shop->ToTurret();
    // The new target resets the progress of the slide, which is why it again takes a full 24
    // steps.
    EXPECT_EQ(shop->selectorScript->t, 0.0f);
    shop->selectorScript->fixed_update();
    // The first step must cover less than the whole way from the midway point to the new tab at
    // -111, so the bar does not jump.
    EXPECT_LT(std::abs(bar->anchored_position().x - midway), std::abs(-111.0f - midway));
    // With the step above this makes 24, and the bar stands exactly on its tab.
    for (int step = 0; step < 23; ++step) shop->selectorScript->fixed_update();
    EXPECT_EQ(bar->anchored_position().x, -111.0f);
}

// Coins that come while the shop is open (a store purchase, an advert's reward) show on its
// balance at once.
TEST_F(ShopTest, CoinsFromTheStoreOrAnAdvertShowOnTheShopsBalance) {
    Open();
    // The type decides what a finished advert pays, so it is set before the result is handed in.
    // No frame runs before the check, so the balance must be refreshed by the reward itself.
    adverts->adType = RewardedAdverts::AdType::COINS;
    adverts->HandleShowResult(plat::ShowResult::Finished);
    EXPECT_GT(game->totalCoins, 5000);
    EXPECT_EQ(shop->coinCountCasino->text,
              GameController::RebuildStringToShorterForm(game->totalCoins));
    ASSERT_NE(wheels->purchaseScript, nullptr);
    const int64_t before = game->totalCoins;
    // A product made by hand stands in for the store's answer, and ProcessPurchase is called with
    // it directly.
    plat::Product product{{"coins1", "coins1", plat::ProductType::Consumable}, {}, true};
    wheels->purchaseScript->ProcessPurchase({&product, ""});
    EXPECT_GT(game->totalCoins, before);
    EXPECT_EQ(shop->coinCountCasino->text,
              GameController::RebuildStringToShorterForm(game->totalCoins));
}

// The player's way: taps through the real input path, from the table's shop button.
TEST_F(ShopTest, APlayerTapsThroughTheShop) {
    // An ASSERT in here leaves the lambda, not the test, so after a failed tap the following steps
    // still run.
    auto tap = [&](const std::string& name) {
        plat::Object* o = world->scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        glm::vec2 p;
        ASSERT_TRUE(plat::EventSystem::screen_point_of(*o, p)) << name;
        world->input().push_pointer(plat::PointerAction::Down, p);
        // Press and release are handled in frames of their own, and the half second at the end
        // lets the screen settle before the next tap.
        world->frame(1.0 / 30);
        world->input().push_pointer(plat::PointerAction::Up, p);
        world->frame(1.0 / 30);
        world->run_for(0.5);
    };
    tap("ToCasino");
    EXPECT_EQ(game->currentState, CurrentState::CASINO);
    tap("ToTurret");
    tap("NextItemCasino");
    EXPECT_EQ(shop->itemText->text, "FOUNTAIN");
    // The new player's 5,000 coins are exactly the price of this turret, which leaves 0.
    tap("buyButton");
    EXPECT_EQ(shop->_iCurrentTurret, 1);
    EXPECT_EQ(game->totalCoins, 0);
    // The path picks the back button of this screen, since the settings panel has a ToGame too.
    tap("CasinoScreen/ToGame");
    EXPECT_EQ(game->currentState, CurrentState::TABLE);
    // Unlike a preview, the bought turret stays on the wheel after the shop is left.
    EXPECT_EQ(ShownTurret(), 1);
}

}  // namespace
