// kill_harness: SIGKILL the headless game at any moment and check that no coin is lost.
//
//   kill_harness --binary ROULETTE [--kills N] [--seed S] [--max-ms M] [--keep]
//
// One data folder; child after child plays it through standard input (a random player: bets,
// undos, repeats, all-ins, spins, results, the shop, the prize wheels, the store) and is killed
// with SIGKILL, half of the time at a random moment (up to M ms after its start, 4000 by
// default), half of the time right after its N-th write to progress.db or its log (seen through
// inotify; N up to M / 100).
//
// The ledger is the harness's own model of the save, built from what the game did (its log:
// each launch with the stake the harness saw, each settlement and its number, each prize spin's
// start and sector, each store grant; each shop purchase from the analytics), never from what
// the game saved. After each kill:
//   - the file passes PRAGMA integrity_check;
//   - the file equals the model after every move a dump has confirmed and perhaps some of the
//     moves after it, in order (the save in flight): balance, statistics (wins, losses, last
//     numbers), ownership (items owned), prize spins started and golden spins held, each
//     exactly; the countdown moments within the session's clock;
//   - the next child starts from it: every dump's balance equals the model's (with the stake
//     on the table while a round is in play), so a receipt or a prize spin left in the file is
//     paid once, and a round's stake spent without its settlement is counted (an interrupted
//     round).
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
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "monetization/purchaser.h"
#include "platform/store/sandbox_store.h"
#include "player.h"
#include "rewards/countdowns.h"
#include "rewards/lucky_spin.h"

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
    // A kind of move ("settlement", "prize", "store", "shop", "launch") the kill comes right
    // after, the moment a dump shows it; "" for the other plans.
    std::string aim;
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

struct Stored {
    bool intact = false;
    std::string check;
    std::optional<long long> coins;  // nullopt: no TotalCoins row
    long long owed = 0;              // coins of the store's receipts not granted yet
};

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

std::string Tail(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string out;
    for (size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        out += "    " + lines[i] + "\n";
    return out;
}

// The part of the save the ledger follows.
struct Save {
    long long coins = 5000;
    int wins = 0, losses = 0;
    std::string lastNumbers = "5 6 2 7 15 0";
    int owned = 4;  // items owned, over the three kinds (item 0 of each, and the fourth table)
    int spins = 0;  // prize spins started
    int golden = 0;
    int goldenUnsure = 0;    // spins on a wheel the log does not name: each may have used one
    std::string spinInPlay;  // "" when none
    std::string owedSpins;   // spins bought or earned, not yet turned
    long long dailyTimer = 0, offerTimer = 0;
};

// Items owned by an ownership list; `free` is an item whose cost is 0 from the start (owned
// whatever its token says), -1 for none.
int OwnedIn(const std::string& list, int free = -1) {
    std::istringstream in(list);
    int n = 0, i = 0;
    bool freeCounted = free < 0;
    for (std::string t; in >> t; ++i) {
        const bool owned = t == "0" || t == "2";
        n += owned;
        if (i == free) freeCounted = true, n += !owned;
    }
    return n + !freeCounted;
}

// Every prefs row of the file, as text.
std::map<std::string, std::string> Rows(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &q, nullptr) == SQLITE_OK)
            while (sqlite3_step(q) == SQLITE_ROW) {
                const auto* v = sqlite3_column_text(q, 1);
                rows[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] =
                    v ? reinterpret_cast<const char*>(v) : "";
            }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return rows;
}

Save ReadSave(const fs::path& file) {
    const auto rows = Rows(file);
    auto text = [&](const char* key, const char* fallback) {
        auto it = rows.find(key);
        return it == rows.end() ? std::string(fallback) : it->second;
    };
    auto number = [&](const char* key) { return std::stoll(text(key, "0")); };
    Save s;
    s.coins = std::stoll(text("TotalCoins", "5000"));
    s.wins = static_cast<int>(number("winCOunt"));
    s.losses = static_cast<int>(number("loseCount"));
    s.lastNumbers = text("LastNumbers", "5 6 2 7 15 0");
    s.owned = OwnedIn(text("Roulletes", "2")) + OwnedIn(text("Turrets", "2")) +
              OwnedIn(text("Tables", "2"), 3);
    s.spins = static_cast<int>(number("NumberOfSpins"));
    s.golden = static_cast<int>(number("FreeGoldenSpins"));
    s.spinInPlay = text(rewards::kSpinInPlayKey, "");
    s.owedSpins = text(rewards::kOwedSpinsKey, "");
    s.dailyTimer = number(rewards::kDailyTimerKey);
    s.offerTimer = number(rewards::kWelcomeOfferCountDownKey);
    return s;
}

