#pragma once
// A player for the long-running harnesses: from what the game shows (its screen state and the
// objects shown) it picks the next script lines, the way a restless player would: random bets
// of every chip, undos, clears, repeats and the odd all-in, a spin, the result, the next round;
// between rounds now and then the shop (browse, buy), the prize wheels (a spin of one of the
// three, paid through the sandbox store or an advert when it asks) or the store (a coin pack).
// Dialogs that come up (the privacy notice, the rate-us prompt) are answered. With every move
// on (the kill harness) it also selects owned items, buys every kind of product (coins, the
// welcome offer when asked to, golden and single spins), watches the coin advert and loses the
// focus now and then.

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace reliability {

// What the game shows now, as a `dump` tells it.
struct Observation {
    std::string state;
    int64_t coins = 0;
    int64_t bet = 0;
    std::set<std::string> shown;
};

class Player {
  public:
    explicit Player(uint64_t seed) : random_(seed) {}

    // The lines to play next; the caller dumps after them and passes what it saw to the next
    // call. `spins` is true for the line that launches the ball (tap Spin): the observation
    // passed in holds the balance and the bet it is launched with.
    std::vector<std::string> Next(const Observation& o, bool& spins) {
        spins = false;
        if (o.shown.count("AgreePrivacyPolicy")) return {"tap AgreePrivacyPolicy"};
        if (o.state == "RATE_US" || o.shown.count("RateUsDialog")) return {"tap CloseRateUs"};
        if (o.state == "RESULT_FINAL") return {"tap ResultPopup", "wait 0.6"};
        if (o.state == "ROULETTE" || o.state == "RESULT")
            return {watchRounds_ ? "wait 0.25" : "wait-state RESULT_FINAL 120"};
        // The sandbox store's confirmation and advert: a purchase bought, an advert watched.
        if (o.state == "PURCHASE_CONFIRM") return {"store confirm", "wait 1"};
        if (o.state == "ADVERT") return {"ad finished", "wait 1"};
        if (o.state == "CASINO") return Shop(o);
        if (o.state == "LUCKY_SPIN") return PrizeWheels(o);
        if (o.state == "IN_APP") return Store(o);
        if (o.state != "TABLE") return {"wait 1"};
        if (!betPlaced_ && o.bet == 0 && shops_) {
            const double r = std::uniform_real_distribution<double>(0, 1)(random_);
            const double e = errands_;
            if (r < 0.03 * e && o.shown.count("ToCasino")) {
                shopSteps_ = 1 + Pick(4);
                return {"tap ToCasino", "wait 1"};
            }
            if (r < 0.06 * e && o.shown.count("OpenLuckySpin")) {
                spun_ = false;
                return {"tap OpenLuckySpin", "wait 0.5"};
            }
            if (r < 0.08 * e && o.shown.count("OpenInApp")) {
                bought_ = false;
                return {"tap OpenInApp", "wait 0.5"};
            }
            if (everyMove_ && r < 0.09 * e && o.shown.count("welcomeOfferScreen")) {
                bought_ = false;
                return {"tap welcomeOfferScreen", "wait 0.5"};
            }
            if (everyMove_ && r < 0.1 * e) return {"focus lost", "focus gained", "wait 0.2"};
        }
        if (betPlaced_) {
            betPlaced_ = false;
            spins = true;
            return {"tap Spin"};
        }
        betPlaced_ = true;
        std::vector<std::string> lines;
        if (o.bet == 0 && Chance(0.15)) lines.push_back("tap RepeatBet");
        // All or nothing, as a player near the end of the coins does.
        if (o.coins > 0 && o.coins < 1000 && Chance(0.3)) {
            lines.push_back("tap SetChipAllIn(10)");
            lines.push_back("tap " + Area());
        } else {
            const int placements = 1 + Pick(4);
            for (int i = 0; i < placements; ++i) {
                lines.push_back("tap chipButtons[" + std::to_string(Pick(4)) + "]");
                lines.push_back("tap " + Area());
            }
            if (Chance(0.15)) lines.push_back("tap Undo");
            if (Chance(0.04)) {
                lines.push_back("tap ResetBet");
                lines.push_back("tap chipButtons[0]");
                lines.push_back("tap " + Area());
            }
        }
        // The bet total counts up over half a second before the spin reads it.
        lines.push_back("wait 0.6");
        return lines;
    }

    // The prize wheel last spun (0 free, 1 silver, 2 golden).
    int lastWheel() const { return lastWheel_; }
    // Whether the player also shops, spins the prize wheels and buys in the store.
    void set_shops(bool shops) { shops_ = shops; }
    // How much more often than by default it leaves the table for the shop, the prize wheels
    // or the store (at most about 12 times).
    void set_errands(double factor) { errands_ = factor; }
    // Watches a round in short waits (a dump between the settlement and the result) instead of
    // waiting for its end.
    void set_watch_rounds(bool watch) { watchRounds_ = watch; }
    // Every kind of move: selections, every product of the store, the coin advert, focus loss.
    void set_every_move(bool every) { everyMove_ = every; }
    // Whether it buys the welcome offer (sold once) when the store shows it.
    void set_buys_offer(bool buys) { buysOffer_ = buys; }
    // Whether the free wheel's timed spin is ready: its spin is followed at once by a focus
    // loss, so the moment it started is stamped in the analytics.
    void set_free_spin_ready(bool ready) { freeSpinReady_ = ready; }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  private:
    std::vector<std::string> Shop(const Observation& o) {
        if (shopSteps_-- > 0) {
            if (o.shown.count("buyButton") && Chance(0.5)) return {"tap buyButton", "wait 0.5"};
            if (everyMove_ && o.shown.count("selectButton") && Chance(0.6))
                return {"tap selectButton", "wait 0.5"};
            static const char* kTabs[] = {"ToWheel", "ToTurret", "ToTable"};
            if (Chance(0.3)) return {std::string("tap ") + kTabs[Pick(3)], "wait 0.5"};
            if (o.shown.count("NextItemCasino")) return {"tap NextItemCasino", "wait 0.5"};
        }
        return {"tap CasinoScreen/ToGame", "wait 1"};
    }
    std::vector<std::string> PrizeWheels(const Observation& o) {
        if (!spun_) {
            spun_ = true;
            lastWheel_ = Pick(3);
            const std::string button = "LuckySpin(" + std::to_string(lastWheel_) + ")";
            if (o.shown.count(button) && everyMove_ && lastWheel_ == 0 && freeSpinReady_)
                return {"tap " + button, "focus lost", "focus gained", "wait 0.5"};
            if (o.shown.count(button)) return {"tap " + button, "wait 0.5"};
        }
        return {"wait 6", "tap CloseLuckySpin", "wait 1"};
    }
    std::vector<std::string> Store(const Observation& o) {
        if (!bought_) {
            bought_ = true;
            std::string button = "BuyCoins(" + std::to_string(1 + Pick(4)) + ")";
            if (everyMove_) {
                static const char* kOthers[] = {"BuyWelcomeOffer", "Buy5FreeSpins",
                                                "BuyLuckySpin(1)", "BuyLuckySpin(2)",
                                                "ShowRewardedAd(1)"};
                if (o.shown.count("BuyWelcomeOffer") && buysOffer_ && Chance(0.5))
                    button = "BuyWelcomeOffer";
                else if (Chance(0.6))
                    button = kOthers[1 + Pick(4)];
            }
            if (o.shown.count(button)) return {"tap " + button, "wait 0.5"};
        }
        return {"wait 4", "tap CloseInApp", "wait 0.5"};
    }

    std::string Area() {
        static const char* kOutside[] = {"Red",     "Black",   "Odd",      "Even",   "Low",
                                         "High",    "Dozen1",  "Dozen2",   "Dozen3", "Column1",
                                         "Column2", "Column3", "FirstFour"};
        if (Chance(0.5)) return kOutside[Pick(13)];
        return "Number" + std::to_string(Pick(37));
    }

    std::mt19937_64 random_;
    bool betPlaced_ = false;
    bool shops_ = true;
    double errands_ = 1.0;
    bool watchRounds_ = false;
    bool everyMove_ = false, freeSpinReady_ = false, buysOffer_ = false;
    int shopSteps_ = 0;
    bool spun_ = false, bought_ = false;
    int lastWheel_ = 0;
};

}  // namespace reliability
