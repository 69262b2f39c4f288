/*
 * Sells the game's consumable products through the platform store and turns confirmed payments
 * into rewards. start() registers the products and hands this object to the store as its listener;
 * the store answers with a controller and extensions, which every purchase request, price lookup
 * and restore depends on. The Buy methods only send a request and grant nothing: the reward is
 * given in ProcessPurchase, which the store calls back. While listening_ is set the store may call
 * this object, so on_disable and the destructor make the store forget it.
 */
#include "monetization/purchaser.h"

#include <algorithm>
#include <array>

#include "monetization/store_dialog.h"
#include "monetization/store_grants.h"
#include "platform/loop/world.h"
#include "platform/ui/graphic.h"
#include "table/balance.h"
#include "table/table_shell.h"

namespace {

// The products in the order they are registered with the store.
constexpr std::array<const char*, 9> kRegistrationOrder{
    Purchaser::kProductIDCoins1,          Purchaser::kProductIDCoins2,
    Purchaser::kProductIDCoins3,          Purchaser::kProductIDCoins4,
    Purchaser::kProductIDLuckySpin,       Purchaser::kProductID5GoldenSpins,
    Purchaser::kProductIDLuckyGoldenSpin, Purchaser::kProductIDLuckySilverSpin,
    Purchaser::kProductIDWelcomeOffer};

struct CoinPack {
    const char* id;
    int64_t coins;
    // One-based picture number for StoreDialog::ShowThankYou, which reads thankYouValues[thankYou
    // - 1]: pack 3 shows element 2.
    int thankYou;
    int value;  // of the "BuyInApp" event
};
// Searched by id in ProcessPurchase, so one row settles a pack's whole reward: "coins3" credits
// 200000000 coins, shows picture 3 and reports the value 25.
constexpr std::array<CoinPack, 4> kCoinPacks{{
    {Purchaser::kProductIDCoins1, Purchaser::kCoins1, 1, 5},
    {Purchaser::kProductIDCoins2, Purchaser::kCoins2, 2, 10},
    {Purchaser::kProductIDCoins3, Purchaser::kCoins3, 3, 25},
    {Purchaser::kProductIDCoins4, Purchaser::kCoins4, 4, 50},
}};

// The restore's answer on a platform that has none; the platform's name follows.
constexpr const char* kNotSupported =
    "RestorePurchases FAIL. Not supported on this platform. Current = ";

// Labels are optional: a scene that leaves one unset just shows no price there.
void SetText(plat::Label* label, std::string text) {
    if (label) label->set_text(std::move(text));
}

std::string Quoted(const std::string& format_head, const std::string& id) {
    return format_head + "'" + id + "'";
}

}  // namespace

// A copy is a new listener: it holds no store of its own until it starts one.
Purchaser::Purchaser(const Purchaser& other)
    : plat::Cloneable<Purchaser, plat::Behaviour>(other), plat::StoreListener() {
    // Only the label pointers are carried over. The store references, listening_ and
    // grantedTransactions_ keep their defaults, and a field added to the class is not copied until
    // it is listed here.
    coins1Text = other.coins1Text;
    coins2Text = other.coins2Text;
    coins3Text = other.coins3Text;
    coins4Text = other.coins4Text;
    luckySilverSpinText = other.luckySilverSpinText;
    luckyGoldenSpinText = other.luckyGoldenSpinText;
    golden5Spins = other.golden5Spins;
    welcomeOfferText = other.welcomeOfferText;
}

Purchaser::~Purchaser() {
    // The world may be gone before this object, hence the null check on the current one. After
    // on_disable the flag is already false and the store is not told twice.
    if (listening_)
        if (plat::World* w = plat::World::current()) w->store().forget(*this);
}

void Purchaser::start() {
    if (!m_StoreController) InitializePurchasing();
}

// Dropping both references makes IsInitialized false again, so purchases are refused and a later
// start() registers anew. The granted transactions are kept, so a receipt repeated after that is
// still recognised.
void Purchaser::on_disable() {
    if (listening_) world().store().forget(*this);
    listening_ = false;
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
}

void Purchaser::InitializePurchasing() {
    if (IsInitialized()) return;
    plat::ConfigurationBuilder builder;
    for (const char* id : kRegistrationOrder)
        builder.add_product(id, plat::ProductType::Consumable);
    // Set before the call, so the registration is already on record if the store answers from
    // inside initialize.
    listening_ = true;
    world().store().initialize(*this, builder);
}

bool Purchaser::IsInitialized() const {
    return m_StoreController != nullptr && m_StoreExtensionProvider != nullptr;
}