// One money move of the game, as the ledger applies it to its model.
struct Move {
    std::string what;
    long long coins = 0;
    int wins = 0, losses = 0;
    int number = -1;  // a winning number entering the last numbers
    int owned = 0, spins = 0, golden = 0, goldenUnsure = 0;
    bool stake = false, settle = false;
    // A prize of a sector on a wheel the log does not name: its prize on each wheel (the first
    // is taken until the shown balance or the file picks one).
    std::vector<long long> prizes;
};

void Apply(Save& s, const Move& m) {
    s.coins += m.coins;
    s.wins += m.wins;
    s.losses += m.losses;
    if (m.number >= 0) {
        std::istringstream in(s.lastNumbers);
        std::vector<std::string> n{std::to_string(m.number)};
        for (std::string t; in >> t && n.size() < 6;) n.push_back(t);
        s.lastNumbers.clear();
        for (const auto& t : n) s.lastNumbers += (s.lastNumbers.empty() ? "" : " ") + t;
    }
    s.owned += m.owned;
    s.spins += m.spins;
    s.golden += m.golden;
    s.goldenUnsure += m.goldenUnsure;
}

// The model after `m` in each way it may have gone (a prize of an unnamed wheel: three).
std::vector<Save> Branches(const Save& s, const Move& m) {
    std::vector<Save> out;
    if (m.prizes.empty()) {
        out.push_back(s);
        Apply(out.back(), m);
        return out;
    }
    for (long long coins : m.prizes) {
        Move one = m;
        one.coins = coins;
        out.push_back(s);
        Apply(out.back(), one);
    }
    return out;
}

// The fields that differ, "" when none.
std::string Differs(const Save& file, const Save& model) {
    std::ostringstream out;
    auto field = [&](const char* name, const auto& a, const auto& b) {
        if (a != b) out << " " << name << " " << a << " (ledger " << b << ")";
    };
    field("balance", file.coins, model.coins);
    field("wins", file.wins, model.wins);
    field("losses", file.losses, model.losses);
    field("last numbers", file.lastNumbers, model.lastNumbers);
    field("owned items", file.owned, model.owned);
    field("prize spins", file.spins, model.spins);
    if (file.golden > model.golden || file.golden < model.golden - model.goldenUnsure)
        out << " golden spins " << file.golden << " (ledger " << model.golden - model.goldenUnsure
            << " to " << model.golden << ")";
    return out.str();
}

