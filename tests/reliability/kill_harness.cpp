// kill_harness: SIGKILL the headless game at any moment and check that no coin is lost.
//
//   kill_harness --binary ROULETTE [--kills N] [--seed S] [--max-ms M] [--keep]
//
// One data folder; child after child plays it through standard input (a random player: bets,
// undos, repeats, all-ins, spins, results) and is killed with SIGKILL, half of the time at a
// random moment (up to M ms after its start, 4000 by default), half of the time right after its
// N-th write to progress.db or its log (seen through inotify; N up to M / 100). After each kill:
//   - the file passes PRAGMA integrity_check;
//   - the saved balance is one the game had at one of its last save points: the start, the
//     launch of a spin (balance less the stake), a settlement (balance less stake plus win), a
//     balance a dump showed after a shop purchase, a prize or a store purchase, or the last one
//     shown plus the grant of the purchase or prize in flight when the kill came;
//   - the next child starts from it (its first dump shows that balance);
//   - a round the kill left unsettled (launched, its number saved) is settled by the next child,
//     once, with the saved number and the payout of the saved bet.
// Exit status 0 when every kill held, else 1. Prints the figures at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "monetization/purchaser.h"
#include "platform/store/sandbox_store.h"
#include "player.h"
#include "rewards/lucky_spin.h"
#include "table/layout.h"
#include "table/round_in_play.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
    std::string pending;
};