// Builds the id from the number, so it relies on the coin ids being "coins" plus 1 to 4.
// BuyCoins(3) asks for "coins3"; BuyCoins(7) asks for "coins7", which is never registered here.
void Purchaser::BuyCoins(int index) {
    BuyProductID("coins" + std::to_string(index));
}

void Purchaser::Buy5FreeSpins() {
    BuyProductID(kProductID5GoldenSpins);
}

// BuyProductID knows nothing of the offer's time limit, so the offer has to be requested through
// here for the limit to count.
void Purchaser::BuyWelcomeOffer() {
    // The offer is sold once, within its first day.
    if (const StoreGrants* grants = world().service<StoreGrants>();
        grants && !grants->WelcomeOfferOn()) {
        world().log().write("the welcome offer is over: it is not sold");
        return;
    }
    BuyProductID(kProductIDWelcomeOffer);
}

void Purchaser::BuyLuckySpin(int cost) {
    switch (cost) {
        case 0:
            BuyProductID(kProductIDLuckySpin);
            break;
        case 1:
            BuyProductID(kProductIDLuckySilverSpin);
            break;
        // Takes 2, the number ProcessPurchase gives the golden wheel, along with any other value.
        default:
            BuyProductID(kProductIDLuckyGoldenSpin);
            break;
    }
}

// The common end of all Buy methods. It needs an initialised store and a product that the store
// knows and offers; otherwise it logs and returns without telling the caller. The outcome arrives
// through ProcessPurchase or OnPurchaseFailed.
void Purchaser::BuyProductID(const std::string& productId) {
    plat::Log& log = world().log();
    if (!IsInitialized()) {
        log.write("BuyProductID FAIL. Not initialized.");
        return;
    }
    const plat::Product* product = m_StoreController->product(productId);
    if (!product || !product->available_to_purchase) {
        log.write(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
            "for purchase");
        return;
    }
    log.write(Quoted("Purchasing product asychronously: ", product->definition.id));
    m_StoreController->initiate_purchase(*product);
}

void Purchaser::RestorePurchases() {
    plat::Log& log = world().log();
    if (!IsInitialized()) {
        log.write("RestorePurchases FAIL. Not initialized.");
        return;
    }
    // The extension is asked for only on an Apple device; elsewhere the pointer stays null and
    // shares the "not supported" path below.
    plat::AppleExtensions* apple =
        world().device().apple ? m_StoreExtensionProvider->apple() : nullptr;
    if (!apple) {
        log.write(kNotSupported + world().device().platform_name);
        return;
    }
    log.write("RestorePurchases started ...");
    // The callback captures the log and not this object, so it does not depend on the Purchaser
    // still existing when the answer comes. It only writes the result and grants nothing.
    plat::Log* target = &log;
    apple->restore_transactions([target](bool success) {
        target->write(std::string("RestorePurchases continuing: ") + (success ? "True" : "False") +
                      ". If no further messages, no purchases available to restore.");
    });
}

void Purchaser::OnInitialized(plat::StoreController& controller,
                              plat::StoreExtensions& extensions) {
    world().log().write("OnInitialized: PASS");
    // Both references must be stored before the labels are filled: PriceText reads the controller
    // and returns an empty text without it.
    m_StoreController = &controller;
    m_StoreExtensionProvider = &extensions;
    // Eight labels for nine products: kProductIDLuckySpin has no price label. A product without a
    // price clears its label.
    SetText(coins1Text, PriceText(kProductIDCoins1));
    SetText(coins2Text, PriceText(kProductIDCoins2));
    SetText(coins3Text, PriceText(kProductIDCoins3));
    SetText(coins4Text, PriceText(kProductIDCoins4));
    SetText(luckySilverSpinText, PriceText(kProductIDLuckySilverSpin));
    SetText(luckyGoldenSpinText, PriceText(kProductIDLuckyGoldenSpin));
    SetText(golden5Spins, PriceText(kProductID5GoldenSpins));
    SetText(welcomeOfferText, PriceText(kProductIDWelcomeOffer));
}

// Only logs. The references stay null, so later purchase requests end in "Not initialized".
void Purchaser::OnInitializeFailed(plat::InitializationFailureReason reason) {
    world().log().write(std::string("OnInitializeFailed InitializationFailureReason:") +
                        plat::ReasonName(reason));
}