// Reads the moves of a session's log lines in order. `launches` are the stakes of the spins
// the harness sent, in order; `wheel` the prize wheel of a spin started in the session (the
// one landed at the start comes from the file's spin in play).
class MoveReader {
  public:
    MoveReader(const Save& start) : golden_(start.golden) {
        std::istringstream in(start.spinInPlay);
        std::string kind;
        if (in >> kind >> landingWheel_) landing_ = true;
        if (auto owed = rewards::ParseOwedSpins(start.owedSpins))
            for (const auto& spin : *owed) owed_.push_back(spin.wheel);
    }
    void Line(const std::string& text, const std::vector<long long>& launches, int wheel,
              std::vector<Move>& out) {
        static const std::regex win("you win (-?\\d+) coins$"), number("winningNumberIs (\\d+)$"),
            start("random is (\\d+)$"), sector("final (\\d+)$"),
            grant("ProcessPurchase: PASS\\. Product: '([a-z0-9]+)'$");
        std::smatch m;
        if (text.ends_with("tukal spin???")) {
            Move mv;
            mv.what = "launch";
            mv.coins = -(launched_ < launches.size() ? launches[launched_] : 0);
            ++launched_;
            mv.stake = true;
            out.push_back(mv);
        } else if (std::regex_search(text, m, number)) {
            number_ = std::stoi(m[1]);
        } else if (std::regex_search(text, m, win)) {
            Move mv;
            mv.what = "settlement";
            mv.coins = std::stoll(m[1]);
            (mv.coins > 0 ? mv.wins : mv.losses) = 1;
            mv.number = number_;
            mv.settle = true;
            out.push_back(mv);
        } else if (std::regex_search(text, m, start)) {
            Move mv;
            mv.what = "prize spin start";
            mv.spins = 1;
            // A spin bought (and owed until it turns) turns first, on the wheel it was bought
            // for; otherwise the player's, a golden one paid by a held golden spin.
            if (!owed_.empty()) {
                spinWheel_ = owed_.front();
                owed_.pop_front();
            } else {
                // The free wheel's timed or advert spin, or a held golden one: the player's
                // choice, which the screen may not have taken.
                spinWheel_ = -1;
                (void)wheel;
                mv.goldenUnsure = golden_ > 0;
            }
            golden_ += mv.golden;
            landing_ = false;
            out.push_back(mv);
        } else if (std::regex_search(text, m, sector)) {
            Move mv;
            mv.what = "prize";
            const int w = landing_ ? landingWheel_ : spinWheel_;
            landing_ = false;
            const int k = std::stoi(m[1]);
            if (w >= 0) {
                mv.coins = rewards::PrizeOf(w, k).coins;
            } else {
                for (int wheelNo = 0; wheelNo < 3; ++wheelNo)
                    mv.prizes.push_back(rewards::PrizeOf(wheelNo, k).coins);
                mv.coins = mv.prizes[0];
            }
            out.push_back(mv);
        } else if (std::regex_search(text, m, grant)) {
            Move mv;
            mv.what = "store grant " + m[1].str();
            mv.coins = CoinsOf(m[1]);
            if (m[1] == Purchaser::kProductID5GoldenSpins) mv.golden = 5;
            golden_ += mv.golden;
            if (m[1] == Purchaser::kProductIDLuckySpin) owed_.push_back(0);
            if (m[1] == Purchaser::kProductIDLuckySilverSpin) owed_.push_back(1);
            if (m[1] == Purchaser::kProductIDLuckyGoldenSpin) owed_.push_back(2);
            out.push_back(mv);
        }
    }

