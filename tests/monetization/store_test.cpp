// The store as a player meets it: the store dialog over the screens, the sandbox store's
// confirmation, what each product grants, the receipt that outlives a crash, and the rewarded
// adverts.

#include <gtest/gtest.h>

#include <functional>

#include "monetization/adverts.h"
#include "monetization/purchaser.h"
#include "monetization/store_dialog.h"
#include "platform/ads/sandbox_adverts.h"
#include "platform/analytics/analytics.h"
#include "platform/animation/animator.h"
#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/store/sandbox_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/casino_shop.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "support/stored_file.h"
#include "table/game_controller.h"

namespace {

using S = CurrentState;

// Records events, and what the saved file held for the balance when "AdCoins" was sent.
class SavedBalanceAnalytics : public plat::RecordingAnalytics {
  public:
    // Path of the progress file that send() reads. It has to be set before the first AdCoins
    // event, and Make() does so right after construction.
    std::string file;
    // The stored balance as text. It is empty if the event has not been sent, or if the file had
    // no balance row at that time.
    std::string savedAtAdCoins;
    // Looks into the file before passing the event on, so the value shows what was already on disk
    // at the moment of sending. If the game sent the event first and saved later, the old balance
    // would be caught here.
    void send(std::string_view name, const plat::AnalyticsParams& params = {}) override {
        if (name == RewardedAdverts::kAdCoinsEvent) {
            auto row = support::StoredRowOf(file, GameController::kTotalCoinsKey);
            savedAtAdCoins = row ? row->value : "";
        }
        plat::RecordingAnalytics::send(name, params);
    }
};

// The world keeps its progress in a file inside dir, so a test can destroy the world and call
// Make() again to play a restart on the same saved data. The directory is declared first and
// therefore outlives the world that uses its file.
struct StoreTest : ::testing::Test {
    support::TempDir dir{"store"};
    std::unique_ptr<plat::World> world;

    // The default world is online and not an Apple one. It has been woken and has run one frame,
    // but the store has not yet answered its start; tests that need it call Ready().
    StoreTest() { world = Make(); }
    ~StoreTest() override { world.reset(); }
    std::string File() const { return dir.File("progress.db"); }

    // A game world on the test's progress file, started; `offline`: the store fails to start.
    std::unique_ptr<plat::World> Make(bool offline = false, bool apple = false) {
        // The order matters: prefs takes a raw pointer to the log, and the store takes raw
        // pointers to both. Moving config into the world later moves the owning pointers and not
        // the objects, so those raw pointers still point at the same objects.
        plat::WorldConfig config;
        config.device.screen_size = {1280, 720};
        config.device.apple = apple;
        config.log = std::make_unique<plat::RecordingLog>();
        config.prefs = std::make_unique<plat::Prefs>(File(), config.log.get());
        // The privacy notice was answered in an earlier run.
        config.prefs->set_int("privacyPolicy", 0);
        // The file name is filled in while the concrete type is still at hand; afterwards Events()
        // gets back to it with a dynamic_cast.
        auto analytics = std::make_unique<SavedBalanceAnalytics>();
        analytics->file = File();
        config.analytics = std::move(analytics);
        config.store = std::make_unique<plat::SandboxStore>(
            plat::ParseCatalogue(plat::BuiltInCatalogueJson(), nullptr), config.prefs.get(),
            config.log.get(), offline, apple);
        auto w = std::make_unique<plat::World>(std::move(config));
        scenes::BuildGameScene(*w);
        w->wake();
        w->frame(1.0 / 60);
        return w;
    }

    // These accessors look their object up on each call and cache nothing, so they follow
    // whichever world a test has made last. Those that use *world must not be called between
    // world.reset() and the next world.
    GameController& Game() { return *GameController::Instance(); }
    UIController& Ui() { return *UIController::Instance(); }
    PrizeWheels& Wheels() { return *PrizeWheels::Of(*world); }
    CasinoShop& Shop() { return *CasinoShop::Of(*world); }
    StoreDialog& Dialog() { return *StoreDialog::Of(*world); }
    RewardedAdverts& Ads() { return *RewardedAdverts::Of(*world); }
    // Reached through the prize wheels, so this needs a scene that has them. The stand-alone store
    // test creates its own Purchaser instead.
    Purchaser& Buyer() { return *Wheels().purchaseScript; }
    // A cast to a reference throws std::bad_cast if the world was configured with another kind of
    // store, so a wrong setup ends the test at once.
    plat::SandboxStore& Store() { return dynamic_cast<plat::SandboxStore&>(world->store()); }
    plat::SandboxAdverts& Adverts() {
        return dynamic_cast<plat::SandboxAdverts&>(world->adverts());
    }
    plat::RecordingLog& Log() { return dynamic_cast<plat::RecordingLog&>(world->log()); }
    SavedBalanceAnalytics& Events() {
        return dynamic_cast<SavedBalanceAnalytics&>(world->analytics());
    }
    S State() { return Game().currentState.get(); }

