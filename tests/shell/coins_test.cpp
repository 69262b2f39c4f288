// Every coin and every prize spin as the player holds them: whatever brings coins in or takes
// them out leaves the table's labels, the chips and the shop agreeing with the saved balance;
// a prize spin stopped by a kill or a quit lands once, on the prize it was drawn to, after the
// restart; what bought it is spent once.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monetization/adverts.h"
#include "monetization/purchaser.h"
#include "monetization/store_dialog.h"
#include "platform/ads/sandbox_adverts.h"
#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/notify/notifier.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/store/sandbox_store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/countdowns.h"
#include "rewards/lucky_spin.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/casino_shop.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "support/stored_file.h"
#include "table/coin_text.h"
#include "table/game_controller.h"

namespace {

using S = CurrentState;
constexpr double kStart = 1700000000.0;  // clock seconds of the first start

struct CoinsTest : ::testing::Test {
    std::unique_ptr<support::TempDir> dir = std::make_unique<support::TempDir>("coins");
    std::unique_ptr<plat::World> world;

    ~CoinsTest() override { world.reset(); }
    std::string File() const { return dir->File("progress.db"); }
    // A new player's folder.
    void FreshFolder() {
        world.reset();
        dir.reset();  // before the next one: both have the same path
        dir = std::make_unique<support::TempDir>("coins");
    }

    // A started game on the test's file. `stored` writes keys before the game reads them;
    // `answered`: the privacy notice was answered in an earlier run.
    void Start(const std::function<void(plat::Prefs&)>& stored = {}, double clock = kStart,
               bool answered = true, uint64_t seed = 1) {
        world.reset();
        plat::WorldConfig config;
        config.seed = seed;
        config.device.screen_size = {1280, 720};
        config.log = std::make_unique<plat::RecordingLog>();
        config.clock = std::make_unique<plat::VirtualClock>(clock);
        config.notifier = std::make_unique<plat::RecordingNotifier>();
        config.prefs = std::make_unique<plat::Prefs>(File(), config.log.get());
        if (answered) config.prefs->set_int("privacyPolicy", 0);
        if (stored) stored(*config.prefs);
        config.prefs->flush();
        config.store = std::make_unique<plat::SandboxStore>(
            plat::ParseCatalogue(plat::BuiltInCatalogueJson(), nullptr), config.prefs.get(),
            config.log.get());
        world = std::make_unique<plat::World>(std::move(config));
        // The device clock runs with the game's real time, as a session's does.
        dynamic_cast<plat::VirtualClock&>(world->clock())
            .set_running_source(world->real_time_source());
        scenes::BuildGameScene(*world);
        world->wake();
        Frames(plat::SandboxStore::kAnswerFrames + 2);
    }
    // The game stops as a kill stops it: nothing more is written.
    void Kill() { world.reset(); }
    // The player quits: the quit handlers save.
    void Quit() {
        world->quit();
        world.reset();
    }

    GameController& Game() { return *GameController::Instance(); }
    UIController& Ui() { return *UIController::Instance(); }
    PrizeWheels& Wheels() { return *PrizeWheels::Of(*world); }
    CasinoShop& Shop() { return *CasinoShop::Of(*world); }
    StoreDialog& Dialog() { return *StoreDialog::Of(*world); }
    RewardedAdverts& Ads() { return *RewardedAdverts::Of(*world); }
    plat::SandboxStore& Store() { return dynamic_cast<plat::SandboxStore&>(world->store()); }
    plat::SandboxAdverts& Adverts() {
        return dynamic_cast<plat::SandboxAdverts&>(world->adverts());
    }
    plat::RecordingLog& Log() { return dynamic_cast<plat::RecordingLog&>(world->log()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0 / 60);
    }
    void Buy(const std::string& id) {
        Wheels().purchaseScript->BuyProductID(id);
        ASSERT_TRUE(Store().answer(true)) << id;
    }
    void BuyAndDeliver(const std::string& id) {
        Buy(id);
        Frames(plat::SandboxStore::kAnswerFrames + 1);
    }
    // Until no prize spin turns, waits or is owed.
    void LandSpins() {
        ASSERT_TRUE(world->run_until(
            [&] {
                return !Wheels()._bIsSpinning && !Wheels()._spinInPlay &&
                       Wheels()._pendingSpins.empty();
            },
            120.0));
        world->run_for(1.5);  // the prize pause, and the bet display's count
    }
    std::string Stored(const std::string& key) {
        auto row = support::StoredRowOf(File(), key);
        return row ? row->value : "";
    }
    int64_t StoredBalance() { return std::stoll(Stored(GameController::kTotalCoinsKey)); }