  private:
    size_t launched_ = 0;
    int number_ = -1;
    int golden_ = 0;
    int spinWheel_ = 0;
    bool landing_ = false;
    int landingWheel_ = 0;
    std::deque<int> owed_;  // wheels of the spins owed, oldest first
};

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
    Save model;          // what the file holds, by the ledger
    long long owed = 0;  // coins of its receipts, granted at the next start
    long failures = 0, afterWrite = 0, rounds = 0, damaged = 0, mismatched = 0, interrupted = 0;
    long movesChecked = 0, inFlight = 0, aimed = 0, aimedHit = 0;
    std::map<std::string, long> kinds;  // moves by kind, over the run
    const auto begun = Clock::now();
    auto fail = [&](long k, const std::string& what) {
        std::cerr << "kill " << k << ": " << what << "\n";
        ++failures;
    };
    long made = 0;
    for (long k = 1; k <= kills && failures < 5; ++k) {
        ++made;
        std::error_code ec;
        const std::streamoff logStart = fs::exists(log) ? fs::file_size(log, ec) : 0;
        const fs::path events = dir / "analytics.jsonl";
        const std::streamoff eventsStart = fs::exists(events) ? fs::file_size(events, ec) : 0;
        Child child = Spawn(binary, dir, random());
        reliability::Player player(random());
        KillPlan plan;
        // A third of the kills aim at one kind of money move, each kind in turn; of the rest,
        // half come at a random moment and half right after a write.
        static const char* kAims[] = {"settlement", "prize", "store", "shop", "launch"};
        if (random() % 3 == 0) {
            plan.aim = kAims[aimed % 5];
            player.set_errands(8.0);
            player.set_watch_rounds(plan.aim == "settlement" || plan.aim == "launch");
        }
        plan.afterWrite = plan.aim.empty() && random() % 2 == 0;
        plan.writes = 1 + static_cast<int>(random() % static_cast<uint64_t>(maxMs / 100));
        plan.deadline =
            Clock::now() + std::chrono::milliseconds(50 + random() % static_cast<uint64_t>(maxMs));
        afterWrite += plan.afterWrite;
        aimed += !plan.aim.empty();
        int writesSeen = 0;

        // The moves of this child, in order; those before `confirmed` a dump has shown.
        const Save base = model;
        MoveReader reader(base);
        std::vector<Move> moves;
        std::vector<long long> launches;
        size_t confirmed = 0, logMoves = 0;
        long shopSeen = 0;
        long long lastCost = 0;
        Save live = base;  // the model after the confirmed moves
        bool inRound = false;
        Wake wake = Wake::Dump;
        nlohmann::json dump;
        // A moment first: what the last child left unfinished (a receipt, a prize spin) lands.
        if (!Send(child, {"wait 1"})) wake = Wake::Gone;
        while (wake == Wake::Dump) {
            wake = ReadDump(child, watch, plan, writesSeen, dump);
            if (wake != Wake::Dump) break;
            for (const auto& line : dump["log"]) {
                const size_t before = moves.size();
                reader.Line(line.get<std::string>(), launches, player.lastWheel(), moves);
                logMoves += moves.size() - before;
            }
            for (const auto& e : dump["analytics"])
                if (e["name"] == "ItemBought") {
                    Move mv;
                    mv.what = "shop purchase";
                    mv.coins = -lastCost;
                    mv.owned = 1;
                    moves.push_back(mv);
                    ++shopSeen;
                }
            const long long shownCoins = dump["totalCoins"].get<long long>();
            {
                // A prize of an unnamed wheel takes the alternative the balance shows.
                long long others = live.coins;
                std::vector<size_t> open;
                for (size_t i = confirmed; i < moves.size(); ++i)
                    if (moves[i].prizes.empty())
                        others += moves[i].coins;
                    else
                        open.push_back(i);
                bool stakeAfter = inRound;
                for (size_t i = confirmed; i < moves.size(); ++i) {
                    if (moves[i].stake) stakeAfter = true;
                    if (moves[i].settle) stakeAfter = false;
                }
                const long long need = shownCoins - (stakeAfter ? launches.back() : 0) - others;
                if (open.size() == 1)
                    for (long long coins : moves[open[0]].prizes)
                        if (coins == need) moves[open[0]].coins = coins;
                for (size_t i : open) moves[i].prizes.clear();
            }
            bool hit = false;
            for (; confirmed < moves.size(); ++confirmed) {
                if (!plan.aim.empty() && moves[confirmed].what.starts_with(plan.aim)) hit = true;
                Apply(live, moves[confirmed]);
                if (moves[confirmed].stake) inRound = true;
                if (moves[confirmed].settle) inRound = false;
            }
            const reliability::Observation seen{
                dump["state"], dump["totalCoins"], dump["actualBet"], {}};
            // The balance shown is the model's, with the stake on the table in a round.
            const long long stake = inRound ? launches.back() : 0;
            if (seen.coins != live.coins + stake) {
                fail(k, "the game shows " + std::to_string(seen.coins) + ", the ledger " +
                            std::to_string(live.coins + stake) + " (in state " + seen.state +
                            (moves.empty() ? "" : ", after " + moves.back().what) + ")");
                ++mismatched;
                break;
            }
            if (hit) {
                ++aimedHit;
                break;  // killed at once, the move just shown
            }
            if (!plan.aim.empty() && Clock::now() > plan.deadline + std::chrono::seconds(20))
                break;  // the move did not come: killed all the same
            reliability::Observation full = seen;
            for (const auto& n : dump["shown"]) full.shown.insert(n.get<std::string>());
            if (dump["labels"].contains("itemCost")) {
                std::string digits;
                for (char c : dump["labels"]["itemCost"].get<std::string>())
                    if (c >= '0' && c <= '9') digits += c;
                lastCost = digits.empty() ? 0 : std::stoll(digits);
            }
            bool spin = false;
            const auto lines = player.Next(full, spin);
            if (spin) launches.push_back(seen.bet);
            if (lines[0] == "tap ResultPopup") ++rounds;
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

        // The moves after the last dump: the rest of the log, and a shop purchase the analytics
        // file holds beyond those the dumps showed.
        {
            std::vector<Move> all;
            MoveReader again(base);
            std::ifstream in(log);
            in.seekg(logStart);
            for (std::string line; std::getline(in, line);)
                again.Line(line, launches, player.lastWheel(), all);
            for (size_t i = logMoves; i < all.size(); ++i) moves.push_back(all[i]);
            std::ifstream ev(events);
            ev.seekg(eventsStart);
            long shops = 0;
            for (std::string line; std::getline(ev, line);)
                if (line.find("\"ItemBought\"") != std::string::npos && ++shops > shopSeen) {
                    Move mv;
                    mv.what = "shop purchase";
                    mv.coins = -lastCost;
                    mv.owned = 1;
                    moves.push_back(mv);
                }
        }
        const Stored stored = Inspect(file);
        if (!stored.intact) {
            fail(k, "integrity check: " + stored.check);
            ++damaged;
            continue;
        }
        // The file is the model after the confirmed moves and perhaps some of the later ones.
        const Save now = ReadSave(file);
        std::vector<Save> candidates{live};
        std::string differs = Differs(now, live);
        size_t at = confirmed;
        Save matched = live;
        while (!differs.empty() && at < moves.size()) {
            std::vector<Save> next;
            for (const auto& c : candidates)
                for (auto& b : Branches(c, moves[at])) next.push_back(std::move(b));
            candidates = std::move(next);
            ++at;
            for (const auto& c : candidates)
                if (Differs(now, c).empty()) {
                    differs.clear();
                    matched = c;
                    break;
                }
            if (!differs.empty()) differs = Differs(now, candidates.front());
        }
        movesChecked += static_cast<long>(moves.size());
        for (const auto& m : moves) ++kinds[m.what.substr(0, m.what.find(' ', 6))];
        if (!differs.empty()) {
            std::string last;
            for (size_t i = confirmed > 3 ? confirmed - 3 : 0; i < moves.size(); ++i)
                last += (i == confirmed ? " |" : "") + std::string(" ") + moves[i].what;
            fail(k, "the file holds" + differs + "; moves" + last);
            ++mismatched;
            model = now;
        } else {
            inFlight += static_cast<long>(at - confirmed);
            model = matched;
            bool stakeOpen = false;
            for (size_t i = 0; i < at; ++i) {
                if (moves[i].stake) stakeOpen = true;
                if (moves[i].settle) stakeOpen = false;
            }
            interrupted += stakeOpen;
        }
        // The countdown moments are within the run's clock (it starts at 1700000000 each time).
        const long long latest = 1700000000LL + 86400 + 3600;
        for (long long moment : {now.dailyTimer, now.offerTimer})
            if (moment != 0 && (moment < 1700000000LL - 1 || moment > latest))
                fail(k,
                     "a countdown moment of " + std::to_string(moment) + " is outside the clock");
        model.spinInPlay = now.spinInPlay;
        model.dailyTimer = now.dailyTimer;
        model.offerTimer = now.offerTimer;
        owed = stored.owed;
        (void)owed;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::cout << "kill_harness: " << made << " kills (" << afterWrite << " right after a write, "
              << aimed << " aimed at a kind of move, " << aimedHit << " of them right after it), "
              << rounds << " rounds, " << movesChecked << " moves (";
    for (const auto& [kind, n] : kinds) std::cout << kind << " " << n << ", ";
    std::cout << inFlight << " saved after the last dump), " << interrupted
              << " rounds interrupted, " << damaged << " damaged files, " << mismatched
              << " ledger mismatches, " << seconds << " s\n";
    if (!keep)
        fs::remove_all(dir);
    else
        std::cout << "kept " << dir << "\n";
    return failures == 0 ? 0 : 1;
}
