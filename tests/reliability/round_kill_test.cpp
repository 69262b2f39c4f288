// A round killed (SIGKILL) or quit at chosen moments, in the game binary itself: after the
// restart the round is settled once, with the number the ball was going to, exactly as the
// round played to its end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The headless game on a data folder, fed its script line by line on its standard input: it
// waits for the next line, so the test decides when a kill lands.
class Game {
  public:
    explicit Game(const fs::path& dir) {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            setenv("ALSOFT_DRIVERS", "null", 1);
            execl(ROULETTE_BINARY, ROULETTE_BINARY, "--headless", "--seed", "7", "--clock",
                  "1700000000", "--data-dir", dir.c_str(), "--script", "-",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fdopen(fromChild[0], "r");
    }
    ~Game() {
        if (pid_ > 0) Kill();
    }

    // Runs the lines, then a dump; the dump, with the log lines of every dump so far in "log".
    nlohmann::json Send(std::vector<std::string> lines) {
        lines.push_back("dump");
        std::string text;
        for (const auto& l : lines) text += l + "\n";
        if (write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
        char* line = nullptr;
        size_t size = 0;
        nlohmann::json dump;
        while (getline(&line, &size, out_) > 0) {
            if (line[0] != '{') continue;
            dump = nlohmann::json::parse(line, nullptr, false);
            break;
        }
        free(line);
        if (dump.is_object())
            for (const auto& l : dump["log"]) log_.push_back(l.get<std::string>());
        return dump;
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log_.begin(), log_.end(), line));
    }
    void Kill() {
        kill(pid_, SIGKILL);
        End();
    }
    void Quit() {
        const std::string quit = "quit\n";
        if (write(in_, quit.data(), quit.size()) < 0) return;
        End();
    }

  private:
    void End() {
        close(in_);
        fclose(out_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int in_ = -1;
    FILE* out_ = nullptr;
    std::vector<std::string> log_;
};

bool Shows(const nlohmann::json& dump, const std::string& name) {
    for (const auto& n : dump["shown"])
        if (n == name) return true;
    return false;
}

// What the player finds once the round is over: the balance and the statistics panel.
struct Outcome {
    int64_t coins = -1;
    std::string winRate, spins, lastSpin;
    bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.coins << " coins, " << o.winRate << " won of " << o.spins << ", last "
               << o.lastSpin;
}
Outcome Read(Game& game) {
    const auto dump = game.Send({"tap ToStats", "wait 1"});
    Outcome o;
    if (!dump.is_object()) return o;
    o.coins = dump["totalCoins"];
    o.winRate = dump["labels"].value("winRateText", "");
    o.spins = dump["labels"].value("totalSpinsText", "");
    o.lastSpin = dump["labels"].value("lastSpinText", "");
    return o;
}

enum class Moment { AfterLaunch, MidFlight, BeforeTheDrop, AfterTheDrop, InTheResult, Never };

class RoundKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "roulette-round-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path Fresh(const std::string& name) {
        const fs::path dir = root_ / name;
        fs::create_directories(dir);
        return dir;
    }

