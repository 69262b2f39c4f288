// Outside input never runs a command, writes outside the data folder or crashes the game: the
// data folder's path and the script's lines are handed in by whoever starts the game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "headless_game.h"
#include "monetization/outside_pages.h"
#include "monetization/purchaser.h"
#include "platform/prefs/prefs.h"
#include "table/game_controller.h"

namespace {

namespace fs = std::filesystem;

// Every path under `root`, relative to it.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        out.insert(fs::relative(it->path(), root).string());
    return out;
}

// Runs the game directly (no shell) in `cwd` with the arguments; its exit status (-signal when
// a signal ended it), its output in `out`.
int RunGame(const fs::path& cwd, const std::vector<std::string>& args, std::string* out) {
    const fs::path outFile = cwd / ".game-output";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        FILE* o = std::freopen(outFile.c_str(), "w", stdout);
        if (!o || dup2(fileno(stdout), 2) < 0) _exit(126);
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::vector<char*> argv{const_cast<char*>(ROULETTE_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ROULETTE_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(outFile);
    *out = std::string(std::istreambuf_iterator<char>(in), {});
    fs::remove(outFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

struct Sandbox : ::testing::Test {
    fs::path root;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "roulette-outside-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    // No file named like the marker the hostile texts try to make, anywhere we can look.
    void ExpectNoMarker() {
        for (const fs::path& where : {root, fs::temp_directory_path(), fs::current_path()})
            for (const char* marker : {"PWNED", "PWNED2", "PWNED3"})
                EXPECT_FALSE(fs::exists(where / marker)) << (where / marker);
    }
};

const char* kRound =
    "wait 1\ntap AgreePrivacyPolicy\ntap chipButtons[0]\ntap Red\ntap Spin\n"
    "wait-state RESULT_FINAL 60\ndump\nquit\n";

TEST_F(Sandbox, AHostileDataFolderPathIsJustAFolderName) {
    const std::vector<std::string> names = {
        "a b; touch PWNED",         "$(touch PWNED)",
        "`touch PWNED2`",           "quote' \"dq\" | touch PWNED3 &",
        "caf\xFF\xFE bytes",        "-dash-first",
        "question?hash#percent%20",
    };
    const fs::path work = root / "work";
    fs::create_directory(work);
    std::ofstream(work / "round.txt") << kRound;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto before = Tree(root);
        std::string out;
        const fs::path data = root / name;
        const int status = RunGame(work,
                                   {"--headless", "--seed", "2", "--data-dir", data.string(),
                                    "--script", (work / "round.txt").string()},
                                   &out);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("\"state\":\"RESULT_FINAL\""), std::string::npos) << out;
        // What was written is inside the data folder, and the save is there.
        for (const auto& path : Tree(root))
            if (!before.count(path)) {
                EXPECT_EQ(path.rfind(name, 0), 0u) << "written outside the data folder: " << path;
            }
        EXPECT_TRUE(fs::exists(data / "progress.db"));
        ExpectNoMarker();
        fs::remove_all(data);
    }
}

TEST_F(Sandbox, HostileScriptLinesFailWithAReasonAndRunNothing) {
    const std::vector<std::string> lines = {
        "tap $(touch PWNED)",
        "tap `touch PWNED2`",
        "drag Red ;touch PWNED3",
        "slider $(touch PWNED) 1",
        "screenshot PWNED",
        "wait-state ;touch PWNED 1",
        "clock +1e308",
        "wait nan",
        "wait -1",
        "focus $(touch PWNED)",
        "store confirm; touch PWNED",
        std::string("tap caf\xFF\xFE"),
        std::string("tap a\0b", 7),
        "key $(touch PWNED)",
    };
    const fs::path work = root / "work";
    fs::create_directory(work);
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        std::ofstream(work / "s.txt", std::ios::binary) << "wait 1\n" << line << "\ndump\nquit\n";
        std::string out;
        const int status = RunGame(work,
                                   {"--headless", "--data-dir", (root / "data").string(),
                                    "--script", (work / "s.txt").string()},
                                   &out);
        // A line the game cannot run ends the script with its reason; moving the clock far is
        // allowed and the clock stays at its end. Nothing crashes.
        EXPECT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << out;
        if (status == 1) {
            EXPECT_NE(out.find("line 2: "), std::string::npos) << out;
        }
        ExpectNoMarker();
        for (const auto& path : Tree(work))
            EXPECT_TRUE(path == "s.txt") << "written beside the script: " << path;
    }
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Sandbox, HostileOutsideAddressesAreRefusedWithoutStartingAnything) {
    // Each settings file, and whether one of its values names a page (then refused in the log).
    const std::vector<std::pair<std::string, bool>> settings = {
        {R"j({"storePage": "file:///etc/passwd", "privacyPolicy": "javascript:alert(1)",
            "analyticsOptOut": "http://x/$(touch PWNED)", "instagram": "https://a b;touch PWNED",
            "facebook": "--help"})j",
         true},
        {R"j({"privacyPolicy": "http://user:pw@evil/", "instagram": "https://x/`touch PWNED2`",
            "facebook": "https://x/\"; touch PWNED3 \""})j",
         true},
        {R"j({"privacyPolicy": 5, "instagram": ["https://x"], "facebook": null})j", false},
        {"$(touch PWNED)", false},
        {std::string("{\"privacyPolicy\": \"https://caf\xFF\"}"), false},
    };
    for (const auto& [text, names] : settings) {
        SCOPED_TRACE(text);
        const fs::path data = root / "data";
        fs::create_directories(data);
        std::ofstream(data / "links.json", std::ios::binary) << text;
        {
            reliability::HeadlessGame game(data.string(), 4);
            ASSERT_TRUE(game.ok());
            OutsidePageButtons* pages = OutsidePageButtons::Of(*plat::World::current());
            ASSERT_NE(pages, nullptr);
            pages->PrivacyPolicyButton();
            pages->InstagramButton();
            pages->FacebookButton();
            ASSERT_EQ(game.Run("wait 1"), std::nullopt);
        }
        const std::string log = FileText(data / "roulette.log");
        EXPECT_EQ(log.find("links: opening"), std::string::npos) << log;
        // A string value that names a page is refused with a line of its own.
        if (names) {
            EXPECT_NE(log.find("links: refused"), std::string::npos) << log;
        }
        ExpectNoMarker();
        fs::remove_all(data);
    }
}

