// kill_harness: SIGKILL the headless game at any moment and check that nothing saved is lost,
// doubled or made up.
//
//   kill_harness --binary ROULETTE [--kills N] [--seed S] [--max-ms M] [--max-failures F]
//                [--fresh-every K] [--keep]
//
// One data folder (a fresh one every K kills, 100 by default); child after child plays it through
// standard input (a random player: bets, undos, repeats, all-ins, spins, results, the shop's
// purchases and selections, every product of the store, the coin advert, the prize wheels, focus
// loss) and is killed with SIGKILL: a third of the time at a random moment (up to M ms after its
// start, 4000 by default), a third right after its N-th write to progress.db (seen through inotify;
// N up to M / 100), a third aimed at one kind of money move, in turn: killed the moment a dump
// shows the move done, or at the first to third write after the line that makes it.
//
// The ledger is the harness's own model of the save, built from what it did and what the game
// showed and logged (each dump's log lines and analytics, then the rest of the log and the
// analytics file after the kill), never by reading the save with the game's code. Its moves:
// a launch (the stake the dump showed leaves the balance; the round is open), a settlement (its
// number and payout from the log; the statistics), a shop purchase and a selection (the item
// the harness's own cursor points at; a purchase at the cost the shop showed, when its analytics
// event says the shop took it), a store purchase (its receipt at the confirmation, its grant from
// the log: coins, golden spins, a spin owed, the welcome offer's coins and wheel and its end), an
// advert's reward, a prize spin's start (what paid for it, the draw) and its prize, a focus loss.
// After each kill:
//   - the file passes PRAGMA integrity_check;
//   - the file equals the model after every move a dump has shown and perhaps some of the moves
//     after the last dump, in order: balance, statistics (wins, losses, average, highest and
//     last win, last numbers), the three ownership lists and their selection, golden spins
//     held, prize spins started, the spin in play and the spins owed, the store's receipts,
//     the round in play (its stake), both countdown end moments (32 and 64 bits), each exactly;
//   - every dump of the next child shows the model's balance (the stake on the table while a
//     round is in play), so what the file left unfinished lands once: a round in play is
//     settled with the number it was saved with and the payout of its saved bet, a spin in play
//     pays its prize, a receipt is granted.
// The free wheel's timed spin is followed by a focus loss in the next frame, whose analytics
// stamp gives the second the spin began (or the one before); the end moment it saves is learned
// within those two seconds and held exactly from then on. The welcome offer ends a day after
// the first start (every child's clock starts at the same moment) until it is bought.
// After a mismatch the ledger goes on from what the file holds, so each fault counts once; the
// run stops after F failures (5 by default). Exit status 0 when every kill held, else 1.
// Prints the figures at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "monetization/purchaser.h"
#include "player.h"
#include "rewards/lucky_spin.h"
#include "table/layout.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long long kClockStart = 1700000000;
constexpr long long kFreeSpinPeriod = 82800;
constexpr long long kOfferEnd = kClockStart + 86400;
constexpr long long kAdvertCoins = 10000;
constexpr int kGentlemanWheel = 5;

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
        const std::string clock = std::to_string(kClockStart);
        execl(binary.c_str(), binary.c_str(), "--headless", "--seed", seedText.c_str(), "--clock",
              clock.c_str(), "--data-dir", dir.c_str(), "--script", "-",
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
    std::string aim;       // the kind of move aimed at, "" for none
    bool atShown = false;  // aimed: killed when a dump shows the move, else at a write after it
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
        if (!plan.afterWrite && plan.aim.empty()) {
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

std::string Tail(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string out;
    for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        out += "    " + lines[i] + "\n";
    return out;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Adds a word to a list of words separated by one blank.
void Append(std::string& list, const std::string& word) {
    if (!list.empty()) list += ' ';
    list += word;
}

std::optional<long long> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    size_t used = 0;
    try {
        const long long n = std::stoll(text, &used);
        if (used == text.size()) return n;
    } catch (...) {
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- the model

constexpr size_t kItems[3] = {10, 4, 7};  // wheels, turrets, tables
const char* const kOwnershipKeys[3] = {"Roulletes", "Turrets", "Tables"};
const char* const kKindNames[3] = {"wheel", "turret", "table"};

struct Ownership {
    std::vector<bool> owned;
    int selected = 0;
    bool operator==(const Ownership&) const = default;
};

// What the game gives from the first start: item 0 of each kind, and the fourth table, which
// costs nothing.
Ownership FirstOwnership(int kind) {
    Ownership o;
    o.owned.assign(kItems[kind], false);
    o.owned[0] = true;
    if (kind == 2) o.owned[3] = true;
    return o;
}

std::string Text(const Ownership& o) {
    std::string s;
    for (size_t i = 0; i < o.owned.size(); ++i)
        Append(s, static_cast<int>(i) == o.selected ? "2" : o.owned[i] ? "0" : "1");
    return s;
}

// The part of the save the ledger follows.
struct Save {
    long long coins = 5000;
    long long wins = 0, losses = 0, average = 0, highest = 0, last = 0;
    std::deque<int> lastNumbers{5, 6, 2, 7, 15, 0};
    std::array<Ownership, 3> items{FirstOwnership(0), FirstOwnership(1), FirstOwnership(2)};
    long long golden = 0, spins = 0;
    std::string spinInPlay;                 // "kind wheel draw", "" for none
    std::deque<std::string> owed;           // "kind:wheel", oldest first
    std::vector<std::string> receipts;      // products confirmed, not granted
    std::optional<long long> roundStake;    // a round launched, not settled
    int roundNumber = -1;                   // its number, once the file has shown it
    long long roundPayout = -1;             // and what its saved bet wins on it
    long long dailyEnd = 0;                 // the free spin's end moment, 0 when ready
    long long dailyLow = 0, dailyHigh = 0;  // when not yet learned: its bounds
    long long offerEnd = kOfferEnd;
    std::string fault;  // a move that could not have happened as the game did it
};

void CountResult(Save& s, long long win, long long bet) {
    const long long n = s.wins + s.losses;
    if (win >= 1) {
        s.average = (s.average * n + win) / (n + 1);
        s.last = win;
        ++s.wins;
    } else {
        s.average = (s.average * n - bet) / (n + 1);
        s.last = -bet;
        ++s.losses;
    }
    s.highest = std::max(s.highest, win);
}

struct Move {
    std::string kind;  // "launch", "settlement", "shop purchase", ...
    std::function<void(Save&)> apply;
};

// The coins a product grants.
long long CoinsOf(const std::string& product) {
    if (product == Purchaser::kProductIDCoins1) return Purchaser::kCoins1;
    if (product == Purchaser::kProductIDCoins2) return Purchaser::kCoins2;
    if (product == Purchaser::kProductIDCoins3) return Purchaser::kCoins3;
    if (product == Purchaser::kProductIDCoins4) return Purchaser::kCoins4;
    if (product == Purchaser::kProductIDWelcomeOffer) return Purchaser::kWelcomeOfferCoins;
    return 0;
}

// The kind of move a store product's grant is.
std::string GrantKind(const std::string& product) {
    if (product == Purchaser::kProductIDWelcomeOffer) return "welcome offer";
    if (CoinsOf(product) > 0) return "store coins";
    return "store spins";
}

// What the layout pays for a saved bet ("number stake area:value ...") on its number, counted
// from the layout's areas here.
long long PayoutOf(const std::vector<std::string>& words, int number) {
    long long win = 0;
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t colon = words[i].rfind(':');
        if (colon == std::string::npos) return -1;
        const std::string area = words[i].substr(0, colon);
        const auto value = Number(words[i].substr(colon + 1));
        if (!value) return -1;
        for (const auto& a : table::BetAreas())
            if (a.name == area && std::count(a.numbers.begin(), a.numbers.end(), number))
                win += *value * a.multiplier;
    }
    return win;
}

// Turns the game's log lines into moves, in order. The harness tells it, before each line,
// the stakes of the spins it launched (in order), the wheel it last asked to spin and the kind
// of each advert it watched (in order).
class MoveReader {
  public:
    std::vector<long long> launches;
    std::vector<std::string> adverts;  // "coins" or "spin"
    int tappedWheel = -1;

    void Line(const std::string& text, std::vector<Move>& out) {
        static const std::regex win("you win (-?\\d+) coins$"), number("winningNumberIs (\\d+)$"),
            draw("random is (\\d+)$"), sector("final (\\d+)$"),
            grant("ProcessPurchase: PASS\\. Product: '([a-z0-9]+)'$");
        std::smatch m;
        if (text.ends_with("tukal spin???")) {
            const long long stake = launched_ < launches.size() ? launches[launched_] : 0;
            ++launched_;
            out.push_back({"launch", [stake](Save& s) {
                               if (s.roundStake) s.fault = "a launch while a round is in play";
                               s.coins -= stake;
                               s.roundStake = stake;
                           }});
        } else if (text.ends_with("the ball would not settle; the spin is not started")) {
            if (!out.empty() && out.back().kind == "launch") out.pop_back();
        } else if (std::regex_search(text, m, number)) {
            number_ = std::stoi(m[1]);
        } else if (std::regex_search(text, m, win)) {
            const long long coins = std::stoll(m[1]);
            const int n = number_;
            out.push_back({"settlement", [coins, n](Save& s) {
                               if (!s.roundStake) {
                                   s.fault = "a settlement without a launch";
                                   return;
                               }
                               if (s.roundNumber >= 0 && s.roundNumber != n)
                                   s.fault = "the round saved on " + std::to_string(s.roundNumber) +
                                             " is settled with " + std::to_string(n);
                               if (s.roundPayout >= 0 && s.roundPayout != coins)
                                   s.fault = "the round's saved bet wins " +
                                             std::to_string(s.roundPayout) + ", it paid " +
                                             std::to_string(coins);
                               s.coins += coins;
                               CountResult(s, coins, *s.roundStake);
                               s.lastNumbers.push_front(n);
                               s.lastNumbers.pop_back();
                               s.roundStake.reset();
                               s.roundNumber = -1;
                               s.roundPayout = -1;
                           }});
        } else if (std::regex_search(text, m, draw)) {
            const int r = std::stoi(m[1]);
            const int tapped = tappedWheel;
            auto timed = timedBounds;
            out.push_back({"prize spin start", [r, tapped, timed](Save& s) {
                               std::string kind;
                               int wheel = 0;
                               if (!s.owed.empty()) {
                                   const std::string spin = s.owed.front();
                                   s.owed.pop_front();
                                   kind = spin.substr(0, spin.find(':'));
                                   wheel = std::stoi(spin.substr(spin.find(':') + 1));
                               } else if (tapped == 2) {
                                   kind = "golden", wheel = 2;
                                   if (--s.golden < 0) s.fault = "a golden spin not held";
                               } else if (tapped == 0) {
                                   kind = "timed", wheel = 0;
                                   if (s.dailyEnd != 0) s.fault = "a timed spin not ready";
                                   s.dailyEnd = -1;  // learned from the file
                                   s.dailyLow = timed->first;
                                   s.dailyHigh = timed->second;
                               } else {
                                   s.fault = "a prize spin nothing paid for";
                               }
                               if (!s.spinInPlay.empty()) s.fault = "a spin over a spin in play";
                               s.spinInPlay =
                                   kind + " " + std::to_string(wheel) + " " + std::to_string(r);
                               ++s.spins;
                           }});
            tappedWheel = -1;
        } else if (std::regex_search(text, m, sector)) {
            const int k = std::stoi(m[1]);
            out.push_back({"prize", [k](Save& s) {
                               const auto words = Words(s.spinInPlay);
                               if (words.size() != 3) {
                                   s.fault = "a prize without a spin in play";
                                   return;
                               }
                               s.coins += rewards::PrizeOf(std::stoi(words[1]), k).coins;
                               s.spinInPlay.clear();
                           }});
        } else if (std::regex_search(text, m, grant)) {
            const std::string product = m[1];
            out.push_back({GrantKind(product), [product](Save& s) {
                               auto r = std::find(s.receipts.begin(), s.receipts.end(), product);
                               if (r == s.receipts.end())
                                   s.fault = "a grant of " + product + " without its receipt";
                               else
                                   s.receipts.erase(r);
                               s.coins += CoinsOf(product);
                               if (product == Purchaser::kProductID5GoldenSpins)
                                   s.golden += Purchaser::kGoldenSpinsPack;
                               if (product == Purchaser::kProductIDLuckySpin)
                                   s.owed.push_back("bought:0");
                               if (product == Purchaser::kProductIDLuckySilverSpin)
                                   s.owed.push_back("bought:1");
                               if (product == Purchaser::kProductIDLuckyGoldenSpin)
                                   s.owed.push_back("bought:2");
                               if (product == Purchaser::kProductIDWelcomeOffer) {
                                   s.items[0].owned[kGentlemanWheel] = true;
                                   s.offerEnd = 0;
                               }
                           }});
        } else if (text.ends_with("The ad was successfully shown.")) {
            const std::string kind = watched_ < adverts.size() ? adverts[watched_] : "";
            ++watched_;
            if (kind == "coins")
                out.push_back({"advert coins", [](Save& s) { s.coins += kAdvertCoins; }});
            else
                out.push_back({"advert spin", [](Save& s) { s.owed.push_back("advert:0"); }});
        }
    }

    // The free wheel's timed spin began within these clock seconds (filled after the kill).
    std::shared_ptr<std::pair<long long, long long>> timedBounds =
        std::make_shared<std::pair<long long, long long>>(kClockStart, kClockStart + 3600);

  private:
    size_t launched_ = 0, watched_ = 0;
    int number_ = -1;
};

// ---------------------------------------------------------------- the file

struct Stored {
    bool intact = false;
    std::string check;
    std::map<std::string, std::string> rows;
};

Stored Inspect(const fs::path& file) {
    Stored s;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW) {
            const auto* v = sqlite3_column_text(q, 1);
            s.rows[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] =
                v ? reinterpret_cast<const char*>(v) : "";
        }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return s;
}

// An ownership list as the harness reads it: "2" owned and selected, "0" owned, anything else
// not owned; an item past the list's end is owned only when it costs nothing from the start.
Ownership ReadOwnership(int kind, const std::string& text) {
    Ownership o = FirstOwnership(kind);
    o.selected = -1;
    const auto tokens = Words(text);
    for (size_t i = 0; i < tokens.size() && i < o.owned.size(); ++i) {
        o.owned[i] = tokens[i] == "0" || tokens[i] == "2";
        if (tokens[i] == "2" && o.selected < 0) o.selected = static_cast<int>(i);
    }
    if (o.selected < 0) o.selected = 0;
    o.owned[0] = true;
    return o;
}

// The fields of the file that differ from the model, "" when none. `learn` gets the model's
// unknowns (a round's number and payout, the timed spin's end) as the file holds them.
std::string Differs(const Stored& file, const Save& model, Save* learn = nullptr) {
    std::ostringstream out;
    auto row = [&](const std::string& key, const std::string& fallback) {
        auto it = file.rows.find(key);
        return it == file.rows.end() ? fallback : it->second;
    };
    auto field = [&](const std::string& name, const std::string& got, const std::string& want) {
        if (got != want) out << "; " << name << " '" << got << "' (ledger '" << want << "')";
    };
    auto num = [](long long n) { return std::to_string(n); };
    field("TotalCoins", row("TotalCoins", "5000"), num(model.coins));
    field("winCOunt", row("winCOunt", "0"), num(model.wins));
    field("loseCount", row("loseCount", "0"), num(model.losses));
    field("averageWin", row("averageWin", "0"), num(model.average));
    field("highestWin", row("highestWin", "0"), num(model.highest));
    field("lastWin", row("lastWin", "0"), num(model.last));
    std::string numbers;
    for (int n : model.lastNumbers) Append(numbers, num(n));
    field("LastNumbers", row("LastNumbers", "5 6 2 7 15 0"), numbers);
    for (int k = 0; k < 3; ++k)
        if (ReadOwnership(k, row(kOwnershipKeys[k], "2")) != model.items[k])
            field(kOwnershipKeys[k], row(kOwnershipKeys[k], "2"), Text(model.items[k]));
    field("FreeGoldenSpins", row("FreeGoldenSpins", "0"), num(model.golden));
    field("NumberOfSpins", row("NumberOfSpins", "0"), num(model.spins));
    {
        // The start angle is the wheel's, not the ledger's: kind, wheel and draw are compared.
        auto words = Words(row(rewards::kSpinInPlayKey, ""));
        if (words.size() == 4) words.pop_back();
        std::string spin;
        for (const auto& w : words) Append(spin, w);
        field("SpinInPlay", spin, model.spinInPlay);
    }
    std::string owed;
    for (const auto& o : model.owed) Append(owed, o);
    field("OwedSpins", row(rewards::kOwedSpinsKey, ""), owed);
    {
        std::string receipts, want;
        for (const auto& entry : Words(row("SandboxReceipts", "")))
            Append(receipts, entry.substr(entry.find(':') + 1));
        for (const auto& p : model.receipts) Append(want, p);
        field("SandboxReceipts", receipts, want);
    }
    {
        const auto words = Words(row("RoundInPlay", ""));
        if (!model.roundStake) {
            if (!words.empty()) field("RoundInPlay", row("RoundInPlay", ""), "");
        } else if (words.size() < 2) {
            field("RoundInPlay", row("RoundInPlay", ""), "stake " + num(*model.roundStake));
        } else {
            field("RoundInPlay stake", words[1], num(*model.roundStake));
            const auto n = Number(words[0]);
            if (!n || *n < 0 || *n > 36)
                field("RoundInPlay number", words[0], "0 to 36");
            else if (model.roundNumber >= 0)
                field("RoundInPlay number", words[0], num(model.roundNumber));
            else if (learn) {
                learn->roundNumber = static_cast<int>(*n);
                learn->roundPayout = PayoutOf(words, learn->roundNumber);
            }
        }
    }
    // Both end moments in both forms (32-bit key and 64-bit text), as the model has them.
    const long long offerDefault = Number(row("winCOunt", "0")).value_or(0) > 0 ? 0 : kOfferEnd;
    for (const auto& [key, moment, fallback] :
         {std::tuple{"DailyTimer", model.dailyEnd, 0LL},
          std::tuple{"DailyTimerMoment", model.dailyEnd, 0LL},
          std::tuple{"WelcomeOfferCountDown", model.offerEnd, offerDefault},
          std::tuple{"WelcomeOfferMoment", model.offerEnd, offerDefault}}) {
        const std::string got = row(key, num(fallback));
        if (moment >= 0) {
            field(key, got, num(moment));
            continue;
        }
        const auto n = Number(got);
        const long long low = model.dailyLow + kFreeSpinPeriod,
                        high = model.dailyHigh + kFreeSpinPeriod;
        if (!n || *n < low || *n > high)
            field(key, got, num(low) + " to " + num(high));
        else if (learn)
            learn->dailyEnd = *n;
    }
    return out.str();
}

// The model as the file has it, to go on from after a mismatch (so one fault is counted once,
// not at every kill after it).
Save FromFile(const Stored& file) {
    auto row = [&](const std::string& key, const std::string& fallback) {
        auto it = file.rows.find(key);
        return it == file.rows.end() ? fallback : it->second;
    };
    auto num = [&](const std::string& key, long long fallback) {
        return Number(row(key, std::to_string(fallback))).value_or(fallback);
    };
    Save s;
    s.coins = num("TotalCoins", 5000);
    s.wins = num("winCOunt", 0);
    s.losses = num("loseCount", 0);
    s.average = num("averageWin", 0);
    s.highest = num("highestWin", 0);
    s.last = num("lastWin", 0);
    s.lastNumbers.clear();
    for (const auto& w : Words(row("LastNumbers", "5 6 2 7 15 0")))
        s.lastNumbers.push_back(static_cast<int>(Number(w).value_or(0)));
    s.lastNumbers.resize(6);
    for (int k = 0; k < 3; ++k) s.items[k] = ReadOwnership(k, row(kOwnershipKeys[k], "2"));
    s.golden = num("FreeGoldenSpins", 0);
    s.spins = num("NumberOfSpins", 0);
    auto spin = Words(row(rewards::kSpinInPlayKey, ""));
    if (spin.size() == 4) s.spinInPlay = spin[0] + " " + spin[1] + " " + spin[2];
    for (const auto& o : Words(row(rewards::kOwedSpinsKey, ""))) s.owed.push_back(o);
    for (const auto& r : Words(row("SandboxReceipts", "")))
        s.receipts.push_back(r.substr(r.find(':') + 1));
    const auto round = Words(row("RoundInPlay", ""));
    if (round.size() >= 2) {
        s.roundStake = Number(round[1]).value_or(0);
        s.roundNumber = static_cast<int>(Number(round[0]).value_or(-1));
        s.roundPayout = PayoutOf(round, s.roundNumber);
    }
    s.dailyEnd = num("DailyTimerMoment", 0);
    s.offerEnd = num("WelcomeOfferMoment", s.wins > 0 ? 0 : kOfferEnd);
    return s;
}

// ---------------------------------------------------------------- the shop's cursor

// Where the shop stands, followed from the lines the harness sends: the shop opens on the
// wheels at the selected one, a tab looks at its selected item, the arrows step and wrap.
struct ShopCursor {
    int kind = 0;
    std::array<int, 3> looked{0, 0, 0};
    void Line(const std::string& line, const Save& s) {
        if (line == "tap ToCasino" || line == "tap ToWheel") Enter(0, s);
        if (line == "tap ToTurret") Enter(1, s);
        if (line == "tap ToTable") Enter(2, s);
        const int n = static_cast<int>(kItems[kind]);
        if (line == "tap NextItemCasino") looked[kind] = (looked[kind] + 1) % n;
        if (line == "tap PreviousItemCasino") looked[kind] = (looked[kind] + n - 1) % n;
    }
    void Enter(int k, const Save& s) {
        kind = k;
        looked[k] = s.items[k].selected;
    }
};

long long Digits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? 0 : std::stoll(digits);
}

// The kinds of move a third of the kills aim at, in turn.
// (And the welcome offer, until it is bought.)
const char* const kAims[] = {"launch",           "settlement",  "shop purchase", "shop selection",
                             "store coins",      "store spins", "advert coins",  "advert spin",
                             "prize spin start", "prize",       "focus loss",    "store receipt"};
constexpr size_t kAimCount = sizeof kAims / sizeof kAims[0];

// Lines of the game's log file from `from` on, without their time stamps.
std::vector<std::string> LogLines(const fs::path& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        lines.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    std::string binary;
    long kills = 50;
    uint64_t seed = 1;
    bool keep = false;
    long maxMs = 4000, maxFailures = 5, freshEvery = 100;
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
        else if (flag == "--fresh-every")
            freshEvery = std::max(1L, std::atol(argv[++i]));
        else if (flag == "--max-failures")
            maxFailures = std::atol(argv[++i]);
        else if (flag == "--max-ms")
            maxMs = std::max(100L, std::atol(argv[++i]));
    }
    if (binary.empty()) {
        std::cerr << "usage: kill_harness --binary ROULETTE [--kills N] [--seed S] [--max-ms M] "
                     "[--max-failures F] [--fresh-every K] [--keep]\n";
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    std::string pattern = (fs::temp_directory_path() / "roulette-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    const fs::path dir = pattern;
    const fs::path file = dir / "progress.db", log = dir / "roulette.log",
                   events = dir / "analytics.jsonl";
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, dir.c_str(), IN_MODIFY);

    std::mt19937_64 random(seed);
    Save model;  // what the file holds, by the ledger
    long failures = 0, afterWrite = 0, rounds = 0, damaged = 0, mismatched = 0, made = 0;
    long movesChecked = 0, inFlight = 0, aimed = 0, aimedAt = 0, resumedRounds = 0,
         resumedSpins = 0, resumedReceipts = 0;
    std::map<std::string, long> kinds, aimedHit;  // moves by kind; aimed kills that hit
    const auto begun = Clock::now();
    auto fail = [&](long k, const std::string& what) {
        std::cerr << "kill " << k << ": " << what << "\n";
        ++failures;
    };
    long badKills = 0, failuresBefore = 0, folders = 1;  // kills after which anything did not hold
    for (long k = 1; k <= kills && failures < maxFailures; ++k) {
        ++made;
        badKills += failures > failuresBefore;
        failuresBefore = failures;
        // A fresh data folder now and then: what is sold once (the welcome offer, each shop
        // item, the first timed spin) is sold again.
        if (k > 1 && (k - 1) % freshEvery == 0) {
            for (const auto& f : fs::directory_iterator(dir)) fs::remove_all(f.path());
            model = Save();
            ++folders;
        }
        // Each child's log and analytics on their own: the game appends to them and rotates
        // them at its size; the harness reads one child's at a time.
        for (const auto& f : fs::directory_iterator(dir)) {
            const std::string name = f.path().filename().string();
            if (name.starts_with("roulette.log") || name.starts_with("analytics.jsonl"))
                fs::remove(f.path());
        }
        Child child = Spawn(binary, dir, random());
        reliability::Player player(random());
        player.set_every_move(true);
        KillPlan plan;
        if (random() % 3 == 0) {
            // The welcome offer is sold once: the aimed kills go for it until it is bought.
            plan.aim = model.offerEnd != 0 ? "welcome offer" : kAims[aimed++ % kAimCount];
            player.set_buys_offer(plan.aim == "welcome offer");
            plan.atShown = random() % 2 == 0;
            player.set_errands(8.0);
            player.set_watch_rounds(plan.aim == "settlement" || plan.aim == "launch");
            ++aimedAt;
        } else {
            plan.afterWrite = random() % 2 == 0;
        }
        plan.writes = 1 + static_cast<int>(random() % static_cast<uint64_t>(maxMs / 100));
        plan.deadline =
            Clock::now() + std::chrono::milliseconds(50 + random() % static_cast<uint64_t>(maxMs));
        afterWrite += plan.afterWrite;
        int writesSeen = 0;

        const Save base = model;
        MoveReader reader;
        ShopCursor cursor;
        std::vector<Move> moves;
        size_t confirmed = 0, logLinesSeen = 0;
        long pausedSeen = 0, pausedBeforeTimed = -1;
        long long lastCost = 0;
        std::string lastProduct, lastAdvert;
        std::vector<Move> sentMoves;  // moves the last lines sent make, before the game shows them
        bool spinSent = false;
        Save live = base;  // the model after the confirmed moves
        Wake wake = Wake::Dump;
        nlohmann::json dump;
        // A moment first: what the last child left unfinished (a receipt, a round, a prize spin)
        // lands.
        if (!Send(child, {"wait 1"})) wake = Wake::Gone;
        while (wake == Wake::Dump) {
            wake = ReadDump(child, watch, plan, writesSeen, dump);
            if (wake != Wake::Dump) break;
            sentMoves.clear();
            for (const auto& line : dump["log"]) {
                const std::string text = line.get<std::string>();
                ++logLinesSeen;
                const std::string confirm = "sandbox store: confirm the purchase of '";
                if (text.starts_with(confirm))
                    lastProduct = text.substr(confirm.size(),
                                              text.find('\'', confirm.size()) - confirm.size());
                reader.Line(text, moves);
            }
            // A spin the game did not take (no stake, or not at the table) is no launch.
            if (spinSent && dump["state"] == "TABLE")
                for (size_t i = moves.size(); i-- > confirmed;)
                    if (moves[i].kind == "launch") moves.erase(moves.begin() + i);
            spinSent = false;
            // A purchase the shop took sends its event; one it refused (too few coins) none.
            long bought = 0;
            for (const auto& e : dump["analytics"]) {
                if (e["name"] == "SessionPaused") ++pausedSeen;
                if (e["name"] == "ItemBought") ++bought;
            }
            for (size_t i = moves.size(); i-- > confirmed;)
                if (moves[i].kind == "shop purchase" && bought-- <= 0)
                    moves.erase(moves.begin() + static_cast<long>(i));
            if (bought > 0) {
                fail(k, "the shop sold an item no tap bought");
                ++mismatched;
            }
            bool hit = false;
            for (; confirmed < moves.size(); ++confirmed) {
                if (moves[confirmed].kind == plan.aim) hit = true;
                ++kinds[moves[confirmed].kind];
                moves[confirmed].apply(live);
                if (!live.fault.empty()) {
                    fail(k, "the game did what no move allows: " + live.fault + " (" +
                                moves[confirmed].kind + ")");
                    ++mismatched;
                    live.fault.clear();
                }
            }
            const long long shown = dump["totalCoins"].get<long long>();
            const long long want = live.coins + live.roundStake.value_or(0);
            if (shown != want) {
                fail(k, "the game shows " + std::to_string(shown) + ", the ledger " +
                            std::to_string(want) + " (in state " +
                            dump["state"].get<std::string>() +
                            (moves.empty() ? "" : ", after " + moves.back().kind) + ")");
                ++mismatched;
                break;
            }
            if (hit && plan.atShown) {
                ++aimedHit[plan.aim];
                break;  // killed at once, the move just shown
            }
            if (!plan.aim.empty() && Clock::now() > plan.deadline + std::chrono::seconds(5))
                break;  // the move did not come: killed all the same
            if (dump["labels"].contains("itemCost"))
                lastCost = Digits(dump["labels"]["itemCost"].get<std::string>());
            reliability::Observation seen{dump["state"], shown, dump["actualBet"], {}};
            for (const auto& n : dump["shown"]) seen.shown.insert(n.get<std::string>());
            player.set_free_spin_ready(live.dailyEnd == 0);
            bool spin = false;
            const auto lines = player.Next(seen, spin);
            if (spin) {
                reader.launches.push_back(seen.bet);
                spinSent = true;
            }
            std::string makes;  // the kind of move these lines make, for an aimed kill
            for (const auto& line : lines) {
                cursor.Line(line, live);
                if (line.starts_with("tap LuckySpin(")) {
                    reader.tappedWheel = line[14] - '0';
                    if (reader.tappedWheel == 0 && live.dailyEnd == 0)
                        pausedBeforeTimed = pausedSeen;
                    if (reader.tappedWheel == 0 && live.dailyEnd != 0) lastAdvert = "spin";
                }
                if (line == "tap ShowRewardedAd(1)") lastAdvert = "coins";
                if (line == "ad finished") {
                    reader.adverts.push_back(lastAdvert);
                    makes = "advert " + lastAdvert;
                }
                if (line == "tap Spin") makes = "launch";
                if (line == "tap buyButton") {
                    makes = "shop purchase";
                    const int kind = cursor.kind, item = cursor.looked[cursor.kind];
                    const long long cost = lastCost;
                    sentMoves.push_back({"shop purchase", [kind, item, cost](Save& s) {
                                             if (s.items[kind].owned[item])
                                                 s.fault = "a purchase of an item owned";
                                             s.coins -= cost;
                                             s.items[kind].owned[item] = true;
                                             s.items[kind].selected = item;
                                         }});
                }
                if (line == "store confirm") {
                    makes = "store receipt";
                    const std::string product = lastProduct;
                    sentMoves.push_back(
                        {"store receipt", [product](Save& s) { s.receipts.push_back(product); }});
                }
                if (line == "tap selectButton") {
                    makes = "shop selection";
                    const int kind = cursor.kind, item = cursor.looked[cursor.kind];
                    sentMoves.push_back({"shop selection", [kind, item](Save& s) {
                                             if (!s.items[kind].owned[item])
                                                 s.fault = "a selection of an item not owned";
                                             s.items[kind].selected = item;
                                         }});
                }
                if (line == "focus lost") {
                    makes = "focus loss";
                    sentMoves.push_back({"focus loss", [](Save&) {}});
                }
            }
            if (lines[0] == "tap ResultPopup") ++rounds;
            for (auto& m : sentMoves) moves.push_back(m);
            if (!plan.aim.empty() && !plan.atShown && !plan.afterWrite &&
                (makes == plan.aim ||
                 (makes == "store receipt" && GrantKind(lastProduct) == plan.aim) ||
                 (plan.aim == "settlement" && dump["state"] == "ROULETTE") ||
                 (plan.aim == "prize" && dump["state"] == "LUCKY_SPIN") ||
                 (plan.aim == "prize spin start" && dump["state"] == "LUCKY_SPIN"))) {
                plan.afterWrite = true;
                plan.writes = writesSeen + 1 + static_cast<int>(random() % 3);
                ++aimedHit[plan.aim];
            }
            if (!Send(child, lines)) wake = Wake::Gone;
        }
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        Close(child);
        if (wake == Wake::Gone && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            fail(k, "the game ended by itself (status " + std::to_string(status) + "):\n" +
                        Tail(dir / "child-stderr.txt"));
        // Drain the writes of the dead child before the next one starts.
        char drain[4096];
        while (read(watch, drain, sizeof drain) > 0) {
        }

        // The moves after the last dump: the lines sent (their own moves first), then the rest
        // of the log. The analytics file stamps the focus loss that followed a timed spin.
        {
            const auto lines = LogLines(log);
            for (size_t i = logLinesSeen; i < lines.size(); ++i) reader.Line(lines[i], moves);
            std::ifstream ev(events);
            long paused = 0;
            for (std::string line; std::getline(ev, line);) {
                const auto e = nlohmann::json::parse(line, nullptr, false);
                if (e.is_discarded()) continue;
                if (e["name"] == "SessionPaused" && ++paused == pausedBeforeTimed + 1 &&
                    pausedBeforeTimed >= 0) {
                    const long long t = e["time"].get<long long>();
                    *reader.timedBounds = {t - 1, t};
                }
            }
        }
        if (live.dailyEnd < 0) {
            live.dailyLow = reader.timedBounds->first;
            live.dailyHigh = reader.timedBounds->second;
        }
        const Stored stored = Inspect(file);
        if (!stored.intact) {
            fail(k, "integrity check: " + stored.check);
            ++damaged;
            model = FromFile(stored);
            continue;
        }
        // The file is the model after the confirmed moves and perhaps some of the later ones.
        Save candidate = live;
        size_t at = confirmed;
        std::string differs = Differs(stored, candidate);
        while (!differs.empty() && at < moves.size()) {
            moves[at].apply(candidate);
            candidate.fault.clear();
            ++at;
            if (Differs(stored, candidate).empty()) differs.clear();
        }
        movesChecked += static_cast<long>(moves.size());
        if (!differs.empty()) {
            std::string last;
            for (size_t i = confirmed > 3 ? confirmed - 3 : 0; i < moves.size(); ++i)
                last += (i == confirmed ? " |" : "") + std::string(" ") + moves[i].kind;
            fail(k, "the file holds" + differs.substr(1) + "; moves" + last);
            ++mismatched;
            // Go on from what the file holds.
            model = FromFile(stored);
            continue;
        }
        inFlight += static_cast<long>(at - confirmed);
        for (size_t i = confirmed; i < at; ++i) ++kinds[moves[i].kind];
        Save learned = candidate;
        Differs(stored, candidate, &learned);
        model = learned;
        resumedRounds += model.roundStake.has_value();
        resumedSpins += !model.spinInPlay.empty();
        resumedReceipts += static_cast<long>(model.receipts.size());
    }
    badKills += failures > failuresBefore;
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::cout << "kill_harness: " << made << " kills on " << folders << " data folders ("
              << afterWrite << " right after a write, " << aimedAt
              << " aimed at a kind of move, hit:";
    for (const auto& [kind, n] : aimedHit) std::cout << " " << kind << " " << n << ",";
    std::cout << "), " << rounds << " rounds, " << movesChecked << " moves (";
    for (const auto& [kind, n] : kinds) std::cout << kind << " " << n << ", ";
    std::cout << inFlight
              << " saved after the last dump); left for the next start: " << resumedRounds
              << " rounds, " << resumedSpins << " prize spins, " << resumedReceipts << " receipts; "
              << damaged << " damaged files, " << mismatched << " ledger mismatches (after "
              << badKills << " kills), " << seconds << " s\n";
    if (!keep)
        fs::remove_all(dir);
    else
        std::cout << "kept " << dir << "\n";
    return failures == 0 ? 0 : 1;
}