Child Spawn(const std::string& binary, const fs::path& dir, uint64_t seed) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int err =
            open((dir / "child-stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        setenv("ALSOFT_DRIVERS", "null", 1);
        const std::string seedText = std::to_string(seed);
        execl(binary.c_str(), binary.c_str(), "--headless", "--seed", seedText.c_str(), "--clock",
              "1700000000", "--data-dir", dir.c_str(), "--script", "-",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    Child c;
    c.pid = pid;
    c.in = toChild[1];
    c.out = fromChild[0];
    return c;
}

void Close(Child& c) {
    if (c.in >= 0) close(c.in);
    if (c.out >= 0) close(c.out);
    c.in = c.out = -1;
}

// What stopped a wait for a dump.
enum class Wake { Dump, Kill, Gone };

struct KillPlan {
    bool afterWrite = false;
    int writes = 0;  // afterWrite: kill at this write
    Clock::time_point deadline;
};

// Waits for the child's next JSON line, killing it when the plan says so.
Wake ReadDump(Child& c, int watch, KillPlan& plan, int& writesSeen, nlohmann::json& dump) {
    for (;;) {
        if (auto nl = c.pending.find('\n'); nl != std::string::npos) {
            const std::string line = c.pending.substr(0, nl);
            c.pending.erase(0, nl + 1);
            if (line.empty() || line[0] != '{') continue;
            dump = nlohmann::json::parse(line, nullptr, false);
            if (dump.is_discarded()) continue;
            return Wake::Dump;
        }
        int timeout = -1;
        if (!plan.afterWrite) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(plan.deadline - Clock::now());
            if (left.count() <= 0) return Wake::Kill;
            timeout = static_cast<int>(left.count());
        }
        pollfd fds[2] = {{c.out, POLLIN, 0}, {watch, POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) return Wake::Gone;
        if (fds[1].revents & POLLIN) {
            alignas(inotify_event) char buf[4096];
            const ssize_t n = read(watch, buf, sizeof buf);
            for (ssize_t off = 0; off < n;) {
                auto* e = reinterpret_cast<inotify_event*>(buf + off);
                const std::string name = e->len ? e->name : "";
                if (name == "progress.db" || name == "progress.db-wal") ++writesSeen;
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
            if (plan.afterWrite && writesSeen >= plan.writes) return Wake::Kill;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[65536];
            const ssize_t n = read(c.out, buf, sizeof buf);
            if (n <= 0) return Wake::Gone;
            c.pending.append(buf, static_cast<size_t>(n));
        }
    }
}

bool Send(Child& c, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    text += "dump\n";
    return write(c.in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

struct Stored {
    bool intact = false;
    std::string check;
    std::optional<long long> coins;    // nullopt: no TotalCoins row
    long long owed = 0;                // coins of the store's receipts not granted yet
    std::optional<RoundInPlay> round;  // a round launched and not settled
};

// What the layout pays for the round's bet on its number (counted from the layout here, not
// by the game's code).
long long PayoutOf(const RoundInPlay& round) {
    long long win = 0;
    for (const auto& chip : round.bet)
        for (const auto& area : table::BetAreas())
            if (area.name == chip.area &&
                std::count(area.numbers.begin(), area.numbers.end(), round.number))
                win += chip.value * area.multiplier;
    return win;
}

// The coins a product grants; 0 for the spins, whose prize comes later.
long long CoinsOf(const std::string& product) {
    if (product == Purchaser::kProductIDCoins1) return Purchaser::kCoins1;
    if (product == Purchaser::kProductIDCoins2) return Purchaser::kCoins2;
    if (product == Purchaser::kProductIDCoins3) return Purchaser::kCoins3;
    if (product == Purchaser::kProductIDCoins4) return Purchaser::kCoins4;
    if (product == Purchaser::kProductIDWelcomeOffer) return Purchaser::kWelcomeOfferCoins;
    return 0;
}

Stored Inspect(const fs::path& file) {
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.check = sqlite3_errmsg(db);
        sqlite3_close(db);
        return s;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        s.check = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    s.intact = s.check == "ok";
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'TotalCoins'", -1, &q,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        s.coins = std::stoll(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    const std::string round =
        std::string("SELECT value FROM prefs WHERE key = '") + RoundInPlay::kKey + "'";
    if (sqlite3_prepare_v2(db, round.c_str(), -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        s.round = RoundInPlay::Parse(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    // A purchase confirmed but not granted when the kill came: the next start grants it.
    const std::string receipts = std::string("SELECT value FROM prefs WHERE key = '") +
                                 plat::SandboxStore::kReceiptKey + "'";
    if (sqlite3_prepare_v2(db, receipts.c_str(), -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
        std::istringstream in(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        for (std::string entry; in >> entry;)
            if (const size_t colon = entry.find(':'); colon != std::string::npos)
                s.owed += CoinsOf(entry.substr(colon + 1));
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return s;
}

// The "you win N coins" lines the game logged from `offset` on, in order; `resumed` gets the
// numbers of the rounds it settled that an earlier run had left unsettled.
std::vector<long long> WinsLogged(const fs::path& log, std::streamoff offset,
                                  std::vector<int>* resumed = nullptr) {
    std::ifstream in(log);
    in.seekg(offset);
    std::vector<long long> wins;
    const std::regex win(" you win (-?\\d+) coins$");
    const std::regex settled(" the round left unsettled is settled with (\\d+)$");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, win)) wins.push_back(std::stoll(m[1]));
        if (resumed && std::regex_search(line, m, settled)) resumed->push_back(std::stoi(m[1]));
    }
    return wins;
}

std::string Tail(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string out;
    for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        out += "    " + lines[i] + "\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string binary;
    long kills = 50;
    uint64_t seed = 1;
    bool keep = false;
    long maxMs = 4000;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--keep")
            keep = true;
        else if (i + 1 >= argc)
            break;
        else if (flag == "--binary")
            binary = argv[++i];
        else if (flag == "--kills")
            kills = std::atol(argv[++i]);
        else if (flag == "--seed")
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (flag == "--max-ms")
            maxMs = std::max(100L, std::atol(argv[++i]));
    }
    if (binary.empty()) {
        std::cerr << "usage: kill_harness --binary ROULETTE [--kills N] [--seed S] [--max-ms M] "
                     "[--keep]\n";
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::string pattern = (fs::temp_directory_path() / "roulette-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path dir = pattern;
    const fs::path file = dir / "progress.db", log = dir / "roulette.log";
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, dir.c_str(), IN_MODIFY);

    std::mt19937_64 random(seed);
    long long saved = 5000;           // what the file holds: the defaults' balance at first
    long long owed = 0;               // and the coins of its receipts, granted at the next start
    std::optional<RoundInPlay> open;  // and the round it holds unsettled
    long resumed = 0;
    long failures = 0, afterWrite = 0, rounds = 0, damaged = 0, mismatched = 0, stale = 0;
    const auto begun = Clock::now();
    for (long k = 1; k <= kills && failures < 5; ++k) {
        std::error_code ec;
        const std::streamoff logStart = fs::exists(log) ? fs::file_size(log, ec) : 0;
        Child child = Spawn(binary, dir, random());
        reliability::Player player(random());
        KillPlan plan;
        plan.afterWrite = random() % 2 == 0;
        plan.writes = 1 + static_cast<int>(random() % static_cast<uint64_t>(maxMs / 100));
        plan.deadline =
            Clock::now() + std::chrono::milliseconds(50 + random() % static_cast<uint64_t>(maxMs));
        afterWrite += plan.afterWrite;
        int writesSeen = 0;

        // Balances the file may hold after the kill, oldest first; and spins sent, in order.
        // Balances the file may hold after the kill, in the order the game had them: the start,
        // each balance a dump showed outside a spin, each launch (balance less the stake).
        std::vector<long long> candidates{saved};
        // The round left open is settled at this start, and saved so.
        if (open) candidates.push_back(saved + PayoutOf(*open));
        auto note = [&candidates](long long coins) {
            if (candidates.back() != coins) candidates.push_back(coins);
        };
        struct Spin {
            long long coins, bet;
        };
        std::vector<Spin> spins;
        long long lastShown = saved, lastCost = 0;
        bool first = true;
        Wake wake = Wake::Dump;
        nlohmann::json dump;
        // A moment first: a purchase the last child left unfinished is granted a few frames in.
        if (!Send(child, {"wait 1"})) wake = Wake::Gone;
        while (wake == Wake::Dump) {
            wake = ReadDump(child, watch, plan, writesSeen, dump);
            if (wake != Wake::Dump) break;
            const reliability::Observation seen{
                dump["state"], dump["totalCoins"], dump["actualBet"], {}};
            reliability::Observation full = seen;
            for (const auto& n : dump["shown"]) full.shown.insert(n.get<std::string>());
            if (first) {
                first = false;
                // An open round's stake is back on the table until it is settled, then its
                // payout is in.
                const bool asSaved = open ? seen.coins == saved + owed + open->stake ||
                                                seen.coins == saved + owed + PayoutOf(*open)
                                          : seen.coins == saved + owed;
                if (!asSaved) {
                    std::cerr << "kill " << k << ": the game started with " << seen.coins
                              << ", the file holds " << saved << " and receipts of " << owed
                              << "\n";
                    ++failures;
                    ++mismatched;
                }
            }
            if (seen.state != "ROULETTE" && seen.state != "RESULT") note(seen.coins);
            lastShown = seen.coins;
            if (dump["labels"].contains("itemCost")) {
                std::string digits;
                for (char c : dump["labels"]["itemCost"].get<std::string>())
                    if (c >= '0' && c <= '9') digits += c;
                lastCost = digits.empty() ? 0 : std::stoll(digits);
            }
            bool spin = false;
            const auto lines = player.Next(full, spin);
            if (spin) {
                spins.push_back({seen.coins, seen.bet});
                note(seen.coins - seen.bet);
            }
            if (lines[0] == "tap ResultPopup") ++rounds;
            if (!Send(child, lines)) wake = Wake::Gone;
        }
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        Close(child);
        if (wake == Wake::Gone && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::cerr << "kill " << k << ": the game ended by itself (status " << status << "):\n"
                      << Tail(dir / "child-stderr.txt");
            ++failures;
        }
        // Drain the writes of the dead child before the next one starts.
        char drain[4096];
        while (read(watch, drain, sizeof drain) > 0) {
        }

        std::vector<int> resumedNumbers;
        auto wins = WinsLogged(log, logStart, &resumedNumbers);
        if (open && !resumedNumbers.empty()) {
            ++resumed;
            if (resumedNumbers.size() != 1 || resumedNumbers[0] != open->number || wins.empty() ||
                wins.front() != PayoutOf(*open)) {
                std::cerr << "kill " << k << ": the round left open on " << open->number
                          << " was settled " << resumedNumbers.size() << " times, with "
                          << resumedNumbers[0] << ", paying " << (wins.empty() ? -1 : wins[0])
                          << "\n";
                ++failures;
                ++mismatched;
            }
            // That settlement is not one of this run's spins.
            if (!wins.empty()) wins.erase(wins.begin());
        }
        // A spin settled (and saved) after the last dump.
        if (!spins.empty() && wins.size() == spins.size())
            note(spins.back().coins - spins.back().bet + wins.back());
        // What the save in flight may have added to the last balance shown.
        std::vector<long long> inFlight{lastShown - lastCost};
        for (long long c : {Purchaser::kCoins1, Purchaser::kCoins2, Purchaser::kCoins3,
                            Purchaser::kCoins4, Purchaser::kWelcomeOfferCoins})
            inFlight.push_back(lastShown + c);
        for (int w = 0; w < 3; ++w)
            for (int k = 0; k < rewards::kSectorCount; ++k)
                inFlight.push_back(lastShown + rewards::PrizeOf(w, k).coins);
        const Stored stored = Inspect(file);
        if (!stored.intact) {
            std::cerr << "kill " << k << ": integrity check: " << stored.check << "\n";
            ++failures;
            ++damaged;
            continue;
        }
        const long long now = stored.coins.value_or(5000);
        const auto at = std::find(candidates.rbegin(), candidates.rend(), now);
        const bool inFlightSave =
            std::find(inFlight.begin(), inFlight.end(), now) != inFlight.end();
        if (at == candidates.rend() && !inFlightSave) {
            std::cerr << "kill " << k << ": the file holds " << now
                      << ", a balance the game never saved; last ones:";
            for (size_t i = candidates.size() > 4 ? candidates.size() - 4 : 0;
                 i < candidates.size(); ++i)
                std::cerr << " " << candidates[i];
            std::cerr << "\n";
            ++failures;
            ++mismatched;
        } else if (!inFlightSave && at - candidates.rbegin() > 2) {
            // Older than the save in flight and the one before it: a save point was lost.
            std::cerr << "kill " << k << ": the file holds " << now << ", "
                      << (at - candidates.rbegin()) << " save points old\n";
            ++failures;
            ++stale;
        }
        saved = now;
        owed = stored.owed;
        open = stored.round;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::cout << "kill_harness: " << kills << " kills (" << afterWrite << " right after a write), "
              << rounds << " rounds (" << resumed << " left open and settled at the next start), "
              << damaged << " damaged files, " << mismatched << " balance mismatches, " << stale
              << " lost save points, " << seconds << " s\n";
    if (!keep)
        fs::remove_all(dir);
    else
        std::cout << "kept " << dir << "\n";
    return failures == 0 ? 0 : 1;
}
