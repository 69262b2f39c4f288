// Damaged saves: a table of files a crash, a disk or a hand could leave, each starting the game
// as it should: what can be read is read, what breaks its format keeps its default with a log
// line, a file that is not ours is moved aside, and the game then plays and saves.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "headless_game.h"
#include "platform/prefs/prefs.h"
#include "store_file.h"

namespace {

namespace fs = std::filesystem;
using reliability::ExecOnFile;
using reliability::HeadlessGame;
using reliability::Player;
using reliability::PlayRounds;

constexpr const char* kTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value NOT NULL);";

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// A sound save of the game holding `coins` and a few more keys.
void GoodSave(const fs::path& file, const std::string& coins) {
    plat::Prefs prefs(file.string());
    prefs.set_string("TotalCoins", coins);
    prefs.set_int("winCOunt", 3);
    prefs.set_string("LastNumbers", "1 2 3 4 5 6");
    for (int i = 0; i < 200; ++i)
        prefs.set_string("filler" + std::to_string(i), std::string(60, 'f'));
    prefs.flush();
}
void Stored(const fs::path& file, const std::string& key, const std::string& kind,
            const std::string& sqlValue) {
    GoodSave(file, "4242");
    ExecOnFile(file.string(), "INSERT OR REPLACE INTO prefs VALUES ('" + key + "', '" + kind +
                                  "', " + sqlValue + ")");
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
    int64_t coins;          // the balance the game starts with
    const char* logged;     // a fragment of the log line it must write ("" for none)
    bool movedAside;        // the file is kept as progress.db.broken-1
    bool keepCopy = false;  // the last good copy of the sound save stays beside the file
};

