// soak: thousands of headless rounds in one process, the coin ledger checked after every one.
//
//   soak [--rounds N] [--seed S] [--start-coins C] [--memory-slack-mb M]
//
// A random player (bets of every chip, undos, clears, repeats, all-ins; shop purchases, prize
// spins and store purchases between rounds) plays N rounds on a fresh data folder that starts
// with C coins. After every step the balance must equal
// start + payouts - bets + prizes + rewards - purchases (payouts from the round's log line,
// prizes from the prize table and the sector the wheel stopped on, rewards from the products'
// coins, purchases from the price the shop showed); after every round the settled balance must
// be what the store holds, and every hundred rounds what the file holds. Resident memory from round
// 100 (or the first tenth of a short run) to the end must stay within M MB. Exit status 0 when
// everything held, else 1 with the first fault.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

#include "headless_game.h"
#include "monetization/purchaser.h"
#include "platform/prefs/prefs.h"
#include "rewards/lucky_spin.h"

namespace {

namespace fs = std::filesystem;

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// "TotalCoins" as the file holds it now.
std::string StoredCoins(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string out = "(unreadable)";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'TotalCoins'", -1, &s,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

int Fail(const std::string& why) {
    std::cerr << "soak: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    long rounds = 1000;
    uint64_t seed = 1;
    int64_t start = 1'000'000'000;
    double slackMb = 0.5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--rounds")
            rounds = std::atol(argv[i + 1]);
        else if (flag == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (flag == "--start-coins")
            start = std::atoll(argv[i + 1]);
        else if (flag == "--memory-slack-mb")
            slackMb = std::atof(argv[i + 1]);
        else
            return Fail("unknown option " + flag);
    }

    std::string pattern = (fs::temp_directory_path() / "roulette-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return Fail("no temporary folder");
    const fs::path dir = pattern;
    const fs::path file = dir / "progress.db";
    {
        plat::Prefs prefs(file.string());
        prefs.set_string("TotalCoins", std::to_string(start));
        prefs.flush();
    }

    // The folder goes when the soak ends, however it ends.
    struct Remove {
        fs::path dir;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } remove{dir};
    int status = 0;
    {
        reliability::HeadlessGame game(dir.string(), seed);
        if (!game.ok()) return Fail("the game did not start");
        reliability::Player player(seed);
        const std::regex winLine("^you win (-?\\d+) coins$");
        const std::regex sectorLine("^final (\\d+)$");
        const std::regex grantLine("^ProcessPurchase: PASS\\. Product: '([a-z0-9]+)'$");
        // The ledger: balance = start + payouts - bets + prizes + rewards - purchases.
        int64_t bets = 0, payouts = 0, prizes = 0, rewards = 0, purchases = 0;
        int64_t launchBet = 0;
        long spins = 0, shopBuys = 0, storeBuys = 0;
        long done = 0, steps = 0;
        const long memoryFrom = std::min<long>(100, rounds / 10);
        long baseKb = 0, peakKb = 0;
        nlohmann::json dump = game.Dump();
        while (done < rounds) {
            if (++steps > rounds * 400 + 1000) return Fail("the rounds stopped coming");
            const reliability::Observation seen = reliability::HeadlessGame::Observe(dump);
            const std::string itemCost = dump["labels"].contains("itemCost")
                                             ? dump["labels"]["itemCost"].get<std::string>()
                                             : "";
            bool launches = false;
            const auto lines = player.Next(seen, launches);
            if (launches) launchBet = seen.bet;
            if (auto error = game.Run(lines))
                return Fail("round " + std::to_string(done + 1) + ": " + *error);
            dump = game.Dump();
            bool settled = false;
            for (const auto& line : dump["log"]) {
                std::smatch m;
                const std::string text = line.get<std::string>();
                if (std::regex_match(text, m, winLine)) {
                    payouts += std::stoll(m[1]);
                    bets += launchBet;
                    settled = true;
                } else if (std::regex_match(text, m, sectorLine)) {
                    prizes += rewards::PrizeOf(player.lastWheel(), std::stoi(m[1])).coins;
                    ++spins;
                } else if (std::regex_match(text, m, grantLine)) {
                    ++storeBuys;
                    for (auto [id, coins] :
                         {std::pair{Purchaser::kProductIDCoins1, Purchaser::kCoins1},
                          {Purchaser::kProductIDCoins2, Purchaser::kCoins2},
                          {Purchaser::kProductIDCoins3, Purchaser::kCoins3},
                          {Purchaser::kProductIDCoins4, Purchaser::kCoins4},
                          {Purchaser::kProductIDWelcomeOffer, Purchaser::kWelcomeOfferCoins}})
                        if (m[1] == id) rewards += coins;
                }
            }
            for (const auto& e : dump["analytics"])
                if (e["name"] == "ItemBought") {
                    std::string digits;
                    for (char c : itemCost)
                        if (c >= '0' && c <= '9') digits += c;
                    purchases += digits.empty() ? 0 : std::stoll(digits);
                    ++shopBuys;
                }
            const int64_t coins = dump["totalCoins"].get<int64_t>();
            const int64_t ledger = start + payouts - bets + prizes + rewards - purchases;
            if (coins != ledger)
                return Fail("round " + std::to_string(done + 1) + " (" + lines.back() +
                            "): balance " + std::to_string(coins) + ", ledger " +
                            std::to_string(ledger) + " (payouts " + std::to_string(payouts) +
                            ", bets " + std::to_string(bets) + ", prizes " +
                            std::to_string(prizes) + ", rewards " + std::to_string(rewards) +
                            ", purchases " + std::to_string(purchases) + ")");
            if (!settled) continue;

            // The round is settled and saved.
            ++done;
            const std::string held = game.world().prefs().get_string("TotalCoins", "");
            if (held != std::to_string(coins))
                return Fail("round " + std::to_string(done) + ": the store holds " + held +
                            " for a balance of " + std::to_string(coins));
            if (done % 100 == 0 && StoredCoins(file) != std::to_string(coins))
                return Fail("round " + std::to_string(done) + ": the file holds " +
                            StoredCoins(file) + " for a balance of " + std::to_string(coins));
            if (done == memoryFrom) baseKb = ResidentKb();
            if (done > memoryFrom) peakKb = std::max(peakKb, ResidentKb());
            if (done % 1000 == 0)
                std::cerr << "soak: " << done << " rounds, balance " << coins << ", resident "
                          << ResidentKb() / 1024.0 << " MB\n";
        }
        std::cout << "soak: " << spins << " prize spins, " << shopBuys << " shop purchases, "
                  << storeBuys << " store purchases; prizes " << prizes << ", rewards " << rewards
                  << ", purchases " << purchases << "\n";
        const double growthMb = (std::max(peakKb, baseKb) - baseKb) / 1024.0;
        std::cout << "soak: " << done << " rounds, bets " << bets << ", payouts " << payouts
                  << ", ledger exact; resident " << baseKb / 1024.0 << " MB at round " << memoryFrom
                  << ", at most " << growthMb << " MB more to the end\n";
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed memory in quarantine, so resident memory grows by design.
        (void)slackMb;
#else
        if (growthMb > slackMb) status = Fail("resident memory grew by more than the slack");
#endif
    }
    return status;
}