    // The table's balance label, the chips it covers and the shop's label show the balance, and
    // the saved file holds it: each view is what a fresh refresh would make it.
    // `inShop`: the shop stood open behind the change, so its label must show it too.
    void ExpectEverythingAgrees(const std::string& what, bool inShop) {
        SCOPED_TRACE(what);
        GameController& g = Game();
        UIController& u = Ui();
        EXPECT_EQ(StoredBalance(), g.totalCoins.Saved());
        EXPECT_EQ(g.totalCountText->text, table::ShortCoinText(g.totalCoins - g.actualBet));
        std::vector<glm::vec4> chips;
        for (plat::Image* chip : g.chipButtons) chips.push_back(chip->color);
        const std::string shop = Shop().coinCountCasino->text;
        g.CheckForChipValuesAvailability();
        u.RefreshCasinoCoins();
        for (size_t i = 0; i < chips.size(); ++i)
            EXPECT_EQ(chips[i], g.chipButtons[i]->color) << "chip " << g.chipValues[i];
        if (inShop) {
            EXPECT_EQ(shop, Shop().coinCountCasino->text);
        }
    }
};

// Every source of coins, over the open shop (the store, the prize screen and the adverts all
// open over it), from a balance that only the smallest chip covers, so each change crosses the
// chips' thresholds.
TEST_F(CoinsTest, EverySourceLeavesTheLabelsTheChipsAndTheShopAgreeingWithTheSave) {
    struct Case {
        std::string name;
        std::function<void(CoinsTest&)> act;
    };
    const Case cases[] = {
        {"coins1", [](CoinsTest& t) { t.BuyAndDeliver("coins1"); }},
        {"coins2", [](CoinsTest& t) { t.BuyAndDeliver("coins2"); }},
        {"coins3", [](CoinsTest& t) { t.BuyAndDeliver("coins3"); }},
        {"coins4", [](CoinsTest& t) { t.BuyAndDeliver("coins4"); }},
        {"welcomeoffer", [](CoinsTest& t) { t.BuyAndDeliver("welcomeoffer"); }},
        {"spin", [](CoinsTest& t) { t.BuyAndDeliver("spin"); }},
        {"silverspin", [](CoinsTest& t) { t.BuyAndDeliver("silverspin"); }},
        {"goldenspin", [](CoinsTest& t) { t.BuyAndDeliver("goldenspin"); }},
        {"5goldenspins", [](CoinsTest& t) { t.BuyAndDeliver("5goldenspins"); }},
        {"the coins advert",
         [](CoinsTest& t) {
             t.world->run_for(plat::SandboxAdverts::kReadySeconds);
             t.Ads().ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::COINS));
             ASSERT_TRUE(t.Adverts().close(plat::ShowResult::Finished));
         }},
        {"the free wheel's prize",
         [](CoinsTest& t) {
             t.Wheels().OpenLuckySpin();
             t.Wheels().LuckySpin(0);
         }},
        {"a held golden spin's prize",
         [](CoinsTest& t) {
             t.Wheels().AddFreeGoldenSpins(1);
             t.Wheels().OpenLuckySpin();
             t.Wheels().LuckySpin(2);
         }},
        {"a shop purchase",
         [](CoinsTest& t) {
             const int32_t cost = t.Shop().rouletteCosts[1];
             t.Game().totalCoins.Load(cost + 20);
             t.Game().RefreshTotalCoins();
             t.Shop().NextItemCasino();
             t.Shop().BuyItem();
             ASSERT_EQ(t.Shop().rouletteCosts[1], 0);
         }},
    };
    for (const Case& c : cases) {
        FreshFolder();
        Start([](plat::Prefs& p) { p.set_string("TotalCoins", "10"); });
        Shop().ToCasino();
        c.act(*this);
        LandSpins();
        if (c.name != "5goldenspins") {
            EXPECT_NE(Game().totalCoins, 10) << c.name;
        }
        ExpectEverythingAgrees(c.name, true);
    }
}

