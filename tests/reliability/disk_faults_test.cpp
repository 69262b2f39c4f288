// Disk faults: a full disk, a failing disk and a read-only one, at start and in the middle of a
// game. Each gives one clear log line; the game plays on; the last good save stays whole; and
// the next save point after the disk recovers saves what the game holds.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fault_vfs.h"
#include "headless_game.h"
#include "platform/prefs/prefs.h"
#include "shell/save_notice.h"
#include "store_file.h"

namespace {

namespace fs = std::filesystem;
using reliability::HeadlessGame;
using reliability::Player;
using reliability::PlayRounds;
using reliability::ReadStoredFile;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "roulette-disk-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void StoreCoins(const fs::path& dir, const std::string& coins) {
    plat::Prefs prefs((dir / "progress.db").string());
    prefs.set_string("TotalCoins", coins);
    ASSERT_TRUE(prefs.flush());
}

// Lines of the game's log file that contain `fragment`.
int Mentions(const fs::path& dir, const std::string& fragment) {
    std::ifstream log(dir / "roulette.log");
    int n = 0;
    for (std::string line; std::getline(log, line);) n += line.find(fragment) != std::string::npos;
    return n;
}

// The table's notice that progress is not being saved; "" while it is not shown.
std::string Notice(HeadlessGame& game) {
    const auto dump = game.Dump();
    return dump["labels"].value("saveWarningText", "");
}

// Removes a folder the game is using, as `rm -r` would: the game may put down its last good
// copy in the middle of the removal, which then tries again.
void RemoveWhileInUse(const fs::path& dir) {
    for (int attempt = 0; attempt < 100 && fs::exists(dir); ++attempt) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ASSERT_FALSE(fs::exists(dir));
}

struct FaultCase {
    const char* name;
    fault_vfs::Fault fault;
};
const FaultCase kFaults[] = {{"full", fault_vfs::Fault::Full},
                             {"I/O error", fault_vfs::Fault::IoError},
                             {"read-only", fault_vfs::Fault::ReadOnly}};

TEST(DiskFaults, AtStart_TheReadableSaveIsPlayedOnAndSavedOnceTheDiskRecovers) {
    fault_vfs::Install();
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        StoreCoins(dir.path, "123456");
        const std::string file = (dir.path / "progress.db").string();
        int64_t coins = 0;
        {
            fault_vfs::Set(c.fault, dir.path.string());
            HeadlessGame game(dir.path.string(), 5);
            ASSERT_TRUE(game.ok());
            EXPECT_EQ(game.Dump()["totalCoins"], 123456);
            Player player(5);
            ASSERT_EQ(PlayRounds(game, player, 3), std::nullopt);
            EXPECT_EQ(Mentions(dir.path, "cannot write " + file), 1);
            EXPECT_LE(Mentions(dir.path, "prefs: flush of"), 1) << "one line, not one a save";
            EXPECT_NE(Notice(game).find("PROGRESS IS NOT BEING SAVED"), std::string::npos);
            fault_vfs::Set(fault_vfs::Fault::None);
            EXPECT_EQ(ReadStoredFile(file).coins, "123456") << "the last good save stays";

            ASSERT_EQ(PlayRounds(game, player, 1, &coins), std::nullopt);
            EXPECT_EQ(Mentions(dir.path, "works again"), 1);
            EXPECT_EQ(Notice(game), "");
            EXPECT_EQ(ReadStoredFile(file).coins, std::to_string(coins));
        }
        EXPECT_EQ(ReadStoredFile(file).check, "ok");
        HeadlessGame again(dir.path.string(), 6);
        EXPECT_EQ(again.Dump()["totalCoins"], coins);
    }
}

TEST(DiskFaults, MidGame_FailedSavesAreLoggedOnceAndTheNextSaveAfterRecoverySucceeds) {
    fault_vfs::Install();
    for (const auto& c : kFaults) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string file = (dir.path / "progress.db").string();
        HeadlessGame game(dir.path.string(), 8);
        ASSERT_TRUE(game.ok());
        Player player(8);
        int64_t saved = 0, coins = 0;
        ASSERT_EQ(PlayRounds(game, player, 2, &saved), std::nullopt);
        {
            fault_vfs::Scoped fault(c.fault, dir.path.string());
            EXPECT_EQ(Notice(game), "");
            ASSERT_EQ(PlayRounds(game, player, 3), std::nullopt);
            EXPECT_EQ(Mentions(dir.path, "prefs: flush of " + file + " failed"), 1);
            EXPECT_NE(Notice(game).find("PROGRESS IS NOT BEING SAVED"), std::string::npos);
        }
        const auto stored = ReadStoredFile(file);
        EXPECT_EQ(stored.check, "ok");
        EXPECT_EQ(stored.coins, std::to_string(saved));
        ASSERT_EQ(PlayRounds(game, player, 1, &coins), std::nullopt);
        EXPECT_EQ(Mentions(dir.path, "works again"), 1);
        EXPECT_EQ(ReadStoredFile(file).coins, std::to_string(coins));
        EXPECT_EQ(Notice(game), "");
    }
}

