#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "support/game.h"
#include "support/stored_file.h"
#include "support/table.h"
#include "table/wheel/spin_playback.h"

namespace {

using support::GameTable;
namespace fs = std::filesystem;

// Clock seconds of 2024-02-14 13:05:00, the moment the tests' devices live in.
constexpr double kNow = 1707915900.0;

// A fresh data folder per test, holding progress.db.
struct ProgressTest : ::testing::Test {
    support::TempDir temp{"progress"};
    fs::path dir = temp.path;
    fs::path file = dir / "progress.db";

    plat::WorldConfig Config() {
        plat::WorldConfig c;
        c.prefs = std::make_unique<plat::Prefs>(file.string());
        c.clock = std::make_unique<plat::VirtualClock>(kNow);
        return c;
    }

    // Writes values straight into the file, as an earlier run (or a hand) would have left them.
    void Store(const std::function<void(plat::Prefs&)>& write) {
        plat::Prefs prefs(file.string());
        write(prefs);
        ASSERT_TRUE(prefs.flush());
    }

    // The rows of the file itself.
    std::map<std::string, support::StoredRow> Rows() { return support::StoredRows(file.string()); }
};

TEST_F(ProgressTest, FirstStart_GivesTheNewPlayerDefaults) {
    plat::World world(Config());
    GameTable t(world);
    EXPECT_EQ(t.game->totalCoins, 5000);
    EXPECT_EQ(t.ui->winCount, 0);
    EXPECT_EQ(t.ui->loseCount, 0);
    EXPECT_EQ(t.ui->averageWin, 0);
    EXPECT_EQ(t.ui->highestWin, 0);
    EXPECT_EQ(t.ui->lastWin, 0);
    EXPECT_EQ(t.ui->lastNumbers, (std::array<int32_t, 6>{5, 6, 2, 7, 15, 0}));
    EXPECT_EQ(t.shop->_iCurrentWheel, 0);
    EXPECT_EQ(t.shop->_iCurrentTurret, 0);
    EXPECT_EQ(t.shop->_iCurrentTable, 0);
    EXPECT_EQ(t.shop->tableCosts[3], 0);  // TALVERIN is owned from the start
    EXPECT_EQ(t.shop->rouletteCosts[1], 100000);
    EXPECT_TRUE(t.ui->showPrivacyPolicy);
    EXPECT_TRUE(t.privacyNotice->active_self());
    EXPECT_FALSE(t.ui->wasRated);
    EXPECT_EQ(t.wheels->_iTimer, 0);
    for (const auto& line : t.log().lines()) EXPECT_EQ(line.find("malformed"), std::string::npos);
}

TEST_F(ProgressTest, Save_WritesEveryKeyInItsKindAndFormat) {
    {
        plat::World world(Config());
        GameTable t(world);
        t.game->totalCoins.Load(3000000000);
        t.ui->winCount = 4;
        t.ui->loseCount = 9;
        t.ui->averageWin = -250;
        t.ui->highestWin = 7200;
        t.ui->lastWin = -80;
        t.ui->lastNumbers = {17, 0, 32, 5, 6, 2};
        t.shop->rouletteCosts[2] = 0;
        t.shop->rouletteCosts[5] = 0;
        t.shop->_iCurrentWheel = 2;
        t.shop->_iCurrentTable = 3;
        t.wheels->_iTimer = 100;
        t.wheels->_iWelcomeOfferTimer = 86400;
        t.wheels->numberOfSpins = 12;
        t.wheels->freeGoldenSpins = 5;
        t.ui->wasRated = true;
        t.ui->AgreePrivacyPolicy();
        t.ui->SaveProgress();
    }
    const auto rows = Rows();
    const int32_t now = static_cast<int32_t>(kNow);
    const std::map<std::string, support::StoredRow> expected = {
        {"TotalCoins", {"string", "3000000000"}},
        {"winCOunt", {"int", "4"}},
        {"loseCount", {"int", "9"}},
        {"averageWin", {"string", "-250"}},
        {"highestWin", {"string", "7200"}},
        {"lastWin", {"string", "-80"}},
        {"privacyPolicy", {"int", "0"}},
        {"LastNumbers", {"string", "17 0 32 5 6 2"}},
        {"Roulletes", {"string", "0 1 2 1 1 0 1 1 1 1"}},
        {"Turrets", {"string", "2 1 1 1"}},
        {"Tables", {"string", "0 1 1 2 1 1 1"}},
        {"DailyTimer", {"int", std::to_string(now + 100)}},
        {"WelcomeOfferCountDown", {"int", std::to_string(now + 86400)}},
        {"NumberOfSpins", {"int", "12"}},
        {"WasRated", {"int", "1"}},
        {"FreeGoldenSpins", {"int", "5"}},
    };
    for (const auto& [key, row] : expected) {
        ASSERT_TRUE(rows.count(key)) << key;
        EXPECT_EQ(rows.at(key).kind, row.kind) << key;
        EXPECT_EQ(rows.at(key).value, row.value) << key;
    }
}

TEST_F(ProgressTest, Restart_RestoresBalanceStatisticsLastNumbersAndFlags) {
    {
        plat::World world(Config());
        GameTable t(world);
        t.ui->AgreePrivacyPolicy();
        t.TakeASeat();
        t.Bet("Number17", 100);
        t.ui->Spin();
        t.game->WinningNumber(17);
        t.Run(7.0);  // the result shows and saves, and lets itself be dismissed 0.9 s in
        support::Tap(world, "ResultPopup");
        ASSERT_EQ(t.game->currentState, CurrentState::TABLE);
        t.ui->OpenRateUs();
        t.ui->CloseRateUs();
        t.Bet("Number2", 50);  // a bet that was never spun is not kept
        world.quit();
    }
    plat::World world(Config());
    GameTable t(world);
    EXPECT_EQ(t.game->totalCoins, 5000 + 3600 - 100);
    EXPECT_EQ(t.game->totalCountText->text, "8500");
    EXPECT_EQ(t.ui->winCount, 1);
    EXPECT_EQ(t.ui->averageWin, 3600);
    EXPECT_EQ(t.ui->highestWin, 3600);
    EXPECT_EQ(t.ui->lastWin, 3600);
    EXPECT_EQ(t.ui->lastNumbers, (std::array<int32_t, 6>{17, 5, 6, 2, 7, 15}));
    EXPECT_FALSE(t.ui->showPrivacyPolicy);
    EXPECT_FALSE(t.privacyNotice->active_self());
    EXPECT_TRUE(t.ui->wasRated);
    EXPECT_EQ(t.ui->rateUsWinCounter, 0);
}

TEST_F(ProgressTest, Load_ReadsOwnershipListsAndFlagsAsStored) {
    Store([](plat::Prefs& p) {
        p.set_string("Tables", "0 1 1 0 1 2 1");
        p.set_string("Turrets", "2 2");  // two selected: both owned, the later one selected
        p.set_string("Roulletes", "0 0");
        p.set_int("privacyPolicy", 5);
        p.set_int("WasRated", 7);
        p.set_string("LastNumbers", "9 8");  // fewer tokens: the rest keep their zeros
    });
    {
        plat::World world(Config());
        GameTable t(world);
        EXPECT_EQ(t.shop->_iCurrentTable, 5);
        EXPECT_EQ(t.shop->tableCosts,
                  (std::vector<int32_t>{0, 150000, 2500000, 0, 10000000, 0, 50000000}));
        EXPECT_EQ(t.shop->_iCurrentTurret, 1);
        EXPECT_EQ(t.shop->turretCosts[1], 0);
        EXPECT_EQ(t.shop->_iCurrentWheel, 0);
        EXPECT_EQ(t.shop->rouletteCosts[1], 0);
        EXPECT_EQ(t.shop->rouletteCosts[2], 500000);
        EXPECT_FALSE(t.privacyNotice->active_self());
        EXPECT_TRUE(t.ui->wasRated);
        EXPECT_EQ(t.ui->lastNumbers, (std::array<int32_t, 6>{9, 8, 0, 0, 0, 0}));
        t.ui->SaveProgress();
    }
    const auto rows = Rows();
    EXPECT_EQ(rows.at("privacyPolicy").value, "0");
    EXPECT_EQ(rows.at("WasRated").value, "1");
    EXPECT_EQ(rows.at("Tables").value, "0 1 1 0 1 2 1");
}

struct Malformed {
    const char* key;
    const char* stored;  // stored as a string
};

TEST_F(ProgressTest, Load_KeepsTheDefaultOfAMalformedValueAndSaysWhich) {
    const Malformed cases[] = {
        {"TotalCoins", "12abc"},
        {"TotalCoins", " 5000"},
        {"TotalCoins", "+5"},
        {"TotalCoins", ""},
        {"TotalCoins", "99999999999999999999"},
        {"TotalCoins", "-1"},
        {"highestWin", "-5"},
        {"LastNumbers", "5 6 2 7 15 37"},
        {"LastNumbers", "-1"},
        {"averageWin", "1.5"},
        {"lastWin", "-"},
        {"LastNumbers", "1 2 x"},
        {"LastNumbers", "1 2 3 4 5 6 7"},
        {"LastNumbers", "1  2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.stored + "'");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Store([&](plat::Prefs& p) { p.set_string(c.key, c.stored); });
        {
            plat::World world(Config());
            GameTable t(world);
            EXPECT_EQ(t.game->totalCoins, 5000);
            EXPECT_EQ(t.ui->averageWin, 0);
            EXPECT_EQ(t.ui->lastWin, 0);
            EXPECT_EQ(t.ui->lastNumbers, (std::array<int32_t, 6>{5, 6, 2, 7, 15, 0}));
            EXPECT_EQ(t.shop->_iCurrentWheel, 0);
            EXPECT_EQ(t.shop->rouletteCosts[2], 500000);
            int mentions = 0;
            for (const auto& line : t.log().lines())
                mentions += line.find("malformed") != std::string::npos;
            EXPECT_EQ(mentions, 1);
            EXPECT_TRUE(t.log().contains(std::string("stored ") + c.key +
                                         " is malformed; keeping its default"));
            t.ui->SaveProgress();
        }
        // The next save writes a sound value.
        plat::World world(Config());
        GameTable t(world);
        for (const auto& line : t.log().lines())
            EXPECT_EQ(line.find("malformed"), std::string::npos);
    }
}

TEST_F(ProgressTest, Load_TreatsANegativeCountOfSpinsAsMalformed) {
    for (const char* key : {"NumberOfSpins", "FreeGoldenSpins"}) {
        SCOPED_TRACE(key);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Store([&](plat::Prefs& p) { p.set_int(key, -3); });
        plat::World world(Config());
        GameTable t(world);
        EXPECT_EQ(t.wheels->numberOfSpins, 0);
        EXPECT_EQ(t.wheels->freeGoldenSpins, 0);
        EXPECT_TRUE(
            t.log().contains(std::string("stored ") + key + " is malformed; keeping its default"));
    }
}

TEST_F(ProgressTest, Load_SaysSoWhenAValueIsStoredAsAnotherKind) {
    Store([](plat::Prefs& p) {
        p.set_int("TotalCoins", 123456);
        p.set_string("winCOunt", "4");
    });
    plat::WorldConfig config = Config();
    auto log = std::make_unique<plat::RecordingLog>();
    config.prefs = std::make_unique<plat::Prefs>(file.string(), log.get());
    config.log = std::move(log);
    plat::World world(std::move(config));
    GameTable t(world);
    EXPECT_EQ(t.game->totalCoins, 5000);
    EXPECT_EQ(t.ui->winCount, 0);
    auto mentions = [&](const std::string& key) {
        for (const auto& line : t.log().lines())
            if (line.find(key + " is not stored as") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("TotalCoins"));
    EXPECT_TRUE(mentions("winCOunt"));
}

TEST_F(ProgressTest, Settlement_StopsAtTheLimitInsteadOfWrappingNegative) {
    Store([](plat::Prefs& p) { p.set_string("TotalCoins", "9223372036854775000"); });
    plat::World world(Config());
    GameTable t(world);
    ASSERT_EQ(t.game->totalCoins, INT64_C(9223372036854775000));
    t.TakeASeat();
    t.Bet("Number17", 100);  // pays 3,600: past the limit
    t.ui->Spin();
    t.game->WinningNumber(17);
    EXPECT_EQ(t.game->totalCoins, INT64_MAX);
    t.ui->SaveProgress();
    EXPECT_EQ(Rows().at("TotalCoins").value, "9223372036854775807");
}

// Each token of an ownership list is read on its own: a stray token costs no purchase.
struct OwnershipCase {
    const char* stored;
    int32_t selected;
    std::vector<int> owned;  // wheels with cost 0 after loading
    const char* saved;
    bool strays;
};

TEST_F(ProgressTest, Load_ReadsEachOwnershipTokenOnItsOwn) {
    const OwnershipCase cases[] = {
        {"0 3 2", 2, {0, 2}, "0 1 2 1 1 1 1 1 1 1", true},
        {"0 1 2 ", 2, {0, 2}, "0 1 2 1 1 1 1 1 1 1", true},  // a trailing blank: an empty token
        {"2 9", 0, {0}, "2 1 1 1 1 1 1 1 1 1", true},
        {"0 1  0", 0, {0, 3}, "2 1 1 0 1 1 1 1 1 1", true},
        {"0 1 1 1 1 1 1 1 1 0 2", 0, {0, 9}, "2 1 1 1 1 1 1 1 1 0", true},  // past the last wheel
        {"", 0, {0}, "2 1 1 1 1 1 1 1 1 1", true},
        {"0 0 1 1 2", 4, {0, 1, 4}, "0 0 1 1 2 1 1 1 1 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Roulletes = '") + c.stored + "'");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Store([&](plat::Prefs& p) { p.set_string("Roulletes", c.stored); });
        {
            plat::World world(Config());
            GameTable t(world);
            EXPECT_EQ(t.shop->_iCurrentWheel, c.selected);
            std::vector<int> owned;
            for (size_t i = 0; i < t.shop->rouletteCosts.size(); ++i)
                if (t.shop->rouletteCosts[i] == 0) owned.push_back(static_cast<int>(i));
            EXPECT_EQ(owned, c.owned);
            EXPECT_EQ(t.log().contains("stored Roulletes has tokens that name no item's state; "
                                       "they change nothing"),
                      c.strays);
            t.ui->SaveProgress();
        }
        EXPECT_EQ(Rows().at("Roulletes").value, c.saved);
    }
}

TEST_F(ProgressTest, Load_TreatsANegativeCountOfRoundsAsMalformed) {
    Store([](plat::Prefs& p) {
        p.set_int("winCOunt", -1);
        p.set_int("loseCount", 0);
    });
    plat::World world(Config());
    GameTable t(world);
    EXPECT_EQ(t.ui->winCount, 0);
    EXPECT_TRUE(t.log().contains("stored winCOunt is malformed; keeping its default"));
    t.ui->ResultIn(0, 10);  // the running average stays computable
    EXPECT_EQ(t.ui->averageWin, -10);
}

TEST_F(ProgressTest, SavePoints_FocusLostAndQuitFlushEverything) {
    plat::World world(Config());
    GameTable t(world);
    t.game->totalCoins.Load(1234);
    world.focus(false);
    EXPECT_EQ(Rows().at("TotalCoins").value, "1234");
    EXPECT_EQ(t.analytics().events().back().name, "SessionPaused");
    world.focus(true);
    EXPECT_EQ(t.analytics().events().back().name, "SessionResumed");
    t.ui->winCount = 3;
    world.quit();
    EXPECT_EQ(Rows().at("winCOunt").value, "3");
    EXPECT_EQ(t.analytics().events().back().name, "SessionEnded");
}

// The stored moments are clock seconds in 32 bits: past the end of the range (2038 on, or a
// clock moved far ahead) they stay at its end instead of wrapping to a moment before 1970.
struct TimerCase {
    double clock;
    int32_t timer;
    int32_t savedDaily;
};

TEST_F(ProgressTest, Save_AddsTheTimersToTheClockAndStaysWithinItsRange) {
    const TimerCase cases[] = {
        {kNow, 100, static_cast<int32_t>(kNow) + 100},
        {kNow, INT32_MAX, INT32_MAX},
        {3000000000.0, 0, 0},  // a ready free spin is stored as 0 whatever the clock says
        {3000000000.0, 5000, INT32_MAX},
        {-3000000000.0, -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clock) + " + " + std::to_string(c.timer));
        plat::WorldConfig config = Config();
        config.clock = std::make_unique<plat::VirtualClock>(c.clock);
        plat::World world(std::move(config));
        GameTable t(world);
        t.wheels->_iTimer = c.timer;
        t.ui->SaveProgress();
        EXPECT_EQ(Rows().at("DailyTimer").value, std::to_string(c.savedDaily));
    }
}

// A clock past 2038 reads as the last moment of the range: a countdown stored earlier has run
// out, and a new one is neither negative nor longer than the time between the two moments.
TEST_F(ProgressTest, LoadTimer_ReadsAClockBeyondTheRangeAsItsEnd) {
    Store([](plat::Prefs& p) {
        p.set_int("DailyTimer", 2000000000);
        p.set_int("WelcomeOfferCountDown", INT32_MAX);
    });
    plat::WorldConfig config = Config();
    config.clock = std::make_unique<plat::VirtualClock>(3000000000.0);
    plat::World world(std::move(config));
    GameTable t(world);
    EXPECT_EQ(t.wheels->_iTimer, 0);
    EXPECT_EQ(t.wheels->_iWelcomeOfferTimer, 0);
    Store([](plat::Prefs& p) { p.set_int("DailyTimer", INT32_MAX); });
    plat::WorldConfig early = Config();
    early.clock = std::make_unique<plat::VirtualClock>(-3000000000.0);
    plat::World before1902(std::move(early));
    GameTable b(before1902);
    // Neither the wrapped difference nor more than a whole countdown (one tick run).
    EXPECT_EQ(b.wheels->_iTimer, 82800 - 1);
}

}  // namespace