// Rounds on the first dozen, until both a won and a lost one were played.
TEST_F(CoinsTest, WonAndLostRoundsLeaveEverythingAgreeingWithTheSave) {
    Start([](plat::Prefs& p) { p.set_string("TotalCoins", "100"); });
    bool won = false, lost = false;
    for (int round = 0; round < 12 && !(won && lost); ++round) {
        support::Tap(*world, "Dozen1");
        world->run_for(1.0);
        const int32_t wins = Ui().winCount;
        support::Tap(*world, "Spin");
        ASSERT_TRUE(world->run_until([&] { return Game().currentState == S::RESULT_FINAL; }, 120));
        (Ui().winCount > wins ? won : lost) = true;
        EXPECT_EQ(StoredBalance(), Game().totalCoins.Saved());
        support::Tap(*world, "ResultPopup");
        world->run_for(1.0);
        ExpectEverythingAgrees("round " + std::to_string(round), false);
    }
    EXPECT_TRUE(won && lost);
}

// --- prize spins stopped at chosen moments

struct SpinCase {
    const char* name;
    int wheel;
    // Sets the game up (with the prize screen open) and starts the spin.
    std::function<void(CoinsTest&)> start;
};

const SpinCase kSpinCases[] = {
    {"the timed free spin", 0, [](CoinsTest& t) { t.Wheels().LuckySpin(0); }},
    {"a held golden spin", 2,
     [](CoinsTest& t) {
         t.Wheels().AddFreeGoldenSpins(2);
         t.Wheels().LuckySpin(2);
     }},
    {"a bought silver spin", 1, [](CoinsTest& t) { t.BuyAndDeliver("silverspin"); }},
    {"a bought golden spin", 2, [](CoinsTest& t) { t.BuyAndDeliver("goldenspin"); }},
    {"an advert's spin", 0,
     [](CoinsTest& t) {
         t.world->run_for(plat::SandboxAdverts::kReadySeconds);
         // The free spin is counting down: the free wheel asks for an advert.
         t.Wheels()._iTimer = 100;
         t.Wheels().LuckySpin(0);
         ASSERT_TRUE(t.Adverts().close(plat::ShowResult::Finished));
         t.Frames(2);
     }},
};