// Saves that cannot land are said on the table, whatever the cause, and the notice goes with
// the first save that lands.
TEST(DiskFaults, ASaveThatCannotLandIsSaidOnTheTable) {
    {
        TempFolder dir;
        fs::create_directory(dir.path / "progress.db");
        HeadlessGame game(dir.path.string(), 2);
        ASSERT_TRUE(game.ok());
        EXPECT_EQ(Notice(game), "PROGRESS IS NOT BEING SAVED: THE SAVE FILE IS A FOLDER");
    }
    {
        TempFolder dir;
        const fs::path data = dir.path / "data";
        HeadlessGame game(data.string(), 3);
        ASSERT_TRUE(game.ok());
        Player player(3);
        ASSERT_EQ(PlayRounds(game, player, 1), std::nullopt);
        EXPECT_EQ(Notice(game), "");
        RemoveWhileInUse(data);
        ASSERT_EQ(PlayRounds(game, player, 1), std::nullopt);
        EXPECT_EQ(Notice(game), "PROGRESS IS NOT BEING SAVED: THE SAVE FILE WAS REMOVED");
        fs::create_directory(data);
        int64_t coins = 0;
        ASSERT_EQ(PlayRounds(game, player, 1, &coins), std::nullopt);
        EXPECT_EQ(Notice(game), "");
        EXPECT_EQ(ReadStoredFile((data / "progress.db").string()).coins, std::to_string(coins));
    }
}

// A damaged save mended at the start is told once, then the line goes.
TEST(DiskFaults, AMendedSaveIsToldOnce) {
    TempFolder dir;
    StoreCoins(dir.path, "4321");
    {
        std::ofstream junk(dir.path / "progress.db", std::ios::binary | std::ios::trunc);
        junk << std::string(5000, 'j');
    }
    HeadlessGame game(dir.path.string(), 2);
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(game.Dump()["totalCoins"], 4321);
    EXPECT_NE(Notice(game).find("YOUR SAVE WAS DAMAGED"), std::string::npos);
    ASSERT_EQ(game.Run("wait " + std::to_string(SaveNotice::kRecoveryNoteSeconds + 1)),
              std::nullopt);
    EXPECT_EQ(Notice(game), "");
}

// A real small disk: a tmpfs of 256 KiB, when this process may mount one (root).
struct SmallDisk : ::testing::Test {
    TempFolder mountPoint;
    fs::path dir;
    bool mounted = false;
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
        if (mount("tmpfs", mountPoint.path.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        mounted = true;
        dir = mountPoint.path / "data";
        fs::create_directory(dir);
    }
    void TearDown() override {
        if (mounted) umount2(mountPoint.path.c_str(), MNT_DETACH);
    }
    bool Remount(bool readOnly) {
        return mount("tmpfs", mountPoint.path.c_str(), "tmpfs",
                     MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=256k,mode=0700") == 0;
    }
    // Fills the disk to the last byte with a file of its own.
    void Fill() {
        std::ofstream filler(mountPoint.path / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    std::string File() const { return (dir / "progress.db").string(); }
};

TEST_F(SmallDisk, ThousandsOfSavesFitBecauseTheLogIsTrimmed) {
    plat::Prefs prefs(File());
    for (int i = 0; i < 2000; ++i) {
        for (int k = 0; k < 17; ++k)
            prefs.set_string("key" + std::to_string(k), std::to_string(i * 100000 + k));
        ASSERT_TRUE(prefs.flush()) << "save " << i;
    }
}

TEST_F(SmallDisk, FullAtStart_ReadsTheSaveAndSavesWhenSpaceReturns) {
    StoreCoins(dir, "123456");
    Fill();
    HeadlessGame game(dir.string(), 3);
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(game.Dump()["totalCoins"], 123456);
    Player player(3);
    ASSERT_EQ(PlayRounds(game, player, 2), std::nullopt);
    fs::remove(mountPoint.path / "filler");
    EXPECT_EQ(ReadStoredFile(File()).coins, "123456");
    int64_t coins = 0;
    ASSERT_EQ(PlayRounds(game, player, 1, &coins), std::nullopt);
    EXPECT_EQ(ReadStoredFile(File()).coins, std::to_string(coins));
}

// (A file system cannot turn read-only under a game's open files by a remount; the fault table
// above has that case.)
TEST_F(SmallDisk, ReadOnlyAtStart_PlaysOnAndSavesWhenWritableAgain) {
    StoreCoins(dir, "777777");
    ASSERT_TRUE(Remount(true));
    int64_t coins = 0;
    {
        HeadlessGame game(dir.string(), 4);
        ASSERT_TRUE(game.ok());
        EXPECT_EQ(game.Dump()["totalCoins"], 777777);
        Player player(4);
        ASSERT_EQ(PlayRounds(game, player, 2), std::nullopt);
        ASSERT_TRUE(Remount(false));
        EXPECT_EQ(ReadStoredFile(File()).coins, "777777");
        ASSERT_EQ(PlayRounds(game, player, 1, &coins), std::nullopt);
        EXPECT_EQ(ReadStoredFile(File()).coins, std::to_string(coins));
    }
    HeadlessGame again(dir.string(), 5);
    EXPECT_EQ(again.Dump()["totalCoins"], coins);
}

}  // namespace