TEST_F(Sandbox, TamperedStoreReceiptsGrantOnlyWhatTheStoreSells) {
    struct Case {
        const char* receipts;
        int64_t coins;  // the balance once they are delivered
    };
    const Case cases[] = {
        {"t1:nosuchproduct", 5000},
        {"t1:$(touch\tPWNED) :coins1 t2: t3", 5000},
        {"t4:coins1", 5000 + Purchaser::kCoins1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receipts);
        const fs::path data = root / "data";
        fs::create_directories(data);
        {
            plat::Prefs prefs((data / "progress.db").string());
            prefs.set_string("SandboxReceipts", c.receipts);
            prefs.set_int("privacyPolicy", 0);
            ASSERT_TRUE(prefs.flush());
        }
        int64_t coins = 0;
        {
            reliability::HeadlessGame game(data.string(), 4);
            ASSERT_TRUE(game.ok());
            ASSERT_EQ(game.Run("wait 2"), std::nullopt);
            coins = game.Dump()["totalCoins"].get<int64_t>();
        }
        EXPECT_EQ(coins, c.coins);
        ExpectNoMarker();
        // Delivered once: the next start grants nothing more.
        {
            reliability::HeadlessGame again(data.string(), 5);
            ASSERT_EQ(again.Run("wait 2"), std::nullopt);
            EXPECT_EQ(again.Dump()["totalCoins"].get<int64_t>(), coins);
        }
        fs::remove_all(data);
    }
}

}  // namespace