// Each damage that loses the file's own rows is tried twice: alone (only what the file still
// holds comes back) and with the last good copy beside it (the copy gives the rest).
const Damage kDamages[] = {
    {"garbage", [](const fs::path& f) { WriteBytes(f, std::string(3000, '\x5A')); }, 5000,
     "moved to", true},
    {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }, 5000, "", false},
    {"a header and nothing more",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         WriteBytes(f, ReadBytes(f).substr(0, 100));
     },
     5000, "moved to", true},
    {"a header and nothing more, with the copy",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         WriteBytes(f, ReadBytes(f).substr(0, 100));
     },
     4242, "203 from the last good copy", true, true},
    {"cut in the middle",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         const std::string all = ReadBytes(f);
         WriteBytes(f, all.substr(0, all.size() / 2));
     },
     5000, "moved to", true},
    {"damaged pages",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 8);
         io << std::string(2000, '\xA5');
     },
     5000, "moved to", true},
    {"damaged pages, with the copy",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 8);
         io << std::string(2000, '\xA5');
     },
     4242, "from the last good copy (203 values, 0 damaged lines)", true, true},
    {"another program's database",
     [](const fs::path& f) { ExecOnFile(f.string(), "CREATE TABLE scores(name, points)"); }, 5000,
     "moved to", true},
    {"a trigger",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         ExecOnFile(f.string(),
                    "CREATE TRIGGER loop AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = "
                    "value WHERE key = new.key; END");
     },
     4242, "more than the prefs table", true},
    {"a view",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         ExecOnFile(f.string(), "CREATE VIEW v AS SELECT * FROM prefs");
     },
     4242, "more than the prefs table", true},
    {"an index of its own",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         ExecOnFile(f.string(), "CREATE INDEX byKind ON prefs(kind)");
     },
     4242, "more than the prefs table", true},
    // Found by the fuzzer: a key index that names another row than the table holds; a quick
    // check passes it, and a write of one key then lands in another key's row.
    {"an index that disagrees with its table",
     [](const fs::path& f) {
         fs::copy_file(fs::path(RELIABILITY_DIR) / "fuzz/corpus/prefs_file/index_mismatch.db", f);
     },
     5000, "missing from index", true},
    // Found by the fuzzer: a schema format this SQLite cannot read was left in place, and no
    // save of the session reached the disk.
    {"an unsupported schema format",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(44);
         io << std::string("\0\0\0\xff", 4);
     },
     5000, "unsupported file format", true},
    // Found by the fuzzer: a header whose write version SQLite cannot write opens read-only, and
    // every save of every later session failed.
    {"a write version of a later format",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(18);
         io << std::string("\x0a", 1);
     },
     4242, "has a format this game cannot write; 203 values kept", true},
    {"other columns",
     [](const fs::path& f) {
         ExecOnFile(f.string(), "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)");
     },
     5000, "other columns", true},
    {"a balance of another kind", [](const fs::path& f) { Stored(f, "TotalCoins", "int", "123"); },
     5000, "TotalCoins is not stored as a string", false},
    {"a negative balance", [](const fs::path& f) { Stored(f, "TotalCoins", "string", "'-5'"); },
     5000, "stored TotalCoins is malformed", false},
    {"a balance beyond 64 bits",
     [](const fs::path& f) { Stored(f, "TotalCoins", "string", "'9223372036854775808'"); }, 5000,
     "stored TotalCoins is malformed", false},
    {"the largest balance",
     [](const fs::path& f) { Stored(f, "TotalCoins", "string", "'9223372036854775807'"); },
     INT64_MAX, "", false},
    {"a balance with a NUL",
     [](const fs::path& f) { Stored(f, "TotalCoins", "string", "'50' || char(0) || '0'"); }, 5000,
     "stored TotalCoins is malformed", false},
    {"a balance not UTF-8",
     [](const fs::path& f) { Stored(f, "TotalCoins", "string", "CAST(x'FFFE35' AS TEXT)"); }, 5000,
     "stored TotalCoins is malformed", false},
    {"a number off the wheel",
     [](const fs::path& f) { Stored(f, "LastNumbers", "string", "'1 2 99'"); }, 4242,
     "stored LastNumbers is malformed", false},
    {"a megabyte of last numbers",
     [](const fs::path& f) { Stored(f, "LastNumbers", "string", "printf('%.*c', 1000000, '7')"); },
     4242, "stored LastNumbers is malformed", false},
    {"too many wheels",
     [](const fs::path& f) { Stored(f, "Roulletes", "string", "'2 0 0 0 0 0 0 0 0 0 0'"); }, 4242,
     "stored Roulletes", false},
    {"a negative count", [](const fs::path& f) { Stored(f, "winCOunt", "int", "-7"); }, 4242,
     "stored winCOunt is malformed", false},
    {"an int beyond 32 bits", [](const fs::path& f) { Stored(f, "winCOunt", "int", "5000000000"); },
     4242, "skipped 1 unreadable entries", false},
    {"a garbage log beside it",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         WriteBytes(f.string() + "-wal", std::string(9000, '\x33'));
     },
     4242, "", false},
    {"a garbage index beside it",
     [](const fs::path& f) {
         GoodSave(f, "4242");
         WriteBytes(f.string() + "-shm", std::string(32768, '\x44'));
     },
     4242, "", false},
};

TEST(DamagedSaves, EachStartsTheGameAsItShouldAndTheGameThenSaves) {
    for (const auto& d : kDamages) {
        SCOPED_TRACE(d.name);
        std::string pattern = (fs::temp_directory_path() / "roulette-damaged-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        const fs::path dir = pattern, file = dir / "progress.db";
        d.make(file);
        if (!d.keepCopy) fs::remove(plat::Prefs::backup_path(file.string()));
        int64_t coins = 0;
        {
            HeadlessGame game(dir.string(), 9);
            ASSERT_TRUE(game.ok());
            EXPECT_EQ(game.Dump()["totalCoins"].get<int64_t>(), d.coins);
            Player player(9);
            ASSERT_EQ(PlayRounds(game, player, 1, &coins), std::nullopt);
        }
        const std::string log = ReadBytes(dir / "roulette.log");
        if (*d.logged)
            EXPECT_NE(log.find(d.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        EXPECT_EQ(fs::exists(file.string() + ".broken-1"), d.movedAside);
        EXPECT_EQ(reliability::ReadStoredFile(file.string()).check, "ok");
        // The next start reads what the game saved, without a word.
        fs::remove(dir / "roulette.log");
        {
            HeadlessGame again(dir.string(), 10);
            EXPECT_EQ(again.Dump()["totalCoins"].get<int64_t>(), coins);
        }
        EXPECT_EQ(ReadBytes(dir / "roulette.log").find("ERROR"), std::string::npos);
        fs::remove_all(dir);
    }
}

}  // namespace
