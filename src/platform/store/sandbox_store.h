#pragma once
// SandboxStore: a store that sells from a catalogue and charges nothing.
//
// It behaves like a real store: it answers a few frames after it is asked, a purchase waits
// for the player's confirmation (an in-game dialog that says no money is charged, shown by a
// presenter the game registers), and a confirmed purchase is kept as a receipt in the
// preferences until the game finishes it (finish_transaction, in the same flush as the save of
// the grant), so a game killed between the confirmation and the grant gets the purchase again
// after its next start, and never twice.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/store.h"

namespace plat {

class Log;
class Prefs;

// One product of the catalogue: id, title, price as decimal text and currency code.
struct CatalogueEntry {
    std::string id;
    std::string title;
    std::string price;     // "1.99"
    std::string currency;  // "EUR"
};

// Reads a catalogue: {"products": [{"id", "title", "price", "currency"}, ...]}. An entry with a
// malformed price (not digits with at most two decimals) or currency (not three capitals) is
// logged and left out; text that is not such a catalogue gives an empty one, logged.
std::vector<CatalogueEntry> ParseCatalogue(std::string_view json, Log* log);
// The catalogue shipped with the game (assets/store_catalogue.json, built in).
std::string_view BuiltInCatalogueJson();

// What the game shows while a purchase waits for the player's answer.
class PurchaseConfirmation {
  public:
    virtual ~PurchaseConfirmation() = default;
    virtual void show_confirmation(const Product& product) = 0;
    virtual void hide_confirmation() = 0;
};

class SandboxStore : public Store, public StoreController, public StoreExtensions {
  public:
    // Frames between a request and its answer.
    static constexpr int kAnswerFrames = 3;
    // Preference key of the receipts of confirmed purchases not yet finished:
    // "TRANSACTION:PRODUCT" entries separated by blanks.
    static constexpr const char* kReceiptKey = "SandboxReceipts";
    static constexpr const char* kTransactionCountKey = "SandboxTransactions";

    // `prefs` keeps the receipt (null: receipts live in memory only); `offline` makes every
    // start fail; `apple` offers the Apple restore extension.
    SandboxStore(std::vector<CatalogueEntry> catalogue, Prefs* prefs, Log* log,
                 bool offline = false, bool apple = false);
    ~SandboxStore() override;

    // Store
    void initialize(StoreListener& listener, const ConfigurationBuilder& builder) override;
    void forget(StoreListener& listener) override;
    void update() override;

    // StoreController
    const Product* product(std::string_view id) const override;
    const std::vector<Product>& products() const override { return products_; }
    void initiate_purchase(const Product& product) override;
    void finish_transaction(const std::string& transaction_id) override;

    // StoreExtensions
    AppleExtensions* apple() override;

    // The game's confirmation dialog; null hides nothing. Must outlive its registration.
    void set_confirmation(PurchaseConfirmation* confirmation);
    // The id of the product waiting for the player's answer, if any.
    std::optional<std::string> awaiting_answer() const;
    // The player's answer: confirm keeps a receipt and delivers the purchase a few frames
    // later; cancel answers a failure (UserCancelled). False when nothing waits.
    bool answer(bool confirm);
    bool initialized() const { return initialized_; }

  private:
    struct Due {
        enum class Kind { Init, Purchase, Failure } kind;
        int frames_left;
        std::string product_id;
        std::string transaction_id;
        PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    };
    class Apple;
    void deliver(const Due& due);
    void schedule(Due due) { due_.push_back(std::move(due)); }
    std::string next_transaction_id();
    std::vector<std::pair<std::string, std::string>> receipts() const;  // transaction, product
    void write_receipts(const std::vector<std::pair<std::string, std::string>>& receipts);

    std::vector<CatalogueEntry> catalogue_;
    Prefs* prefs_;
    Log* log_;
    bool offline_;
    std::unique_ptr<Apple> apple_;
    StoreListener* listener_ = nullptr;
    std::vector<ProductDefinition> registered_;
    std::vector<Product> products_;
    std::vector<Due> due_;
    std::optional<std::string> awaiting_;  // product id
    bool in_flight_ = false;               // from the purchase's start to its answer
    bool initialized_ = false;
    PurchaseConfirmation* confirmation_ = nullptr;
    long long memory_transactions_ = 0;
    std::vector<std::pair<std::string, std::string>> memory_receipts_;  // without prefs
    std::function<void(bool)> restore_done_;  // answered at the next update
    Product unknown_;  // stands for a receipt's product the store no longer has
};

}  // namespace plat
