#pragma once
// Store: the in-app store service the game sells through.
//
// The game registers its products, starts the store with a listener and later asks it to start
// purchases. Every answer (initialised, failed to start, purchase processed or failed) arrives
// on the main thread, inside the world's frame, never inside the call that asked for it, as a
// real store answers. A purchase the listener did not finish (the game was killed between the
// confirmation and the grant) is delivered again after the next start.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// The reason's name as the store spells it ("UserCancelled").
const char* ReasonName(InitializationFailureReason reason);
const char* ReasonName(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;                 // the game's product id
    std::string store_specific_id;  // the id in the store's console (here the same)
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localized_price;    // decimal text, "1.99"; empty when the store has no price
    std::string iso_currency_code;  // three capitals, "EUR"
    std::string localized_title;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool available_to_purchase = false;
};

// What the listener returns for a processed purchase.
enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEvent {
    const Product* purchased_product = nullptr;  // valid during the call
    std::string transaction_id;
};

// The store's controller: its products and the start of a purchase. Lives as long as the store.
class StoreController {
  public:
    virtual ~StoreController() = default;
    // The product with this id, or null; valid as long as the store.
    virtual const Product* product(std::string_view id) const = 0;
    virtual const std::vector<Product>& products() const = 0;
    // Starts a purchase; its answer comes later through the listener.
    virtual void initiate_purchase(const Product& product) = 0;
    // Marks a delivered purchase as granted. Until then the store keeps its record, whatever
    // ProcessPurchase returned, and delivers it again after the next start; the record goes
    // with the game's next flush of the preferences, which must be the one that saves the grant.
    virtual void finish_transaction(const std::string& transaction_id) = 0;
};

// Extensions of the store's platform; apple() is null on every other platform.
class AppleExtensions {
  public:
    virtual ~AppleExtensions() = default;
    virtual void restore_transactions(std::function<void(bool success)> done) = 0;
};
class StoreExtensions {
  public:
    virtual ~StoreExtensions() = default;
    virtual AppleExtensions* apple() = 0;
};

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void on_initialize_failed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult process_purchase(const PurchaseEvent& event) = 0;
    virtual void on_purchase_failed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void on_initialized(StoreController& controller, StoreExtensions& extensions) = 0;
};

// The products to register, built before the store starts.
struct ConfigurationBuilder {
    std::vector<ProductDefinition> products;
    void add_product(std::string id, ProductType type) { products.push_back({id, id, type}); }
};

class Store {
  public:
    virtual ~Store() = default;
    // Starts the store; it answers the listener (which must outlive the store's use of it, or
    // call forget()) a few frames later.
    virtual void initialize(StoreListener& listener, const ConfigurationBuilder& builder) = 0;
    // The listener goes away: no further answers reach it.
    virtual void forget(StoreListener& listener) = 0;
    // Called once per frame by the world: answers that are due are delivered here.
    virtual void update() = 0;
};

}  // namespace plat
