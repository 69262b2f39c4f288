/*
 * Simulates an in-app store in which no money is charged. Requests do not answer their caller
 * directly: results are queued with a countdown, and update() delivers them to the one registered
 * listener. A purchase first waits for answer(); a confirmation writes a receipt to the prefs, or
 * to memory when there are none, and then queues the delivery. The receipt stays until
 * finish_transaction() removes it, and receipts still present at the next successful
 * initialization are delivered again.
 */
#include "platform/store/sandbox_store.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/device/log.h"
#include "platform/prefs/prefs.h"

namespace plat {
namespace {

void Write(Log* log, const std::string& line) {
    // A null log is allowed, so callers can report without checking.
    if (log) log->write(line);
}

// Digits, optionally a point and one or two digits: "1.99", "5", "0.5".
bool IsPriceText(const std::string& price) {
    const size_t point = price.find('.');
    // "1.99" splits into "1" and "99"; without a point the whole text is taken. ".5" fails for its
    // empty whole part, "5." for its empty cents, and "1.2.3" because "2.3" is longer than two
    // characters.
    const std::string whole = price.substr(0, point);
    if (whole.empty() || whole.size() > 9) return false;
    // Taking unsigned char matters: isdigit() is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    if (!std::all_of(whole.begin(), whole.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    if (point == std::string::npos) return true;
    const std::string cents = price.substr(point + 1);
    return !cents.empty() && cents.size() <= 2 &&
           std::all_of(cents.begin(), cents.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsCurrencyCode(const std::string& code) {
    // Checks the shape alone: "USD" passes and "usd" does not, and no list of real currencies is
    // consulted.
    return code.size() == 3 &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isupper(c); });
}

}  // namespace

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached by values outside the enumerators. With no default label in the switch, a compiler
    // can warn when a new reason is left unhandled.
    return "Unknown";
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

std::vector<CatalogueEntry> ParseCatalogue(std::string_view text, Log* log) {
    std::vector<CatalogueEntry> out;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // falls into the check below. That check also has to come before any j["products"], since
    // indexing a const object needs the key to exist.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object() || !j.contains("products") || !j["products"].is_array()) {
        Write(log, "store catalogue: not a catalogue of products; the store has none");
        return out;
    }
    for (const auto& p : j["products"]) {
        auto text_of = [&](const char* key) {
            // A missing key, a non-string value or an entry that isn't an object all become empty
            // text. A price written as the number 1.99 instead of "1.99" is therefore rejected
            // below.
            return p.is_object() && p.contains(key) && p[key].is_string()
                       ? p[key].get<std::string>()
                       : std::string();
        };
        CatalogueEntry e{text_of("id"), text_of("title"), text_of("price"), text_of("currency")};
        if (e.id.empty() || !IsPriceText(e.price) || !IsCurrencyCode(e.currency)) {
            Write(log, "store catalogue: product '" + e.id +
                           "' has no id, or a malformed price or currency; left out");
            // A bad entry costs only itself; the remaining products are still read.
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

class SandboxStore::Apple : public AppleExtensions {
  public:
    explicit Apple(SandboxStore& store) : store_(store) {}
    // The sandbox keeps no non-consumables: there is never anything to restore.
    void restore_transactions(std::function<void(bool)> done) override {
        // Kept for the next update(), so the callback does not run inside the caller's own call.
        store_.restore_done_ = std::move(done);
    }

  private:
    SandboxStore& store_;
};

SandboxStore::SandboxStore(std::vector<CatalogueEntry> catalogue, Prefs* prefs, Log* log,
                           bool offline, bool apple)
    : catalogue_(std::move(catalogue)), prefs_(prefs), log_(log), offline_(offline) {
    if (apple) apple_ = std::make_unique<Apple>(*this);
}

SandboxStore::~SandboxStore() = default;

void SandboxStore::initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
    // Held as a plain pointer: the listener has to stay alive until it calls forget() or another
    // one replaces it.
    listener_ = &listener;
    registered_ = builder.products;
    schedule({Due::Kind::Init, kAnswerFrames, {}, {}});
}

void SandboxStore::forget(StoreListener& listener) {
    // A listener that was already replaced must not cancel the work of its successor.
    if (listener_ != &listener) return;
    listener_ = nullptr;
    // Drops undelivered results, but not receipts: a confirmed purchase whose delivery is lost
    // here comes back after the next successful initialization.
    due_.clear();
    if (awaiting_ && confirmation_) confirmation_->hide_confirmation();
    awaiting_.reset();
    in_flight_ = false;
}

void SandboxStore::update() {
    if (restore_done_) {
        // Moved out and cleared before the call, so that the callback may ask for another restore.
        auto done = std::move(restore_done_);
        restore_done_ = nullptr;
        done(true);
    }
    // Deliveries may schedule more (the start re-delivers receipts): take the due ones first.
    std::vector<Due> now;
    for (auto it = due_.begin(); it != due_.end();) {
        // An entry queued with 2 drops to 1 in the first update and stays, then reaches 0 in the
        // second and is taken out for delivery.
        if (--it->frames_left <= 0) {
            now.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Due& d : now) deliver(d);
}

void SandboxStore::deliver(const Due& due) {
    // An earlier delivery in the same update may have led to forget(); the results already taken
    // out then end here.
    if (!listener_) return;
    switch (due.kind) {
        case Due::Kind::Init: {
            if (offline_) {
                listener_->on_initialize_failed(InitializationFailureReason::PurchasingUnavailable);
                return;
            }
            products_.clear();
            for (const ProductDefinition& def : registered_) {
                // The offer is the overlap of both lists: the builder says which ids are wanted,
                // the catalogue supplies price, currency and title. An id missing from the
                // catalogue is logged and left out.
                auto it = std::find_if(catalogue_.begin(), catalogue_.end(),
                                       [&](const CatalogueEntry& e) { return e.id == def.id; });
                if (it == catalogue_.end()) {
                    Write(log_, "sandbox store: no product '" + def.id + "' in the catalogue");
                    continue;
                }
                products_.push_back({def, {it->price, it->currency, it->title}, true});
            }
            initialized_ = true;
            // The listener learns of the start first; leftover receipts are queued after it and
            // arrive in later updates.
            listener_->on_initialized(*this, *this);
            // Purchases confirmed but never granted (the game stopped in between) come again.
            for (auto& [transaction, product] : receipts())
                schedule({Due::Kind::Purchase, kAnswerFrames, product, transaction});
            return;
        }
        case Due::Kind::Purchase: {
            in_flight_ = false;
            const Product* p = product(due.product_id);
            if (!p) {
                // A kept receipt may name a product that is no longer offered. A placeholder
                // marked as unavailable stands in, so the listener still receives the id and can
                // finish the transaction; being a member, it outlives this call.
                unknown_ =
                    Product{{due.product_id, due.product_id, ProductType::Consumable}, {}, false};
                p = &unknown_;
            }
            listener_->process_purchase({p, due.transaction_id});
            return;
        }
        case Due::Kind::Failure: {
            in_flight_ = false;
            const Product* p = product(due.product_id);
            if (!p) return;
            listener_->on_purchase_failed(*p, due.reason);
            return;
        }
    }
}

const Product* SandboxStore::product(std::string_view id) const {
    for (const Product& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

void SandboxStore::initiate_purchase(const Product& product) {
    const std::string id = product.definition.id;
    if (in_flight_) {
        schedule({Due::Kind::Failure,
                  kAnswerFrames,
                  id,
                  {},
                  PurchaseFailureReason::ExistingPurchasePending});
        return;
    }
    if (!this->product(id) || !product.available_to_purchase) {
        schedule(
            {Due::Kind::Failure, kAnswerFrames, id, {}, PurchaseFailureReason::ProductUnavailable});
        return;
    }
    in_flight_ = true;
    // awaiting_ covers just the wait for an answer, while in_flight_ lasts beyond it until a
    // delivery or forget() clears it.
    awaiting_ = id;
    Write(log_, "sandbox store: confirm the purchase of '" + id + "' (no money is charged)");
    if (confirmation_) confirmation_->show_confirmation(*this->product(id));
}

std::optional<std::string> SandboxStore::awaiting_answer() const {
    return awaiting_;
}

bool SandboxStore::answer(bool confirm) {
    // False tells the caller that no purchase was waiting, for example on a second click.
    if (!awaiting_) return false;
    const std::string id = *awaiting_;
    awaiting_.reset();
    if (confirmation_) confirmation_->hide_confirmation();
    if (!confirm) {
        schedule({Due::Kind::Failure, kAnswerFrames, id, {}, PurchaseFailureReason::UserCancelled});
        return true;
    }
    // The receipt is on disk before the game hears of the purchase.
    const std::string transaction = next_transaction_id();
    auto list = receipts();
    list.emplace_back(transaction, id);
    write_receipts(list);
    // Flushed before the delivery is queued. If the game stops before granting the goods, the
    // stored receipt brings the purchase back at the next start.
    if (prefs_) prefs_->flush();
    schedule({Due::Kind::Purchase, kAnswerFrames, id, transaction});
    return true;
}

void SandboxStore::finish_transaction(const std::string& transaction_id) {
    // The listener calls this once the goods are granted; until then the receipt counts as
    // unfinished. An unknown or already finished id changes nothing and causes no write.
    auto list = receipts();
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& r) { return r.first == transaction_id; }),
               list.end());
    if (list.size() != before) write_receipts(list);
}

AppleExtensions* SandboxStore::apple() {
    return apple_.get();
}

void SandboxStore::set_confirmation(PurchaseConfirmation* confirmation) {
    confirmation_ = confirmation;
    // A view that is set while a purchase already waits shows it at once; null just detaches the
    // current view.
    if (confirmation_ && awaiting_)
        if (const Product* p = product(*awaiting_)) confirmation_->show_confirmation(*p);
}

std::string SandboxStore::next_transaction_id() {
    long long n = ++memory_transactions_;
    if (prefs_) {
        // With prefs the count continues across runs: a stored 41 gives "sandbox-42". The memory
        // counter serves only a store without prefs and starts over with each store.
        n = static_cast<long long>(prefs_->get_int(kTransactionCountKey, 0)) + 1;
        // Wraps well below the int32_t maximum of 2147483647, so the cast below can't overflow.
        if (n > 2000000000) n = 1;
        prefs_->set_int(kTransactionCountKey, static_cast<int32_t>(n));
    }
    return "sandbox-" + std::to_string(n);
}

std::vector<std::pair<std::string, std::string>> SandboxStore::receipts() const {
    if (!prefs_) return memory_receipts_;
    std::vector<std::pair<std::string, std::string>> out;
    // The stored text is a list of transaction:product pairs parted by spaces, such as
    // "sandbox-1:coins sandbox-2:gems".
    std::istringstream in(prefs_->get_string(kReceiptKey, ""));
    for (std::string entry; in >> entry;) {
        // The first colon splits the pair, so a product id may contain colons itself:
        // "sandbox-3:a:b" names product "a:b".
        const size_t colon = entry.find(':');
        // Rejects entries with no colon or with an empty side, such as "x", ":x" and "x:".
        if (colon == std::string::npos || colon == 0 || colon + 1 == entry.size()) {
            Write(log_, "sandbox store: a malformed receipt is dropped");
            continue;
        }
        std::string transaction = entry.substr(0, colon);
        // The first receipt of a transaction wins, so one transaction is not delivered twice after
        // a start. The stored text keeps the repeat until the next write.
        if (std::any_of(out.begin(), out.end(),
                        [&](const auto& r) { return r.first == transaction; })) {
            Write(log_, "sandbox store: a repeated receipt of " + transaction + " is dropped");
            continue;
        }
        out.emplace_back(std::move(transaction), entry.substr(colon + 1));
    }
    return out;
}

void SandboxStore::write_receipts(const std::vector<std::pair<std::string, std::string>>& list) {
    if (!prefs_) {
        memory_receipts_ = list;
        return;
    }
    if (list.empty()) {
        // A missing key reads back as empty text and so as an empty list, the same state as
        // before.
        prefs_->remove(kReceiptKey);
        return;
    }
    std::string text;
    for (auto& [transaction, product] : list) {
        if (!text.empty()) text += ' ';
        text += transaction + ':' + product;
    }
    prefs_->set_string(kReceiptKey, text);
}

}  // namespace plat
