// The racetrack and the bet tools on the real game scene: call bets and neighbour bets placed
// from the racetrack's own buttons are plain chips on the layout's areas, paid as such; every
// bet goes down whole or not at all, is one step of undo, and nothing new acts while the ball
// runs or a result shows.

#include "shell/bet_tools.h"

#include <gtest/gtest.h>

#include "platform/prefs/prefs.h"
#include "platform/ui/event_system.h"
#include "support/table.h"
#include "table/call_bets.h"

namespace {

using support::GameTable;
using table::CallBet;

BetTools& Tools(GameTable& t) {
    return *t.scene().find("BetTools")->get<BetTools>();
}

int Refusals(GameTable& t) {
    return t.sound().count(plat::AudioCallKind::OneShot, "soundSource", "insufficient");
}

// The chips on the table as area names, in placement order.
std::vector<std::string> ChipAreas(GameTable& t) {
    std::vector<std::string> areas;
    for (ChipScript* chip : t.game->chipHistory)
        areas.push_back(chip->layoutSlot ? chip->layoutSlot->object().name()
                                         : chip->layoutnumber->object().name());
    return areas;
}

std::vector<std::string> Expected(CallBet bet) {
    std::vector<std::string> areas;
    for (const table::AreaStake& s : table::CallBetStakes(bet, 10)) areas.push_back(s.area);
    return areas;
}

void OpenRacetrack(GameTable& t) {
    support::Tap(t.world, "Racetrack");
    ASSERT_TRUE(Tools(t).RacetrackShown());
}

// Each call bet tapped on the racetrack, spun and settled on numbers whose win was counted by
// hand (chips of 10).
TEST(Racetrack, CallBetsPlaceTheirChipsAndPayWhatACasinoPays) {
    struct Case {
        CallBet bet;
        int number;
        int64_t win;
    };
    const Case cases[] = {
        {CallBet::Voisins, 0, 240},    {CallBet::Voisins, 25, 180},  {CallBet::Voisins, 19, 180},
        {CallBet::Voisins, 1, 0},      {CallBet::Tiers, 33, 180},    {CallBet::Tiers, 26, 0},
        {CallBet::Orphelins, 17, 360}, {CallBet::Orphelins, 1, 360}, {CallBet::Orphelins, 31, 180},
        {CallBet::Zero, 26, 360},      {CallBet::Zero, 3, 180},      {CallBet::Zero, 4, 0},
    };
    for (const Case& c : cases) {
        const std::string name = table::CallBetName(c.bet);
        SCOPED_TRACE(name + " " + std::to_string(c.number));
        GameTable t;
        t.game->currentChipValue = 10;
        OpenRacetrack(t);
        support::Tap(t.world, "CallBet(" + name + ")");
        EXPECT_EQ(ChipAreas(t), Expected(c.bet));
        const int64_t stake = 10 * table::CallBetUnits(c.bet);
        EXPECT_EQ(t.game->actualBet, stake);
        t.ui->Spin();
        t.game->WinningNumber(c.number);
        EXPECT_TRUE(t.log().contains("you win " + std::to_string(c.win) + " coins"));
        EXPECT_EQ(t.game->totalCoins, 5000 + c.win - stake);
    }
}

TEST(Racetrack, NeighbourBetsOfEachWidthAndTheWidthIsKept) {
    support::TempDir temp{"racetrack"};
    scenes::HeadlessGameOptions options;
    options.prefsPath = temp.File("progress.db");
    {
        GameTable t(options);
        EXPECT_EQ(Tools(t).neighbourWidth, 2);
        OpenRacetrack(t);
        for (int w = 1; w <= 4; ++w) {
            support::Tap(t.world, "NeighbourWidth(" + std::to_string(w) + ")");
            t.game->ResetBet(false);
            support::Tap(t.world, "Track0");
            std::vector<std::string> expected;
            for (int n : table::NeighbourNumbers(0, w))
                expected.push_back("Number" + std::to_string(n));
            EXPECT_EQ(ChipAreas(t), expected) << w;
        }
        support::Tap(t.world, "NeighbourWidth(3)");
    }
    GameTable again(options);
    EXPECT_EQ(Tools(again).neighbourWidth, 3);
}

TEST(Racetrack, ABetGoesDownWholeOrNotAtAllAndIsOneUndo) {
    GameTable t;
    OpenRacetrack(t);
    // One chip short of voisins: nothing is placed, the refusal sounds and the balance flashes.
    t.game->totalCoins.Load(10 + 80);
    t.Bet("Number36", 10);
    support::Tap(t.world, "CallBet(Voisins)");
    EXPECT_EQ(t.game->chipHistory.size(), 1u);
    EXPECT_EQ(Refusals(t), 1);
    EXPECT_TRUE(t.game->insufficientCoinRoutine);
    EXPECT_EQ(Tools(t).notice->text, BetTools::kNotEnoughCoins);
    EXPECT_TRUE(Tools(t).notice->object().active_self());

    // An area one chip from its limit takes voisins' split; a full one refuses the whole bet.
    t.game->totalCoins.Load(100000);
    t.Bet("Split_4_7", 10, 20);
    support::Tap(t.world, "CallBet(Voisins)");
    EXPECT_EQ(t.game->chipHistory.size(), 1u + 20u + 9u);
    EXPECT_EQ(t.Slot("Split_4_7").chipsInSlot.size(), 21u);
    support::Tap(t.world, "CallBet(Voisins)");
    EXPECT_EQ(t.game->chipHistory.size(), 30u);
    EXPECT_EQ(Refusals(t), 2);
    EXPECT_EQ(Tools(t).notice->text, BetTools::kAreaFull);

    // Undo takes the whole call bet, then single chips one at a time.
    t.game->Undo();
    EXPECT_EQ(t.game->chipHistory.size(), 21u);
    EXPECT_TRUE(t.Slot("Trio_0_2_3").chipsInSlot.empty());
    t.game->Undo();
    EXPECT_EQ(t.game->chipHistory.size(), 20u);
}

TEST(BetToolsTest, DoubleDoublesEveryChipAsOneUndoAndRefusesAtTheLimits) {
    GameTable t;
    t.Bet("Number17", 10, 2);
    t.Bet("Red", 50);
    support::Tap(t.world, "DoubleBet");
    EXPECT_EQ(t.game->actualBet, 140);
    EXPECT_EQ(t.Cell(17).chipsInSlot.size(), 4u);
    EXPECT_EQ(t.Slot("Red").chipsInSlot.size(), 2u);
    t.game->Undo();
    EXPECT_EQ(t.game->actualBet, 70);
    EXPECT_EQ(t.game->chipHistory.size(), 3u);

    // 11 chips would become 22 on one area.
    t.game->ResetBet(false);
    t.Bet("Black", 10, 11);
    support::Tap(t.world, "DoubleBet");
    EXPECT_EQ(t.game->chipHistory.size(), 11u);
    EXPECT_EQ(Refusals(t), 1);
    // The balance left is one coin short of the bet again.
    t.game->ResetBet(false);
    t.game->totalCoins.Load(199);
    t.Bet("Black", 100);
    support::Tap(t.world, "DoubleBet");
    EXPECT_EQ(t.game->chipHistory.size(), 1u);
    EXPECT_EQ(Refusals(t), 2);
    // Nothing on the table: nothing to double.
    t.game->ResetBet(false);
    support::Tap(t.world, "DoubleBet");
    EXPECT_TRUE(t.game->chipHistory.empty());
    EXPECT_EQ(Tools(t).notice->text, BetTools::kNothingToDouble);
}

// Lets the spun round run to its result and clears the table, as the next touch would.
void PlayOutAndClear(GameTable& t) {
    ASSERT_TRUE(
        t.world.run_until([&] { return t.game->currentState == CurrentState::RESULT_FINAL; }, 120));
    t.game->ResetTableAfterWinning();
    t.game->currentState.ReleaseTouch();
    t.Run(1.0);
}

TEST(BetToolsTest, RebetSpinRepeatsTheLastBetAndSpinsWhenRepeatWould) {
    GameTable t;
    support::Tap(t.world, "RebetSpin");  // no round yet: refused, nothing spins
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_EQ(Refusals(t), 1);

    t.Bet("Red", 100);
    t.Bet("Number3", 50);
    t.ui->Spin();
    PlayOutAndClear(t);
    ASSERT_EQ(t.game->currentState, CurrentState::TABLE);
    const int64_t coins = t.game->totalCoins;
    support::Tap(t.world, "RebetSpin");
    EXPECT_EQ(t.game->currentState, CurrentState::ROULETTE);
    EXPECT_EQ(t.game->actualBet, 150);
    EXPECT_EQ(ChipAreas(t), (std::vector<std::string>{"Red", "Number3"}));
    EXPECT_EQ(t.game->totalCoins.Saved(), coins - 150);
}

TEST(BetToolsTest, RebetSpinShortOfCoinsKeepsTheTableAndDoesNotSpin) {
    GameTable t;
    t.Bet("Red", 100);
    t.ui->Spin();
    PlayOutAndClear(t);
    t.game->totalCoins.Load(99);
    t.Bet("Number5", 10);
    support::Tap(t.world, "RebetSpin");
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
    EXPECT_EQ(ChipAreas(t), (std::vector<std::string>{"Number5"}));
    EXPECT_EQ(Refusals(t), 1);
}

TEST(BetToolsTest, FavouritesAreKeptAcrossARestart) {
    support::TempDir temp{"favourites"};
    scenes::HeadlessGameOptions options;
    options.prefsPath = temp.File("progress.db");
    {
        GameTable t(options);
        OpenRacetrack(t);
        support::Tap(t.world, "Favourite(0)");  // empty: refused
        EXPECT_EQ(Refusals(t), 1);
        t.Bet("Number17", 10);
        support::Tap(t.world, "CallBet(Tiers)");
        support::Tap(t.world, "SaveFavourite(0)");
        t.game->ResetBet(false);
        t.Bet("Red", 500);
        support::Tap(t.world, "SaveFavourite(4)");
        support::Tap(t.world, "DeleteFavourite(4)");
        EXPECT_EQ(Tools(t).favouriteCaptions[0]->text, "1   70");
    }
    GameTable t(options);
    EXPECT_TRUE(t.world.prefs().has("Favourite0"));
    EXPECT_FALSE(t.world.prefs().has("Favourite4"));
    EXPECT_EQ(Tools(t).favouriteCaptions[0]->text, "1   70");
    EXPECT_EQ(Tools(t).favouriteCaptions[4]->text, "5   EMPTY");
    OpenRacetrack(t);
    support::Tap(t.world, "Favourite(0)");
    std::vector<std::string> expected{"Number17"};
    for (const std::string& area : Expected(CallBet::Tiers)) expected.push_back(area);
    EXPECT_EQ(ChipAreas(t), expected);
    EXPECT_EQ(t.game->actualBet, 70);
    t.game->Undo();  // the favourite is one bet
    EXPECT_TRUE(t.game->chipHistory.empty());
    // Placed all or nothing like any other bet.
    t.game->totalCoins.Load(69);
    support::Tap(t.world, "Favourite(0)");
    EXPECT_TRUE(t.game->chipHistory.empty());
    EXPECT_EQ(Refusals(t), 1);
}

TEST(BetToolsTest, ADamagedFavouriteIsAnEmptySlot) {
    EXPECT_TRUE(BetTools::ParseFavourite("Number17:10,Split_4_7:50"));
    for (const char* bad : {"", "Number17", "Number17:", "Number17:-5", "Nowhere:10",
                            "Number17:10,", "Number17:1e3", "Number17:99999999999999999999"})
        EXPECT_FALSE(BetTools::ParseFavourite(bad)) << bad;
    const std::vector<BetTools::SavedChip> chips{{"Red", 50}, {"Number0", 10}};
    const auto back = BetTools::ParseFavourite(BetTools::FavouriteText(chips));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].area, "Number0");
    EXPECT_EQ((*back)[1].value, 10);
}