    // 500 on `area`, the spin, and the game stopped at `moment` (killed, or quit). Fills the
    // tenths of a second from the launch to the number when asked to find them.
    int Play(const fs::path& dir, const std::string& area, Moment moment, bool killed,
             int* dropTenths = nullptr) {
        Game game(dir);
        game.Send(
            {"wait 1", "tap AgreePrivacyPolicy", "tap chipButtons[3]", "tap " + area, "wait 1"});
        auto dump = game.Send({"tap Spin"});
        EXPECT_EQ(dump["state"], "ROULETTE");
        int number = -1;
        auto numberSeen = [&] {
            for (int n = 0; n <= 36; ++n)
                if (game.Count("winningNumberIs " + std::to_string(n))) number = n;
            return number >= 0;
        };
        switch (moment) {
            case Moment::AfterLaunch:
                break;
            case Moment::MidFlight:
                game.Send({"wait 3"});
                EXPECT_FALSE(numberSeen());
                break;
            case Moment::BeforeTheDrop:
            case Moment::AfterTheDrop: {
                const int tenths = drop_ - (moment == Moment::BeforeTheDrop ? 1 : 0);
                for (int i = 0; i < tenths; ++i) game.Send({"wait 0.1"});
                EXPECT_EQ(numberSeen(), moment == Moment::AfterTheDrop);
                break;
            }
            case Moment::InTheResult:
            case Moment::Never:
                for (int i = 0; !numberSeen() && i < 600; ++i) {
                    game.Send({"wait 0.1"});
                    if (dropTenths) *dropTenths = i + 1;
                }
                EXPECT_EQ(game.Send({"wait-state RESULT_FINAL 20"})["state"], "RESULT_FINAL");
                break;
        }
        if (moment == Moment::Never) {
            game.Send({"tap ResultPopup", "wait 1"});
            played_ = Read(game);
        }
        if (killed)
            game.Kill();
        else
            game.Quit();
        return number;
    }

    // The next start, played as a player would (the privacy notice answered, the result
    // dismissed), then one more start: the outcomes of both, and the numbers settled.
    Outcome Restart(const fs::path& dir, int& settled, int number) {
        Outcome first;
        {
            Game game(dir);
            auto dump = game.Send({"wait 1"});
            if (Shows(dump, "AgreePrivacyPolicy")) dump = game.Send({"tap AgreePrivacyPolicy"});
            if (dump["state"] == "ROULETTE" || dump["state"] == "RESULT")
                dump = game.Send({"wait-state RESULT_FINAL 20"});
            if (dump["state"] == "RESULT_FINAL") game.Send({"tap ResultPopup", "wait 1"});
            EXPECT_EQ(game.Send({})["state"], "TABLE");
            first = Read(game);
            settled =
                game.Count("the round left unsettled is settled with " + std::to_string(number));
            game.Quit();
        }
        Game game(dir);
        game.Send({"wait 2"});
        EXPECT_EQ(Read(game), first) << "the start after paid again";
        EXPECT_EQ(game.Count("winningNumberIs " + std::to_string(number)), 0);
        game.Quit();
        return first;
    }

    fs::path root_;
    int drop_ = 0;
    Outcome played_;
};

TEST_F(RoundKillTest, KilledOrQuitAtAnyMomentTheRoundIsSettledOnceWithItsNumber) {
    // The throw is the same whatever the bet: learn its number and when it comes, then bet on
    // it and beside it.
    const int number = Play(Fresh("learn"), "Number0", Moment::Never, false, &drop_);
    ASSERT_GE(number, 0);
    ASSERT_GT(drop_, 1);
    const std::string areas[] = {"Number" + std::to_string(number),
                                 "Number" + std::to_string((number + 1) % 37)};
    const std::pair<Moment, const char*> moments[] = {
        {Moment::AfterLaunch, "just after the launch"},
        {Moment::MidFlight, "mid-flight"},
        {Moment::BeforeTheDrop, "just before the drop"},
        {Moment::AfterTheDrop, "at the drop"},
        {Moment::InTheResult, "in the result"}};
    for (const std::string& area : areas) {
        ASSERT_EQ(Play(Fresh(area), area, Moment::Never, false), number);
        const Outcome played = played_;
        EXPECT_EQ(played.spins, "1");
        for (bool killed : {true, false})
            for (const auto& [moment, name] : moments) {
                SCOPED_TRACE(area + (killed ? ", killed " : ", quit ") + name);
                const fs::path dir = Fresh(area + name + (killed ? "k" : "q"));
                Play(dir, area, moment, killed);
                int settled = 0;
                EXPECT_EQ(Restart(dir, settled, number), played);
                const bool open = moment != Moment::AfterTheDrop && moment != Moment::InTheResult;
                EXPECT_EQ(settled, open ? 1 : 0) << "settled at the restart";
            }
    }
}

}  // namespace