    // Counts frames of 1/60 second. This suits the store, whose delay is given in frames
    // (kAnswerFrames); waits given in seconds use run_for.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(1.0 / 60);
    }
    // The store has answered its start.
    void Ready() {
        // One frame more than the store's delay, so that its answer has been handed over when the
        // check below runs.
        Frames(plat::SandboxStore::kAnswerFrames + 1);
        // A fatal assertion in a helper returns from the helper only, so the calling test goes on
        // after a failure here.
        ASSERT_TRUE(Buyer().IsInitialized());
    }
    // A path that is not found records a failure as well as returning false. Without that, a
    // renamed object would satisfy every EXPECT_FALSE(Shown(...)). The hierarchy check also counts
    // an object under a hidden parent as not shown.
    bool Shown(const std::string& path) {
        plat::Object* o = world->scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->active_in_hierarchy();
    }
    void Tap(const std::string& name) {
        glm::vec2 p{0.0f};
        plat::Object* o = world->scene().find(name);
        ASSERT_TRUE(o && plat::EventSystem::screen_point_of(*o, p)) << name;
        // Press and release go through the input queue in separate frames, as a finger does. The
        // tap is aimed at a point on the screen and not at the object, so whatever lies in front
        // there may take it.
        world->input().push_pointer(plat::PointerAction::Down, p);
        Frames(1);
        world->input().push_pointer(plat::PointerAction::Up, p);
        Frames(1);
    }
    void Back() {
        world->input().press_back();
        Frames(1);
    }
    // A confirmed purchase of `id`, answered and delivered.
    void BuyAndConfirm(const std::string& id) {
        // BuyProductID only raises the question. The answer must be given while one is awaited,
        // and the frames after it let the store deliver the product to the Purchaser.
        Buyer().BuyProductID(id);
        ASSERT_TRUE(Store().answer(true)) << id;
        Frames(plat::SandboxStore::kAnswerFrames + 1);
    }
    // Calls the Purchaser directly, without the store's confirmation or its delay. The product is
    // made up from the id, so ids that the catalogue lacks can be delivered too. It lives only for
    // the length of this call.
    plat::PurchaseProcessingResult Deliver(const std::string& id) {
        plat::Product product{{id, id, plat::ProductType::Consumable}, {}, true};
        return Buyer().ProcessPurchase({&product, ""});
    }
    // Reads the file and not the running game, so it shows what a restart would find. A missing
    // row gives -1, which cannot be mistaken for a saved balance of 0.
    int64_t StoredBalance() {
        auto row = support::StoredRowOf(File(), GameController::kTotalCoinsKey);
        return row ? std::stoll(row->value) : -1;
    }
    bool StoredReceipt() {
        return support::StoredRowOf(File(), plat::SandboxStore::kReceiptKey).has_value();
    }
};

TEST_F(StoreTest, Start_RegistersNineProductsInOrderAndFillsTheEightPriceLabels) {
    EXPECT_FALSE(Buyer().IsInitialized());
    // The store has not answered yet, so a buy must be refused with a log line and must not leave
    // a question waiting for the player.
    Buyer().BuyCoins(1);
    EXPECT_TRUE(Log().contains("BuyProductID FAIL. Not initialized."));
    EXPECT_FALSE(Store().awaiting_answer());

    Ready();
    EXPECT_TRUE(Log().contains("OnInitialized: PASS"));
    // Comparing whole vectors checks the order and the number of products as well as their ids.
    std::vector<std::string> ids;
    for (const auto& p : Store().products()) ids.push_back(p.definition.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"coins1", "coins2", "coins3", "coins4", "spin",
                                             "5goldenspins", "goldenspin", "silverspin",
                                             "welcomeoffer"}));
    // Nine products but eight labels: "spin" is sold without a price label in this list.
    const std::pair<plat::Label*, const char*> labels[] = {
        {Buyer().coins1Text, "coins1"},
        {Buyer().coins2Text, "coins2"},
        {Buyer().coins3Text, "coins3"},
        {Buyer().coins4Text, "coins4"},
        {Buyer().luckySilverSpinText, "silverspin"},
        {Buyer().luckyGoldenSpinText, "goldenspin"},
        {Buyer().golden5Spins, "5goldenspins"},
        {Buyer().welcomeOfferText, "welcomeoffer"},
    };
    for (const auto& [label, id] : labels) {
        ASSERT_NE(label, nullptr) << id;
        const plat::Product* p = Store().product(id);
        ASSERT_NE(p, nullptr) << id;
        // Decimal text straight from the store, the code after it with nothing between.
        EXPECT_EQ(label->text, p->metadata.localized_price + p->metadata.iso_currency_code) << id;
    }
    // The loop above builds its expected text from the store's own data. This fixed text also pins
    // the price itself: "1.99" followed by "EUR".
    EXPECT_EQ(Buyer().coins1Text->text, "1.99EUR");
}

