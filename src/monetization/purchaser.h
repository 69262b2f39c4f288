#pragma once
// Purchaser: the game's listener of the in-app store.
//
// At the scene's start it registers the nine products (all consumable) and starts the store;
// when the store answers it writes the localized prices onto the store dialog's eight price
// labels. Buy buttons of the store dialog and of the prize screen ask it for a product; when
// the store reports a confirmed payment it grants the reward, refreshes the bet display and
// the chip availability, saves the progress at once together with the end of the store's
// receipt (so a purchase is granted exactly once, even across a crash) and reports the
// purchase complete, so every product can be bought again.
//
// The store's references are kept per world (the Purchaser of the world's game scene holds
// them), so worlds never share a store.

#include <cstdint>
#include <set>
#include <string>

#include "platform/scene/behaviour.h"
#include "platform/store/store.h"

namespace plat {
class Label;
}

class Purchaser : public plat::Cloneable<Purchaser, plat::Behaviour>, public plat::StoreListener {
  public:
    // The product ids, as the store's console has them.
    static constexpr const char* kProductIDCoins1 = "coins1";
    static constexpr const char* kProductIDCoins2 = "coins2";
    static constexpr const char* kProductIDCoins3 = "coins3";
    static constexpr const char* kProductIDCoins4 = "coins4";
    static constexpr const char* kProductIDWelcomeOffer = "welcomeoffer";
    static constexpr const char* kProductIDLuckySpin = "spin";
    static constexpr const char* kProductIDLuckySilverSpin = "silverspin";
    static constexpr const char* kProductIDLuckyGoldenSpin = "goldenspin";
    static constexpr const char* kProductID5GoldenSpins = "5goldenspins";
    // Coins of the four packs and of the welcome offer.
    static constexpr int64_t kCoins1 = 20000000;
    static constexpr int64_t kCoins2 = 50000000;
    static constexpr int64_t kCoins3 = 200000000;
    static constexpr int64_t kCoins4 = 500000000;
    static constexpr int64_t kWelcomeOfferCoins = 50000000;
    static constexpr int32_t kGoldenSpinsPack = 5;
    // The analytics event of a coin pack and its parameter.
    static constexpr const char* kBuyInAppEvent = "BuyInApp";
    static constexpr const char* kValueParam = "value";

    Purchaser() = default;
    Purchaser(const Purchaser& other);
    ~Purchaser() override;

    // The store's controller and platform extensions: empty until the store answered, then
    // kept for the life of the store (the world's).
    plat::StoreController* m_StoreController = nullptr;
    plat::StoreExtensions* m_StoreExtensionProvider = nullptr;

    // Price labels of the store dialog, each "<price><currency>" ("1.99EUR").
    plat::Label* coins1Text = nullptr;
    plat::Label* coins2Text = nullptr;
    plat::Label* coins3Text = nullptr;
    plat::Label* coins4Text = nullptr;
    plat::Label* luckySilverSpinText = nullptr;
    plat::Label* luckyGoldenSpinText = nullptr;
    plat::Label* golden5Spins = nullptr;
    plat::Label* welcomeOfferText = nullptr;

    // --- engine hooks ---
    void start() override;
    void on_disable() override;

    // Registers the nine products and starts the store, unless it is already initialised.
    void InitializePurchasing();
    // Both store references are held.
    bool IsInitialized() const;

    // index 1..4: the coin packs.
    void BuyCoins(int index);
    void Buy5FreeSpins();
    void BuyWelcomeOffer();
    // cost: the wheel (0 the free wheel, 1 the silver wheel, any other value the golden wheel).
    void BuyLuckySpin(int cost);
    void BuyProductID(const std::string& productId);
    void RestorePurchases();

    // --- the store's answers ---
    void OnInitializeFailed(plat::InitializationFailureReason reason);
    plat::PurchaseProcessingResult ProcessPurchase(const plat::PurchaseEvent& e);
    void OnPurchaseFailed(const plat::Product& product, plat::PurchaseFailureReason reason);
    void OnInitialized(plat::StoreController& controller, plat::StoreExtensions& extensions);

    // The price text of a product: its localized price followed directly by its currency
    // code; empty when the store has no such product or no price for it.
    std::string PriceText(const std::string& productId) const;

    // --- plat::StoreListener ---
    void on_initialize_failed(plat::InitializationFailureReason reason) override {
        OnInitializeFailed(reason);
    }
    plat::PurchaseProcessingResult process_purchase(const plat::PurchaseEvent& e) override {
        return ProcessPurchase(e);
    }
    void on_purchase_failed(const plat::Product& product,
                            plat::PurchaseFailureReason reason) override {
        OnPurchaseFailed(product, reason);
    }
    void on_initialized(plat::StoreController& controller,
                        plat::StoreExtensions& extensions) override {
        OnInitialized(controller, extensions);
    }

  private:
    // Ends the store's receipt of the transaction (written with the next save, not flushed).
    void FinishTransaction(const std::string& transactionId);
    bool listening_ = false;
    std::set<std::string> grantedTransactions_;  // granted in this run
};