TEST_F(CoinsTest, APrizeSpinStoppedByAKillOrAQuitLandsOnceOnItsDrawAfterTheRestart) {
    struct Moment {
        const char* name;
        double seconds;  // after the spin started
        bool quit;       // else killed
    };
    const Moment moments[] = {
        {"killed at the start", 0.0, false},
        {"killed mid-turn", 1.5, false},
        {"quit mid-turn", 2.5, true},
    };
    for (const SpinCase& c : kSpinCases)
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(c.name) + ", " + m.name);
            FreshFolder();
            Start();
            Wheels().OpenLuckySpin();
            Frames(10);
            c.start(*this);
            ASSERT_TRUE(Wheels()._spinInPlay);
            ASSERT_TRUE(Wheels()._bIsSpinning);
            const rewards::SpinInPlay spin = *Wheels()._spinInPlay;
            EXPECT_EQ(spin.wheel, c.wheel);
            const int64_t owedBalance = Game().totalCoins;
            const int32_t golden = Wheels().freeGoldenSpins;
            const int32_t spins = Wheels().numberOfSpins;
            const int32_t timer = Wheels()._iTimer;
            const int sector = rewards::LandingSector(spin.startAngle, spin.draw,
                                                      static_cast<float>(plat::Time::kFixedStep));
            const rewards::Prize& prize = rewards::PrizeOf(spin.wheel, sector);
            world->run_for(m.seconds);
            ASSERT_TRUE(Wheels()._bIsSpinning);
            m.quit ? Quit() : Kill();

            Start({}, kStart + 60);
            EXPECT_EQ(Game().currentState.get(), S::LUCKY_SPIN) << "the prize is shown";
            LandSpins();
            EXPECT_EQ(Game().totalCoins, owedBalance + prize.coins);
            EXPECT_EQ(Wheels().luckyWinText->text, prize.text);
            EXPECT_EQ(Wheels().numberOfSpins, spins);
            EXPECT_EQ(Wheels().freeGoldenSpins, golden);
            if (timer > 0) {
                EXPECT_GT(Wheels()._iTimer, 0) << "the timed spin is not ready again";
            }
            EXPECT_EQ(Stored("SandboxReceipts"), "");
            EXPECT_EQ(StoredBalance(), owedBalance + prize.coins);

            // Nothing lands a second time.
            Kill();
            Start({}, kStart + 120);
            Frames(30);
            EXPECT_FALSE(Wheels()._bIsSpinning);
            EXPECT_EQ(Game().totalCoins, owedBalance + prize.coins);
        }
}

// Confirmed, then killed before the store delivered it: the receipt brings the spin once.
TEST_F(CoinsTest, ABoughtSpinKilledBeforeItsDeliveryTurnsOnceAfterTheRestart) {
    Start();
    const int64_t before = Game().totalCoins;
    Buy("goldenspin");
    Kill();
    Start();
    Frames(plat::SandboxStore::kAnswerFrames * 3);
    LandSpins();
    EXPECT_EQ(Wheels().numberOfSpins, 1);
    EXPECT_GT(Game().totalCoins, before);
    EXPECT_EQ(Stored("SandboxReceipts"), "");
}

// A first start whose privacy notice is still to be answered: the spin it owes waits, in view.
TEST_F(CoinsTest, AnOwedSpinWaitsForThePrivacyNotice) {
    Start([](plat::Prefs& p) { p.set_string("OwedSpins", "bought:1"); }, kStart,
          /*answered=*/false);
    Frames(30);
    EXPECT_EQ(Game().currentState.get(), S::TABLE);
    EXPECT_FALSE(Wheels()._bIsSpinning);
    support::AnswerPrivacy(*world);
    Frames(2);
    EXPECT_EQ(Game().currentState.get(), S::LUCKY_SPIN);
    EXPECT_TRUE(Wheels()._bIsSpinning);
    EXPECT_EQ(Wheels().currentLuckySpin, 1);
}

// After a bought or an advert spin the free wheel's button still says what it does.
TEST_F(CoinsTest, TheFreeWheelReadsSpinWhenItsTimedSpinIsReady) {
    Start();
    BuyAndDeliver("silverspin");
    LandSpins();
    ASSERT_EQ(Wheels()._iTimer, 0);
    EXPECT_TRUE(Wheels().spinText->object().active_self());
    EXPECT_FALSE(Wheels().spinAd->active_self());
    Wheels().LuckySpin(0);
    EXPECT_TRUE(Wheels()._bIsSpinning) << "the ready spin turns without an advert";
    EXPECT_FALSE(Adverts().showing());
}