TEST_F(StoreTest, Catalogue_ABadPriceLeavesItsProductOutAndItsLabelEmpty) {
    plat::RecordingLog log;
    // The first entry falls out for its price written as "1.990000", the second for its lower-case
    // currency code. Only coins3 is well formed, so one product is left.
    const auto catalogue = plat::ParseCatalogue(
        R"({"products": [{"id": "coins1", "price": "1.990000", "currency": "EUR"},
                         {"id": "coins2", "price": "4.99", "currency": "eur"},
                         {"id": "coins3", "price": "9.99", "currency": "USD"}]})",
        &log);
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].id, "coins3");
    // Text that does not parse gives an empty catalogue and no exception.
    EXPECT_TRUE(plat::ParseCatalogue("not json", &log).empty());

    // The fixture's world goes before the new one is built, because Game() and Ui() each reach
    // their object through a single Instance().
    world.reset();
    plat::WorldConfig config;
    config.store = std::make_unique<plat::SandboxStore>(catalogue, nullptr, nullptr);
    world = std::make_unique<plat::World>(std::move(config));
    scenes::BuildGameScene(*world);
    world->wake();
    // Make() runs one frame before Ready() adds kAnswerFrames + 1. This world was built by hand
    // and has run none, hence the 2.
    Frames(plat::SandboxStore::kAnswerFrames + 2);
    EXPECT_EQ(Buyer().coins1Text->text, "");
    EXPECT_EQ(Buyer().coins3Text->text, "9.99USD");
    // With coins1 missing from the catalogue, the request is refused as a product that was not
    // found, although the store itself has started.
    Buyer().BuyCoins(1);
    EXPECT_TRUE(Log().contains(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase"));
}

// The expected effects of one delivery. Coins and golden spins are changes and not totals, because
// the rows run one after another in the same game and add up.
struct Grant {
    const char* id;
    int64_t coins;
    int picture;  // 0: none; -1: the golden-spins label
    int value;    // of "BuyInApp"; 0: not sent
    int goldenSpins;
};

TEST_F(StoreTest, ProcessPurchase_GrantsEachProductItsReward) {
    Ready();
    // Ids are matched exactly: "COINS1", "Coins3" and "5GoldenSpins" differ from real ids only in
    // case and must grant nothing. The welcome offer pays the same 50,000,000 and shows the same
    // picture as coins2, but sends no "BuyInApp" event.
    const Grant grants[] = {
        {"coins1", 20000000, 1, 5, 0},
        {"coins2", 50000000, 2, 10, 0},
        {"coins3", 200000000, 3, 25, 0},
        {"coins4", 500000000, 4, 50, 0},
        {"welcomeoffer", 50000000, 2, 0, 0},
        {"5goldenspins", 0, -1, 0, 5},
        {"COINS1", 0, 0, 0, 0},
        {"Coins3", 0, 0, 0, 0},
        {"5GoldenSpins", 0, 0, 0, 0},
        {"coins7", 0, 0, 0, 0},
    };
    for (const Grant& g : grants) {
        SCOPED_TRACE(g.id);
        const int64_t before = Game().totalCoins;
        const int32_t spins = Wheels().freeGoldenSpins;
        const int buys = Events().count(Purchaser::kBuyInAppEvent);
        // Cleared for each row, so that a picture left by the row before cannot pass for one set
        // by this delivery. Unknown ids are expected to leave it null.
        Dialog().thankYouAmount->set_sprite(nullptr);
        // An unknown product is answered with Complete as well, the same as one that was granted.
        EXPECT_EQ(Deliver(g.id), plat::PurchaseProcessingResult::Complete);
        EXPECT_EQ(Game().totalCoins - before, g.coins);
        EXPECT_EQ(Wheels().freeGoldenSpins - spins, g.goldenSpins);
        EXPECT_EQ(Events().count(Purchaser::kBuyInAppEvent) - buys, g.value ? 1 : 0);
        if (g.value) {
            // Looks at the last event only, so "BuyInApp" has to be the final event that a
            // delivery sends.
            EXPECT_EQ(Events().events().back().params,
                      (plat::AnalyticsParams{{Purchaser::kValueParam, g.value}}));
        }
        const bool known = g.picture != 0;
        // The log keeps the lines of earlier rows. The quotes around the id stop one id from
        // matching inside a longer one.
        EXPECT_EQ(Log().contains(std::string("ProcessPurchase: FAIL. Unrecognized product: '") +
                                 g.id + "'"),
                  !known);
        if (g.picture > 0) {
            // Pictures are numbered from 1 and the array from 0, so coins2 with picture 2 expects
            // thankYouValues[1].
            EXPECT_EQ(Dialog().thankYouAmount->sprite, Dialog().thankYouValues[g.picture - 1]);
            EXPECT_TRUE(Dialog().thankYouAmount->object().active_self());
        } else if (g.picture < 0) {
            // Golden spins have no amount picture: the image is switched off and the text takes
            // its place.
            EXPECT_FALSE(Dialog().thankYouAmount->object().active_self());
            EXPECT_TRUE(Dialog().thankYouGoldenSpinText->object().active_self());
        } else {
            EXPECT_EQ(Dialog().thankYouAmount->sprite, nullptr);
        }
        // Every grant is saved at once.
        EXPECT_EQ(StoredBalance(), Game().totalCoins);
    }
    EXPECT_EQ(Shop().rouletteCosts[5], 0);  // GENTLEMAN, with the welcome offer
}

TEST_F(StoreTest, BuyRequests_AskForTheirProductAndACancelGrantsNothing) {
    Ready();
    // 0 asks for "spin" and 1 for "silverspin"; the other values tried, 3 and -1 among them, fall
    // to "goldenspin".
    const std::pair<int, const char*> spins[] = {
        {0, "spin"}, {1, "silverspin"}, {2, "goldenspin"}, {3, "goldenspin"}, {-1, "goldenspin"}};
    const int64_t coins = Game().totalCoins;
    for (const auto& [cost, id] : spins) {
        SCOPED_TRACE(cost);
        Buyer().BuyLuckySpin(cost);
        EXPECT_TRUE(Log().contains(std::string("Purchasing product asychronously: '") + id + "'"));
        // The log is not cleared between rows and three of them ask for goldenspin, so the waiting
        // id is what proves each request on its own.
        ASSERT_EQ(Store().awaiting_answer(), std::optional<std::string>(id));
        // A false answer is the player's cancel. It reaches the Purchaser as a failure only after
        // the store's delay, hence the frames that follow.
        ASSERT_TRUE(Store().answer(false));
        Frames(plat::SandboxStore::kAnswerFrames + 1);
        EXPECT_TRUE(Log().contains(std::string("OnPurchaseFailed: FAIL. Product: '") + id +
                                   "', PurchaseFailureReason: UserCancelled"));
    }
    // No pack has the number 7, so the request stops before the confirmation and nothing is left
    // waiting.
    Buyer().BuyCoins(7);
    EXPECT_TRUE(Log().contains(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase"));
    EXPECT_FALSE(Store().awaiting_answer());
    EXPECT_EQ(Game().totalCoins, coins);
}

TEST_F(StoreTest, Restore_IsOnlyForApplePlatforms) {
    // Restoring goes through the same gate as buying: before the store has started it is refused,
    // whatever the platform.
    Buyer().RestorePurchases();
    EXPECT_TRUE(Log().contains("RestorePurchases FAIL. Not initialized."));
    Ready();
    Buyer().RestorePurchases();
    EXPECT_TRUE(Log().contains("RestorePurchases FAIL. Not supported on this platform. Current = " +
                               world->device().platform_name));

    // The new world brings a new, empty log, so the messages checked below cannot come from the
    // first half of the test.
    world.reset();
    world = Make(false, /*apple=*/true);
    Ready();
    Buyer().RestorePurchases();
    EXPECT_TRUE(Log().contains("RestorePurchases started ..."));
    Frames(1);
    EXPECT_TRUE(
        Log().contains("RestorePurchases continuing: True. If no further messages, no "
                       "purchases available to restore."));
}

TEST_F(StoreTest, OfflineStore_FailsToStartAndEveryBuyIsRefused) {
    world.reset();
    world = Make(/*offline=*/true);
    // The failure arrives after the same delay as a good start. Ready() cannot be used here
    // because it asserts that the store did start.
    Frames(plat::SandboxStore::kAnswerFrames + 1);
    EXPECT_TRUE(
        Log().contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    EXPECT_FALSE(Buyer().IsInitialized());
    Buyer().BuyWelcomeOffer();
    EXPECT_TRUE(Log().contains("BuyProductID FAIL. Not initialized."));
    EXPECT_EQ(Buyer().coins1Text->text, "");
}

// A player's purchase: the store button, a coin pack, the sandbox confirmation (the back key
// cancels it without closing the store), then Confirm, the coins and the thank-you.
TEST_F(StoreTest, Purchase_ThroughTheDialogsAsAPlayerMakesIt) {
    Ready();
    Tap("OpenInApp");
    ASSERT_EQ(State(), S::IN_APP);
    EXPECT_EQ(Events().count(StoreDialog::kOpenInAppEvent), 1);
    // The state changes with the tap itself. Half a second more lets the dialog settle before the
    // next tap is aimed at one of its buttons.
    Frames(30);
    Tap("BuyCoins(2)");
    ASSERT_EQ(State(), S::PURCHASE_CONFIRM);
    Frames(30);
    EXPECT_TRUE(Shown("PurchaseConfirmDialog"));
    EXPECT_EQ(
        world->scene().find("PurchaseConfirmDialog/Panel/SandboxNotice")->get<plat::Label>()->text,
        "Sandbox purchase: no money is charged");
    Back();
    EXPECT_EQ(State(), S::IN_APP);
    Frames(30);
    EXPECT_FALSE(Shown("PurchaseConfirmDialog"));
    EXPECT_TRUE(Shown("InAppDialog"));

    const int64_t before = Game().totalCoins;
    // Asking for the same pack again shows that the cancelled request has left nothing behind that
    // blocks a new one.
    Tap("BuyCoins(2)");
    Frames(30);
    Tap("Confirm");
    EXPECT_EQ(State(), S::IN_APP);
    // Confirming returns to the store dialog at once, but the coins come only after the store's
    // delay.
    Frames(plat::SandboxStore::kAnswerFrames + 1);
    EXPECT_EQ(Game().totalCoins, before + Purchaser::kCoins2);
    EXPECT_TRUE(Shown("ThankYouPopup"));
    EXPECT_TRUE(Shown("InAppDialog"));
    // Four seconds without input: the thank-you leaves by itself and the store beneath it stays
    // open.
    world->run_for(4.0);
    EXPECT_FALSE(Shown("ThankYouPopup"));
    EXPECT_TRUE(Shown("InAppDialog"));
    Tap("CloseInApp");
    EXPECT_EQ(State(), S::TABLE);
}

// A purchase delivered while the store dialog is shut (as at start-up) still thanks the player.
TEST_F(StoreTest, ThankYou_ShowsOverTheTableWhenTheStoreIsShut) {
    Ready();
    Deliver("coins1");
    // Delivery itself does not change the state: the popup appears over the table without the
    // store being opened first.
    Frames(20);
    EXPECT_TRUE(Shown("ThankYouPopup"));
    EXPECT_FALSE(Shown("InAppDialog"));
    EXPECT_EQ(State(), S::TABLE);
}

// A 5,000 all-in chip, a coin pack bought, the round lost: the stake stays the chip's 5,000.
TEST_F(StoreTest, Purchase_DoesNotRestakeAnAllInChip) {
    Ready();
    // A new game starts with 5,000 coins, so the all-in chip stakes exactly that amount.
    Game().SetChipAllIn(kAllInButtonValue);
    Game().currentSlot = world->scene().find("Number7");
    Game().PlaceChip();
    world->run_for(1.0);
    ASSERT_EQ(Game().actualBet, 5000);
    // The balance is now far larger than the stake. An all-in chip that followed the balance would
    // put the bought coins at risk too.
    Deliver("coins1");
    world->run_for(1.0);
    EXPECT_EQ(Game().actualBet, 5000);
    Ui().Spin();
    ASSERT_EQ(State(), S::ROULETTE);
    // The chip lies on 7, so a winning 0 loses it.
    Game().WinningNumber(0);
    // 5,000 + 20,000,000 bought - 5,000 lost leaves exactly the bought coins. Restaking the whole
    // balance would have left nothing of them.
    EXPECT_EQ(Game().totalCoins, Purchaser::kCoins1);
}

// The receipt is on disk from the confirmation until the save of the grant: a crash in between
// gets the purchase at the next start, and never twice.
TEST_F(StoreTest, Receipt_AKilledGameGetsThePurchaseOnceAtTheNextStart) {
    Ready();
    Buyer().BuyCoins(4);
    // No frame runs between this answer and the reset, so the confirmation has been taken but the
    // delivery has not happened.
    ASSERT_TRUE(Store().answer(true));
    world.reset();  // killed before the store delivered: nothing saved after the receipt

    world = Make();
    // The new game loads the old balance first. The purchase is paid only after the store has
    // started again.
    EXPECT_EQ(Game().totalCoins, 5000);
    Ready();
    // Ready() covers the store's start; the second wait covers the delivery of the purchase it
    // found.
    Frames(plat::SandboxStore::kAnswerFrames + 1);
    EXPECT_EQ(Game().totalCoins, 5000 + Purchaser::kCoins4);
    EXPECT_EQ(StoredBalance(), 5000 + Purchaser::kCoins4);
    world.reset();  // killed right after the grant

    // A third start on the same file: a receipt that had survived the grant would pay the
    // 500,000,000 again here.
    world = Make();
    Ready();
    Frames(10);
    EXPECT_EQ(Game().totalCoins, 5000 + Purchaser::kCoins4);
    EXPECT_FALSE(StoredReceipt());
}

// A bought spin's receipt ends in the save that records the spin as owed: a game killed from
// then on turns the same spin once after its restart, and the store does not deliver it again.
TEST_F(StoreTest, Receipt_OfAPaidSpinEndsWhenTheSpinIsSaved) {
    Ready();
    BuyAndConfirm("silverspin");
    EXPECT_EQ(State(), S::LUCKY_SPIN);
    EXPECT_TRUE(Wheels()._bIsSpinning);
    // The receipt is already gone while the wheel is still turning, so from here on the saved spin
    // alone carries the purchase across a restart.
    EXPECT_FALSE(StoredReceipt());
    const int64_t before = Game().totalCoins;
    world.reset();  // killed while the wheel turns

    world = Make();
    Ready();
    // The owed spin starts without any tap. run_until gives false if the spin has not ended within
    // 60 seconds, which fails the test instead of hanging it.
    ASSERT_TRUE(world->run_until([&] { return !Wheels()._spinInPlay; }, 60.0));
    Frames(10);
    // The prize is not fixed, so the test only asks that something was won. One counted spin and
    // an empty list of pending ones show that it was turned once and is no longer owed.
    EXPECT_GT(Game().totalCoins, before);
    EXPECT_EQ(Wheels().numberOfSpins, 1);
    EXPECT_FALSE(StoredReceipt());
    EXPECT_TRUE(Wheels()._pendingSpins.empty());
}

TEST_F(StoreTest, OpenInApp_OpensOnlyWhereTheStateTableTakesItAndTogglesBack) {
    for (S from : {S::ROULETTE, S::TABLE, S::RESULT, S::SETTINGS, S::RESULT_FINAL, S::ARE_YOU_SURE,
                   S::LUCKY_SPIN, S::CASINO, S::IN_APP, S::RATE_US, S::DAILY, S::CHIP_SELECT,
                   S::PURCHASE_CONFIRM, S::ADVERT}) {
        SCOPED_TRACE(CurrentStateName(from));
        // Both remembered states are put back for each row, since opening and closing the store in
        // the row before may have changed them.
        Dialog().oldInApp = S::TABLE;
        Wheels().oldState = S::TABLE;
        // Sets the state directly, without playing the way there, so each one can be tried from
        // the same game.
        Game().currentState.ForceForTest(from);
        const int opened = Events().count(StoreDialog::kOpenInAppEvent);
        Dialog().OpenInApp();
        // The expectation comes from the state table itself. The test therefore proves that
        // OpenInApp obeys the table, not that the table has the right entries.
        const bool accepts = ScreenState::Accepts(from, ScreenOp::OpenInApp);
        if (!accepts) {
            EXPECT_EQ(State(), from);
        } else if (from == S::IN_APP) {
            EXPECT_EQ(State(), S::TABLE);  // the toggle: back where it came from
            // Closing through the toggle must not be reported as another opening.
            EXPECT_EQ(Events().count(StoreDialog::kOpenInAppEvent), opened);
        } else {
            EXPECT_EQ(State(), S::IN_APP);
            // Over the are-you-sure dialog and the prize screen the store closes them first.
            const S remembered = from == S::ARE_YOU_SURE || from == S::LUCKY_SPIN ? S::TABLE : from;
            EXPECT_EQ(Dialog().oldInApp, remembered);
            // Closing has to lead back to the remembered state. If the wrong one were stored, the
            // player would come out on another screen.
            Dialog().CloseInApp();
            EXPECT_EQ(State(), remembered);
        }
    }
}

TEST_F(StoreTest, OpenInApp_OverTheStatisticsAndOverATurningPrizeWheel) {
    Ready();
    Tap("ToStats");
    Frames(20);
    // The statistics are a window over the table and not a state of their own, so the store
    // remembers TABLE and the window has to be checked separately.
    ASSERT_TRUE(Ui().StatsWindowShown());
    Tap("OpenInApp");
    Frames(20);
    EXPECT_FALSE(Ui().StatsWindowShown());
    EXPECT_EQ(Dialog().oldInApp, S::TABLE);
    Back();
    EXPECT_EQ(State(), S::TABLE);

    // A wheel that turns keeps the prize screen open under the store.
    BuyAndConfirm("goldenspin");
    ASSERT_EQ(State(), S::LUCKY_SPIN);
    ASSERT_TRUE(Wheels()._bIsSpinning);
    Dialog().OpenInApp();
    EXPECT_EQ(State(), S::IN_APP);
    // With the wheel turning, LUCKY_SPIN itself is remembered, unlike the idle prize screen in the
    // test above, which gives TABLE. Going back therefore returns to the spin.
    EXPECT_EQ(Dialog().oldInApp, S::LUCKY_SPIN);
    Back();
    EXPECT_EQ(State(), S::LUCKY_SPIN);
}

TEST_F(StoreTest, RateUs_TheBackKeyLeavesThePromptOpen) {
    Game().currentState.ForceForTest(S::RATE_US);
    Back();
    EXPECT_EQ(State(), S::RATE_US);
}

// --- rewarded adverts

TEST_F(StoreTest, Advert_AFinishedCoinsAdvertPaysSavesThenReports) {
    Ready();
    // An advert is not available from the start; it becomes ready only after this time.
    world->run_for(plat::SandboxAdverts::kReadySeconds);
    ASSERT_TRUE(Adverts().is_ready(RewardedAdverts::kRewardedVideo));
    Tap("OpenInApp");
    Frames(20);
    const int64_t before = Game().totalCoins;
    Tap("ShowRewardedAd(1)");
    ASSERT_EQ(State(), S::ADVERT);
    EXPECT_TRUE(Shown("advertObject"));
    Back();  // an advert does not give way to the back key
    EXPECT_EQ(State(), S::ADVERT);
    // The extra 0.2 seconds leave room for the frames in which the result is passed on after the
    // advert has run its length.
    world->run_for(plat::SandboxAdverts::kAdvertSeconds + 0.2);
    EXPECT_EQ(State(), S::IN_APP);
    EXPECT_FALSE(Shown("advertObject"));
    EXPECT_EQ(Game().totalCoins, before + RewardedAdverts::kAdCoins);
    EXPECT_TRUE(Log().contains("The ad was successfully shown."));
    // Saved before the event was sent.
    EXPECT_EQ(Events().savedAtAdCoins, std::to_string(before + RewardedAdverts::kAdCoins));
    ASSERT_EQ(Events().count(RewardedAdverts::kAdCoinsEvent), 1);
    EXPECT_EQ(Events().events().back().params,
              (plat::AnalyticsParams{{"table", Game().currentTable}}));
}

TEST_F(StoreTest, Advert_SkippedFailedOrUnreadyGrantNothing) {
    Ready();
    world->run_for(plat::SandboxAdverts::kReadySeconds);
    const int64_t before = Game().totalCoins;
    Tap("OpenInApp");
    Frames(20);
    Tap("ShowRewardedAd(1)");
    Frames(10);
    Tap("Skip");
    EXPECT_EQ(State(), S::IN_APP);
    // The state returns with the tap on Skip, while the result is reported within the next frames.
    Frames(2);
    EXPECT_TRUE(Log().contains("The ad was skipped before reaching the end."));

    // After one advert the next needs its time to become ready again, and the small margin avoids
    // stopping right on the limit.
    world->run_for(plat::SandboxAdverts::kReadySeconds + 0.1);
    Ads().ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::COINS));
    // Ends the advert with a chosen result, without waiting for its length to pass.
    ASSERT_TRUE(Adverts().close(plat::ShowResult::Failed));
    Frames(2);
    EXPECT_TRUE(Log().contains("ERROR: The ad failed to be shown."));

    world->run_for(plat::SandboxAdverts::kReadySeconds + 0.1);
    Adverts().set_ready(false);
    // Set to a type other than the one asked for, so that an unchanged value shows that the
    // refused call left adType alone.
    Ads().adType = RewardedAdverts::AdType::DOUBLE_DAILY;
    Ads().ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::COINS));
    EXPECT_EQ(Ads().adType, RewardedAdverts::AdType::DOUBLE_DAILY);
    EXPECT_FALSE(Adverts().showing());
    EXPECT_EQ(State(), S::IN_APP);
    // Compared with the balance from before the first advert, so this covers all three cases
    // together.
    EXPECT_EQ(Game().totalCoins, before);
    EXPECT_EQ(Events().count(RewardedAdverts::kAdCoinsEvent), 0);
}