namespace {

// The saved balance follows the round: the stake leaves it when the ball is thrown, and the
// settled round (balance, statistics, last numbers) is on disk the moment it is settled, not
// when the popup comes six seconds later. What a kill leaves behind is read from the file.
TEST_F(ProgressTest, Round_CommitsTheStakeAtTheLaunchAndSavesTheSettlementAtOnce) {
    plat::World world(Config());
    GameTable t(world);
    t.TakeASeat();
    t.Bet("Number17", 500);
    t.ui->Spin();
    t.Run(3.0);
    auto rows = Rows();
    EXPECT_EQ(rows["TotalCoins"].value, "4500");  // a kill now loses the stake
    EXPECT_EQ(rows.count("winCOunt") ? rows["winCOunt"].value : "0", "0");

    t.game->WinningNumber(17);
    rows = Rows();
    EXPECT_EQ(rows["TotalCoins"].value, std::to_string(5000 - 500 + 36 * 500));
    EXPECT_EQ(rows["winCOunt"].value, "1");
    EXPECT_EQ(rows["LastNumbers"].value, "17 5 6 2 7 15");

    // The popup shows the round without counting it a second time.
    t.Run(6.7);
    EXPECT_EQ(t.ui->winCount, 1);
    EXPECT_EQ(t.ui->averageWin, 18000);
    EXPECT_EQ(t.ui->winAmount->text, "18,000");
}

// What a round leaves in the saved progress once it is settled and the game has quit.
struct Settled {
    int64_t coins = 0;
    int32_t wins = 0, losses = 0;
    int64_t lastWin = 0, averageWin = 0;
    std::array<int32_t, 6> lastNumbers{};
    bool operator==(const Settled&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Settled& s) {
    return out << s.coins << " coins, " << s.wins << " won, " << s.losses << " lost, last "
               << s.lastWin << ", newest number " << s.lastNumbers[0];
}
Settled Read(const GameTable& t) {
    return {t.game->totalCoins, t.ui->winCount,   t.ui->loseCount,
            t.ui->lastWin,      t.ui->averageWin, t.ui->lastNumbers};
}

// Where a round is cut short by a quit, counted in the steps of its computed spin.
enum class Cut { AfterLaunch, MidFlight, BeforeTheDrop, AtTheDrop, InTheResult, Never };

struct RoundCutTest : ProgressTest {
    // 500 on `area` (a whole start, the round, then a quit at `cut`); the number thrown.
    int Play(const std::string& area, Cut cut) {
        plat::World world(Config());
        GameTable t(world);
        t.TakeASeat();
        t.Bet(area, 500);
        t.Run(0.6);
        t.ui->Spin();
        const SpinRecording* spin = t.game->ballPlayback->Recording();
        EXPECT_NE(spin, nullptr);
        if (!spin) return -1;
        const int number = spin->number, drop = spin->settleStep;
        auto shown = [&] { return t.game->ballPlayback->Step(); };
        switch (cut) {
            case Cut::AfterLaunch:
                break;
            case Cut::MidFlight:
                world.run_until([&] { return shown() >= drop / 2; }, 60);
                break;
            case Cut::BeforeTheDrop:
                world.run_until([&] { return shown() >= drop - 1; }, 60);
                EXPECT_EQ(shown(), drop - 1);
                EXPECT_EQ(t.ui->winCount + t.ui->loseCount, 0) << "not settled yet";
                break;
            case Cut::AtTheDrop:
                world.run_until([&] { return shown() >= drop; }, 60);
                EXPECT_EQ(t.ui->winCount + t.ui->loseCount, 1) << "settled in that very step";
                break;
            case Cut::InTheResult:
            case Cut::Never:
                EXPECT_TRUE(world.run_until(
                    [&] { return t.game->currentState == CurrentState::RESULT_FINAL; }, 60));
                break;
        }
        world.quit();
        return number;
    }
    // The next start, left to settle what it finds and show it; then what it saved.
    Settled Restart(bool expectResult) {
        Settled after;
        {
            plat::World world(Config());
            GameTable t(world);
            const bool shown = world.run_until(
                [&] { return t.game->currentState == CurrentState::RESULT_FINAL; }, 20);
            EXPECT_EQ(shown, expectResult) << "the result shown to the player";
            after = Read(t);
            world.quit();
        }
        // Settled once: the start after that finds nothing left to pay.
        plat::World world(Config());
        GameTable t(world);
        t.Run(2.0);
        EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
        EXPECT_EQ(Read(t), after) << "a second start paid again";
        EXPECT_EQ(Rows().count(RoundInPlay::kKey), 0u);
        return after;
    }
};

// A quit at any moment of a round (its window closed, the are-you-sure dialog's LEAVE, a
// SIGTERM: each is a quit) neither cancels a losing round nor loses a winning one: the next start
// settles it once, with the number the ball was going to, as the uninterrupted round would have.
TEST_F(RoundCutTest, Quit_AtAnyMomentOfTheRoundIsSettledOnceWithTheNumberItWasGoingTo) {
    // The throw is the same whatever the bet: learn its number, then win and lose with it.
    const int number = Play("Number0", Cut::Never);
    ASSERT_GE(number, 0);
    const std::string win = "Number" + std::to_string(number);
    const std::string loss = "Number" + std::to_string((number + 1) % 37);
    const fs::path home = dir;
    std::map<std::string, Settled> played;
    for (const std::string& area : {win, loss}) {
        dir = home / ("played" + area);
        file = dir / "progress.db";
        fs::create_directories(dir);
        EXPECT_EQ(Play(area, Cut::Never), number);
        played[area] = Restart(false);
    }
    EXPECT_EQ(played[win].coins, 5000 - 500 + 36 * 500);
    EXPECT_EQ(played[loss].coins, 4500);

    const std::pair<Cut, const char*> cuts[] = {{Cut::AfterLaunch, "after launch"},
                                                {Cut::MidFlight, "mid-flight"},
                                                {Cut::BeforeTheDrop, "before the drop"},
                                                {Cut::AtTheDrop, "at the drop"},
                                                {Cut::InTheResult, "in the result"}};
    for (const std::string& area : {win, loss})
        for (const auto& [cut, name] : cuts) {
            SCOPED_TRACE(area + ", quit " + name);
            dir = home / (area + std::to_string(static_cast<int>(cut)));
            file = dir / "progress.db";
            fs::create_directories(dir);
            EXPECT_EQ(Play(area, cut), number);
            // Before the drop the round is still to be settled, and the next start shows it.
            const bool settledBefore = cut == Cut::AtTheDrop || cut == Cut::InTheResult;
            EXPECT_EQ(Restart(!settledBefore), played[area]);
        }
    dir = home;
}

// A round record that cannot be read has lost its bet: the round is void and its stake returned.
TEST_F(ProgressTest, Start_VoidsADamagedRoundAndReturnsItsStake) {
    Store([](plat::Prefs& p) {
        p.set_string("TotalCoins", "4500");
        p.set_string(RoundInPlay::kKey, "17 500 Nowhere:500");
    });
    plat::World world(Config());
    GameTable t(world);
    t.TakeASeat();
    EXPECT_EQ(t.game->totalCoins, 5000);
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_EQ(t.ui->winCount + t.ui->loseCount, 0);
    EXPECT_TRUE(
        t.log().contains("stored RoundInPlay is malformed; the round is void and its stake of 500 "
                         "coins is returned"));
    world.quit();
    EXPECT_EQ(Rows()["TotalCoins"].value, "5000");
    EXPECT_EQ(Rows().count(RoundInPlay::kKey), 0u);
}

}  // namespace