std::string Purchaser::PriceText(const std::string& productId) const {
    if (!m_StoreController) return {};
    const plat::Product* product = m_StoreController->product(productId);
    // The store keeps the price as decimal text, so "1.99" stays "1.99" (never "1.990000").
    if (!product || product->metadata.localized_price.empty()) return {};
    return product->metadata.localized_price + product->metadata.iso_currency_code;
}

plat::PurchaseProcessingResult Purchaser::ProcessPurchase(const plat::PurchaseEvent& e) {
    plat::World& w = world();
    // An event without a product gets an empty id, which matches no branch below and is logged as
    // unrecognized.
    const std::string id = e.purchased_product ? e.purchased_product->definition.id : "";
    // A receipt delivered twice (a store's file that repeats a transaction) grants once.
    if (!e.transaction_id.empty() && !grantedTransactions_.insert(e.transaction_id).second) {
        // The insert in the condition above tests and records the id in one step. An event with no
        // transaction id skips that test, since there is nothing to compare.
        w.log().write(
            Quoted("ProcessPurchase: transaction granted already, not again: ", e.transaction_id));
        FinishTransaction(e.transaction_id);
        // The grant path saves through Credit, which this early return never reaches, so the
        // finished receipt is flushed here.
        w.prefs().flush();
        return plat::PurchaseProcessingResult::Complete;
    }
    // May be null: the reward is then granted without a thank-you picture.
    StoreDialog* dialog = StoreDialog::Of(w);
    StoreGrants& grants = StoreGrants::Of(w);
    // The receipt is finished first, so the save that keeps the grant ends it in the same
    // commit: a game stopped at any moment has either neither or both.
    FinishTransaction(e.transaction_id);
    // Stays 0 for spins and for an unrecognized product; Credit at the end still runs for them
    // because of its refresh and save.
    int64_t coins = 0;

    auto pack = std::find_if(kCoinPacks.begin(), kCoinPacks.end(),
                             [&](const CoinPack& p) { return id == p.id; });
    if (pack != kCoinPacks.end()) {
        w.log().write(Quoted("ProcessPurchase: PASS. Product: ", id));
        coins = pack->coins;
        if (dialog) dialog->ShowThankYou(pack->thankYou);
        w.analytics().send(kBuyInAppEvent, {{kValueParam, pack->value}});
    } else if (id == kProductIDWelcomeOffer) {
        w.log().write(Quoted("ProcessPurchase: PASS. Product: ", id));
        coins = kWelcomeOfferCoins;
        // The offer's 50000000 coins equal those of pack 2, so it borrows that pack's picture.
        if (dialog) dialog->ShowThankYou(2);
        grants.TurnOnGentlemanWheelAfterInApp();
    } else if (id == kProductIDLuckySpin || id == kProductIDLuckyGoldenSpin ||
               id == kProductIDLuckySilverSpin) {
        w.log().write(Quoted("ProcessPurchase: PASS. Product: ", id));
        // Wheel numbers match the cost argument of BuyLuckySpin: "spin" gives 0, "silverspin" 1,
        // "goldenspin" 2. Change both places together.
        const int wheel = id == kProductIDLuckySpin ? 0 : id == kProductIDLuckyGoldenSpin ? 2 : 1;
        grants.StartSpinningAfterInApp(wheel);
    } else if (id == kProductID5GoldenSpins) {
        w.log().write(Quoted("ProcessPurchase: PASS. Product: ", id));
        grants.AddFreeGoldenSpins(kGoldenSpinsPack);
        if (dialog) dialog->ShowThankYouGoldeSpins();
    } else {
        w.log().write(Quoted("ProcessPurchase: FAIL. Unrecognized product: ", id));
    }

    // Every processed purchase, coins or none: the bet display, the chips and the shop's label
    // refreshed, and everything saved.
    RoundTable::Current().Coins().Credit(CoinSource::Purchase, coins);
    return plat::PurchaseProcessingResult::Complete;
}

// Does nothing without a controller, as after on_disable, or without a transaction id. Whoever
// calls it must see to a save afterwards.
void Purchaser::FinishTransaction(const std::string& transactionId) {
    if (m_StoreController && !transactionId.empty())
        m_StoreController->finish_transaction(transactionId);
}

// Nothing has been granted at this point, so there is nothing to take back. The log names the
// store's own id, not the one used in the Buy methods.
void Purchaser::OnPurchaseFailed(const plat::Product& product, plat::PurchaseFailureReason reason) {
    world().log().write("OnPurchaseFailed: FAIL. Product: '" +
                        product.definition.store_specific_id +
                        "', PurchaseFailureReason: " + plat::ReasonName(reason));
}