TEST_F(StoreTest, Advert_AFinishedLuckySpinAdvertSpinsTheFreeWheel) {
    Ready();
    world->run_for(plat::SandboxAdverts::kReadySeconds);
    Ads().ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::LUCKY_SPIN));
    ASSERT_TRUE(Adverts().close(plat::ShowResult::Finished));
    Frames(2);
    EXPECT_EQ(Events().count(RewardedAdverts::kAdLuckySpinEvent), 1);
    EXPECT_TRUE(Wheels()._bIsSpinning);
    // Wheel 0 is the free one; the advert must not start one of the wheels that are sold.
    EXPECT_EQ(Wheels().currentLuckySpin, 0);
    EXPECT_EQ(State(), S::LUCKY_SPIN);
}

// The store button is on the table view while a result shows: a tap there must leave the
// round to finish as it would, and the tap that dismisses the result opens nothing.
TEST_F(StoreTest, StoreButton_DuringTheRoundLeavesItAlone) {
    Ready();
    Tap("AgreePrivacyPolicy");
    Game().SetChipValue(10);
    Game().currentSlot = world->scene().find("Red");
    Game().PlaceChip();
    world->run_for(1.0);
    Tap("Spin");
    ASSERT_EQ(State(), S::ROULETTE);
    // The wheel is left to finish by itself, with 60 seconds as the upper limit.
    ASSERT_TRUE(world->run_until([&] { return State() == S::RESULT; }, 60.0));
    world->run_for(0.5);
    Tap("OpenInApp");
    EXPECT_EQ(State(), S::RESULT);
    // The round has to reach its final result without further input, which shows that the tap on
    // the store button neither stopped nor restarted it.
    ASSERT_TRUE(world->run_until([&] { return State() == S::RESULT_FINAL; }, 10.0));
    // On the final result the touch is the result's: it clears the table, the store stays shut.
    Tap("OpenInApp");
    EXPECT_EQ(State(), S::TABLE);
    world->run_for(0.5);
    EXPECT_FALSE(Shown("InAppDialog"));
    EXPECT_EQ(Events().count(StoreDialog::kOpenInAppEvent), 0);
    // The outcome of the round is already on disk when the table is back.
    EXPECT_EQ(Game().totalCoins, StoredBalance());
}