// Every new control and key, while the ball runs and while the result shows.
TEST(BetToolsTest, NothingNewActsDuringASpinOrAResult) {
    GameTable t;
    t.game->totalCoins.Load(100000);
    OpenRacetrack(t);
    support::Tap(t.world, "CallBet(Zero)");
    support::Tap(t.world, "SaveFavourite(1)");
    t.ui->Spin();
    BetTools& tools = Tools(t);
    const char* buttons[] = {"Racetrack",    "DoubleBet",        "RebetSpin",
                             "Track17",      "CallBet(Voisins)", "NeighbourWidth(4)",
                             "Favourite(1)", "SaveFavourite(2)", "DeleteFavourite(1)"};
    for (CurrentState during :
         {CurrentState::ROULETTE, CurrentState::RESULT, CurrentState::RESULT_FINAL}) {
        ASSERT_TRUE(t.world.run_until([&] { return t.game->currentState == during; }, 120));
        SCOPED_TRACE(CurrentStateName(during));
        t.world.frame(support::kFrame);
        EXPECT_FALSE(tools.RacetrackShown());
        const size_t chips = t.game->chipHistory.size();
        const int64_t bet = t.game->actualBet;
        for (const char* name : buttons) {
            plat::Object* o = t.scene().find(name);
            ASSERT_NE(o, nullptr) << name;
            // The racetrack's own buttons are gone; the tools beside UNDO come back with it
            // while the result shows, and refuse like it.
            const std::string_view n = name;
            if (n != "Racetrack" && n != "DoubleBet" && n != "RebetSpin") {
                EXPECT_FALSE(t.world.ui().reachable(*o->get<plat::Button>())) << name;
            }
            o->get<plat::Button>()->click();  // even pressed by a script, it does nothing
        }
        for (plat::Key k : {plat::Key::T, plat::Key::D, plat::Key::S}) {
            plat::KeyPress press;
            press.key = k;
            t.world.input().push_key(press);
            t.world.frame(support::kFrame);
        }
        EXPECT_TRUE(
            t.game->currentState == during ||
            (during == CurrentState::RESULT && t.game->currentState == CurrentState::RESULT_FINAL));
        EXPECT_EQ(t.game->chipHistory.size(), chips);
        EXPECT_EQ(t.game->actualBet, bet);
        EXPECT_EQ(tools.neighbourWidth, 2);
        EXPECT_FALSE(tools.racetrackOpen && tools.RacetrackShown());
        EXPECT_FALSE(tools.favourites[1].empty());
        EXPECT_TRUE(tools.favourites[2].empty());
    }
    // Back at the table the racetrack is as the player left it: open.
    t.game->ResetTableAfterWinning();
    t.game->currentState.ReleaseTouch();
    t.world.frame(support::kFrame);
    EXPECT_TRUE(tools.RacetrackShown());
}