TEST_F(CoinsTest, TheWelcomeOfferLeavesTheStoreOnceBoughtOrOver) {
    Start();
    ASSERT_TRUE(Wheels().WelcomeOfferOn());
    Dialog().OpenInApp();
    EXPECT_TRUE(Dialog().welcomeOfferProduct->active_self());
    Dialog().CloseInApp();
    BuyAndDeliver("welcomeoffer");
    const int64_t bought = Game().totalCoins;
    Dialog().OpenInApp();
    EXPECT_FALSE(Dialog().welcomeOfferProduct->active_self());
    Wheels().purchaseScript->BuyWelcomeOffer();
    EXPECT_FALSE(Store().awaiting_answer()) << "not sold twice";
    Quit();
    Start();
    Dialog().OpenInApp();
    EXPECT_FALSE(Dialog().welcomeOfferProduct->active_self());
    EXPECT_EQ(Game().totalCoins, bought);

    // A new player's offer that ran out.
    FreshFolder();
    Start();
    Quit();
    Start({}, kStart + rewards::kWelcomeOfferPeriod + 10);
    EXPECT_FALSE(Wheels().WelcomeOfferOn());
    Dialog().OpenInApp();
    EXPECT_FALSE(Dialog().welcomeOfferProduct->active_self());
}

// One start with the clock two days behind, then the right time again: both countdowns are as
// they were, neither the free spin ready early nor the offer over early.
TEST_F(CoinsTest, AStartWithTheClockBehindMovesNeitherCountdown) {
    Start();
    Wheels().OpenLuckySpin();
    Wheels().LuckySpin(0);
    LandSpins();
    Quit();
    Start({}, kStart - 2 * 86400.0);
    Quit();
    Start({}, kStart + 3600);
    EXPECT_NEAR(Wheels()._iTimer, rewards::kFreeSpinPeriod - 3600, 30);
    EXPECT_TRUE(Wheels().WelcomeOfferOn());
    EXPECT_NEAR(Wheels()._iWelcomeOfferTimer, rewards::kWelcomeOfferPeriod - 3600, 30);
}

// Past January 2038 the countdown runs, and survives a restart.
TEST_F(CoinsTest, TheFreeSpinCountdownRunsPast2038) {
    const double late = 2147483647.0 + 1000.0;
    Start({}, late);
    Wheels().OpenLuckySpin();
    Wheels().LuckySpin(0);
    LandSpins();
    const int32_t left = Wheels()._iTimer;
    EXPECT_GT(left, rewards::kFreeSpinPeriod - 30);
    world->run_for(10.0);
    EXPECT_LT(Wheels()._iTimer, left) << "it counts down";
    Quit();
    Start({}, late + 600);
    EXPECT_NEAR(Wheels()._iTimer, rewards::kFreeSpinPeriod - 600, 30);
    EXPECT_EQ(Stored("DailyTimer"), std::to_string(INT32_MAX));
}

// A damaged receipt list that repeats a transaction grants it once.
TEST_F(CoinsTest, ARepeatedTransactionGrantsOnce) {
    Start([](plat::Prefs& p) {
        p.set_string(plat::SandboxStore::kReceiptKey, "sandbox-7:coins1 sandbox-7:coins1");
    });
    Frames(plat::SandboxStore::kAnswerFrames * 3);
    EXPECT_EQ(Game().totalCoins, 5000 + Purchaser::kCoins1);
    EXPECT_EQ(StoredBalance(), 5000 + Purchaser::kCoins1);
    EXPECT_EQ(Stored(plat::SandboxStore::kReceiptKey), "");
}

// The shop refuses an item the balance cannot pay, and the player sees it: the price turns red.
TEST_F(CoinsTest, TheShopsRefusalIsSeen) {
    Start();
    Shop().ToCasino();
    Shop().NextItemCasino();
    const glm::vec4 normal = Shop().itemCost->color;
    Shop().BuyItem();
    Frames(3);
    EXPECT_NE(Shop().itemCost->color, normal);
    world->run_for(1.0);
    EXPECT_EQ(Shop().itemCost->color, normal);
    EXPECT_EQ(Game().totalCoins, 5000);
}

}  // namespace