TEST_F(StoreTest, Advert_AFinishedDoubleDailyAdvertOnlySaysSo) {
    Ready();
    world->run_for(plat::SandboxAdverts::kReadySeconds);
    const int64_t before = Game().totalCoins;
    // Both the balance and the number of events are noted first, because this test is about what
    // must not happen: no coins, no event of whatever name, no spin.
    const size_t events = Events().events().size();
    Ads().ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::DOUBLE_DAILY));
    EXPECT_EQ(Ads().adType, RewardedAdverts::AdType::DOUBLE_DAILY);
    ASSERT_TRUE(Adverts().close(plat::ShowResult::Finished));
    Frames(2);
    EXPECT_TRUE(Log().contains("The ad was successfully shown."));
    EXPECT_EQ(Game().totalCoins, before);
    EXPECT_EQ(Events().events().size(), events);
    EXPECT_FALSE(Wheels()._bIsSpinning);
}

// Over the prize screen the confirmation and the advert take the back key themselves: the
// prize screen underneath stays open.
TEST_F(StoreTest, BackKey_OverThePrizeScreenReachesOnlyTheDialogInFront) {
    Ready();
    world->run_for(plat::SandboxAdverts::kReadySeconds);
    Wheels().OpenLuckySpin();
    ASSERT_EQ(State(), S::LUCKY_SPIN);
    Buyer().BuyLuckySpin(1);
    ASSERT_EQ(State(), S::PURCHASE_CONFIRM);
    // A single press must cancel the confirmation and go no further. If it also reached the prize
    // screen, the state would not be LUCKY_SPIN.
    Back();
    EXPECT_EQ(State(), S::LUCKY_SPIN);
    Frames(plat::SandboxStore::kAnswerFrames + 1);
    EXPECT_TRUE(Log().contains(
        "OnPurchaseFailed: FAIL. Product: 'silverspin', PurchaseFailureReason: UserCancelled"));

    Ads().ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::LUCKY_SPIN));
    ASSERT_EQ(State(), S::ADVERT);
    Back();
    EXPECT_EQ(State(), S::ADVERT);
    // Skipped, so the screen comes back without a reward and the wheel below must stay still.
    ASSERT_TRUE(Adverts().close(plat::ShowResult::Skipped));
    EXPECT_EQ(State(), S::LUCKY_SPIN);
    Frames(2);
    EXPECT_FALSE(Wheels()._bIsSpinning);
}