TEST(BetToolsTest, KeysReachTheTools) {
    GameTable t;
    auto key = [&](plat::Key k) {
        plat::KeyPress press;
        press.key = k;
        t.world.input().push_key(press);
        t.world.frame(support::kFrame);
    };
    key(plat::Key::T);
    EXPECT_TRUE(Tools(t).RacetrackShown());
    t.Bet("Number8", 10);
    key(plat::Key::D);
    EXPECT_EQ(t.game->actualBet, 20);
    key(plat::Key::T);
    EXPECT_FALSE(Tools(t).RacetrackShown());
    key(plat::Key::S);  // no round yet
    EXPECT_EQ(t.game->currentState, CurrentState::TABLE);
}

// A mouse or a finger resting on the racetrack lights the numbers it covers on the layout.
TEST(BetToolsTest, HoverLightsTheCoveredNumbers) {
    GameTable t;
    OpenRacetrack(t);
    t.world.input().push_pointer(plat::PointerAction::Move,
                                 support::PointOf(t.world, "CallBet(Zero)"));
    t.world.frame(support::kFrame);
    for (int n = 0; n <= 36; ++n) {
        const auto numbers = table::CallBetNumbers(CallBet::Zero);
        const bool covered = std::find(numbers.begin(), numbers.end(), n) != numbers.end();
        EXPECT_EQ(t.Cell(n).highLight->active_self(), covered) << n;
    }
    // A finger held on a number of the oval lights its neighbours, and the bet is placed on
    // release as for a tap.
    const glm::vec2 track = support::PointOf(t.world, "Track26");
    t.Down(track);
    for (int n : {35, 3, 26, 0, 32}) EXPECT_TRUE(t.Cell(n).highLight->active_self()) << n;
    EXPECT_FALSE(t.Cell(15).highLight->active_self());
    t.Up(track);
    EXPECT_EQ(t.game->chipHistory.size(), 5u);
    // Closed, the racetrack lights nothing more.
    support::Tap(t.world, "Racetrack");
    for (int n = 0; n <= 36; ++n) EXPECT_FALSE(t.Cell(n).highLight->active_self()) << n;
}

}  // namespace