// A store standing alone, with no prize wheels to take what it sells: every purchase still
// completes (the receipt ends), and each grant that has nowhere to go says so in the log.
TEST(StoreAlone, GrantsWithNowhereToGoAreLoggedAndThePurchaseCompletes) {
    plat::WorldConfig config;
    config.log = std::make_unique<plat::RecordingLog>();
    config.store = std::make_unique<plat::SandboxStore>(
        plat::ParseCatalogue(plat::BuiltInCatalogueJson(), nullptr), nullptr, config.log.get(),
        /*offline=*/false, /*apple=*/false);
    plat::World world(std::move(config));
    // Only the Purchaser is put into the scene, and before wake(), so it starts with the world and
    // finds no prize wheels.
    auto& buyer = world.scene().create("Purchaser").add<Purchaser>();
    world.wake();
    auto& store = dynamic_cast<plat::SandboxStore&>(world.store());
    auto& log = dynamic_cast<plat::RecordingLog&>(world.log());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
    };
    frames(plat::SandboxStore::kAnswerFrames + 1);
    ASSERT_TRUE(buyer.IsInitialized());
    // Each row pairs a buy with the end of the log line it must cause, and the functions run one
    // after another on the same store.
    const std::pair<std::function<void()>, const char*> buys[] = {
        {[&] { buyer.BuyLuckySpin(1); }, "a spin of wheel 1 is not granted"},
        {[&] { buyer.Buy5FreeSpins(); }, "5 golden spins is not granted"},
        {[&] { buyer.BuyWelcomeOffer(); }, "the welcome offer's wheel is not granted"},
    };
    for (const auto& [buy, lost] : buys) {
        SCOPED_TRACE(lost);
        buy();
        ASSERT_TRUE(store.awaiting_answer());
        ASSERT_TRUE(store.answer(true));
        frames(plat::SandboxStore::kAnswerFrames + 1);
        EXPECT_TRUE(log.contains(std::string("no prize wheels in this game: ") + lost));
        // Nothing may still be waiting when a row ends, or the next buy would not start from a
        // clean store.
        EXPECT_FALSE(store.awaiting_answer());
    }
}

}  // namespace
