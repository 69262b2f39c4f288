/*
 * Checks a key-value store kept in an SQLite file by writing through one plat::Prefs, then opening
 * another on the same path, so that what the second returns must have come from disk. The fixture
 * gives each test a fresh folder, a path in it with no file yet, and a log that is searched for
 * the store's messages. A raw SQLite connection plays another program, which inspects, alters or
 * locks the file behind the store's back. Sets show in their own store at once but reach the file
 * through flush, so a test flushes before it reopens. Two tests at the end use an in-memory store
 * and no fixture.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "platform/device/log.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six X's in place with the name it picked, so the pattern has to
        // be a writable string and is read back afterwards as the path.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The overload with an error code does not throw for a failed removal, which in a
        // destructor would end the whole test program.
        fs::remove_all(path, ec);
    }
};

// Runs SQL straight on the file, as another program would.
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    void exec(const char* sql) {
        char* err = nullptr;
        // A failed ASSERT returns from exec only. The calling test goes on, with the failure
        // recorded and SQLite's message shown.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
};

// The order of the members matters: file is built from dir.path, so dir must come first. Stores
// made in a test body are gone before the fixture's members, so the log they point to outlives
// them and the folder is removed last.
struct PrefsFile : ::testing::Test {
    TempDir dir;
    fs::path file = dir.path / "progress.db";
    plat::RecordingLog log;

    // Looks for the fragment within single lines, so one that spans two lines is not found. Lines
    // pile up over all stores given this log, so a match may stem from an earlier store unless the
    // log was cleared.
    bool logged(std::string_view fragment) const {
        for (auto& line : log.lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
};

std::string key(const char* prefix, size_t i) {
    return std::string(prefix).append(std::to_string(i));
}

TEST_F(PrefsFile, EveryKindRoundTripsExactlyThroughTheFile) {
    // The values sit at the edges of each kind. None equals the default its read passes (42,
    // 42.0f, "default"), so a lost key cannot pass for a stored one.
    const std::vector<int32_t> ints = {0, -1, 5000, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()};
    const std::vector<float> floats = {0.8f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity()};
    // "3000000000" is past the int32 maximum of 2147483647 and must come back as text. The string
    // with a NUL is given its length, 3 + 1 + 6 = 10, as the constructor would otherwise stop at
    // the NUL.
    const std::vector<std::string> strings = {"",
                                              "5 6 2 7 15 0",
                                              "3000000000",
                                              "Caf\u00e9 \u2615 \u65e5\u672c \U0001F3B0",
                                              std::string("nul\0inside", 10),
                                              "it's; DROP TABLE prefs"};
    {
        plat::Prefs p(file.string(), &log);
        for (size_t i = 0; i < ints.size(); ++i) p.set_int(key("i", i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) p.set_float(key("f", i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i) p.set_string(key("s", i), strings[i]);
        ASSERT_TRUE(p.flush());
    }
    plat::Prefs p(file.string(), &log);
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(p.get_int(key("i", i), 42), ints[i]);
    // Compared by bits, since -0.0f == 0.0f holds and a lost sign would go unseen.
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(p.get_float(key("f", i), 42.0f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << i;
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(p.get_string(key("s", i), "default"), strings[i]) << "string " << i;
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsFile, MissingKeysAndKeysOfAnotherKindReadAsTheDefault) {
    {
        plat::Prefs p(file.string());
        p.set_int("WasRated", 7);
        p.set_float("MusicVolume", 0.25f);
        // Digits stored as a string: a store that converted between kinds would return 5000 for
        // get_int below, where the default 9 is expected.
        p.set_string("TotalCoins", "5000");
        ASSERT_TRUE(p.flush());
    }
    plat::Prefs p(file.string(), &log);
    EXPECT_EQ(p.get_int("winCOunt", 0), 0);
    EXPECT_EQ(p.get_int("wincount", -3), -3);  // keys are case-sensitive
    // Has to stay above the reads of another kind, as those do add lines to the log.
    EXPECT_TRUE(log.lines().empty()) << "an absent key is no fault";
    EXPECT_EQ(p.get_float("SoundVolume", 0.8f), 0.8f);
    EXPECT_EQ(p.get_string("LastNumbers", "5 6 2 7 15 0"), "5 6 2 7 15 0");
    EXPECT_EQ(p.get_float("WasRated", 0.5f), 0.5f);
    EXPECT_EQ(p.get_string("WasRated", "x"), "x");
    EXPECT_EQ(p.get_int("MusicVolume", 9), 9);
    EXPECT_EQ(p.get_int("TotalCoins", 9), 9);
    EXPECT_EQ(p.get_float("TotalCoins", 9.0f), 9.0f);
    EXPECT_TRUE(logged("prefs: TotalCoins is not stored as an int; reading the default"));
    EXPECT_TRUE(logged("prefs: WasRated is not stored as a string; reading the default"));
    // A write of another kind replaces the value and its kind.
    p.set_string("WasRated", "yes");
    EXPECT_EQ(p.get_int("WasRated", 0), 0);
    EXPECT_EQ(p.get_string("WasRated", ""), "yes");
}

TEST_F(PrefsFile, WritesShowAtOnceAndOnlyFlushedOnesOutliveTheStore) {
    {
        plat::Prefs p(file.string());
        p.set_int("kept", 1);
        p.set_string("removed", "soon gone");
        EXPECT_EQ(p.get_int("kept", 0), 1);
        EXPECT_EQ(p.get_string("removed", ""), "soon gone");
        ASSERT_TRUE(p.flush());
        // "kept" goes through three values: 1 and 2 are flushed, 3 is not. The reopened store must
        // read 2, which shows both that a later flush replaces the row and that destroying a store
        // does not save pending changes.
        p.set_int("kept", 2);
        p.remove("removed");
        EXPECT_FALSE(p.has("removed"));
        ASSERT_TRUE(p.flush());
        p.set_int("kept", 3);
        p.set_int("unflushed", 4);
        EXPECT_EQ(p.get_int("kept", 0), 3);
        EXPECT_EQ(p.get_int("unflushed", 0), 4);
    }
    plat::Prefs p(file.string());
    EXPECT_EQ(p.get_int("kept", 0), 2);
    EXPECT_FALSE(p.has("unflushed"));
    EXPECT_FALSE(p.has("removed"));
    EXPECT_EQ(p.keys(), std::vector<std::string>{"kept"});
}

TEST_F(PrefsFile, TheFileHoldsOneTypedRowPerKey) {
    {
        plat::Prefs p(file.string());
        p.set_int("winCOunt", 3);
        p.set_float("MusicVolume", 0.5f);
        p.set_string("TotalCoins", "-250");
        ASSERT_TRUE(p.flush());
    }
    RawDb raw(file);
    sqlite3_stmt* s = nullptr;
    // typeof gives the storage class SQLite really used, so the test sees that "-250" stayed text
    // and was not turned into an integer. Sorting is by bytes, which puts capitals before
    // "winCOunt".
    ASSERT_EQ(sqlite3_prepare_v2(raw.db,
                                 "SELECT key, kind, typeof(value), CAST(value AS TEXT) FROM prefs "
                                 "ORDER BY key",
                                 -1, &s, nullptr),
              SQLITE_OK);
    std::vector<std::tuple<std::string, std::string, std::string, std::string>> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto col = [&](int i) {
            // Copied into a string because the pointer from sqlite3_column_text is good only until
            // the next step or finalize.
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
        };
        rows.emplace_back(col(0), col(1), col(2), col(3));
    }
    // Must come before raw goes out of scope: sqlite3_close refuses to close a connection that
    // still has an open statement.
    sqlite3_finalize(s);
    using Row = std::tuple<std::string, std::string, std::string, std::string>;
    EXPECT_EQ(rows, (std::vector<Row>{{"MusicVolume", "float", "real", "0.5"},
                                      {"TotalCoins", "string", "text", "-250"},
                                      {"winCOunt", "int", "integer", "3"}}));
}

TEST_F(PrefsFile, UnusableEntriesAreSkippedAndLoggedWhileTheRestLoads) {
    {
        plat::Prefs p(file.string());
        p.set_int("good", 5);
        ASSERT_TRUE(p.flush());
    }
    {
        RawDb raw(file);
        // The kinds here are ones the store itself writes, so only the values give the rows away:
        // 5000000000 does not fit an int32, a blob is no string and 'seven' is no integer.
        raw.exec(
            "INSERT INTO prefs VALUES ('huge', 'int', 5000000000), ('blob', 'string', x'00'),"
            " ('text', 'int', 'seven')");
    }
    plat::Prefs p(file.string(), &log);
    EXPECT_EQ(p.keys(), std::vector<std::string>{"good"});
    EXPECT_EQ(p.get_int("huge", -1), -1);
    EXPECT_TRUE(logged("skipped 3 unreadable entries"));
}

struct BrokenFile {
    // Shown in the failure trace, and also compared in the test below: renaming "damaged pages"
    // here alone would send that case to the branch that expects no keys.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // path as their argument.
    void (*make)(const fs::path& file);
};

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

const BrokenFile kBrokenFiles[] = {
    {"text", [](const fs::path& f) { write_bytes(f, "this is not a database, just text\n"); }},
    {"other program's database",
     [](const fs::path& f) { RawDb(f).exec("CREATE TABLE scores(name TEXT, points INT)"); }},
    // Anything beside the table and its index would run, or be kept, with every flush.
    {"a trigger",
     [](const fs::path& f) {
         // The prefs table is the same in the trigger, view and second table cases, so the added
         // object is the only thing that can make the store turn the file down.
         RawDb raw(f);
         raw.exec(
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
             "('int','float','string')), value NOT NULL)");
         raw.exec(
             "CREATE TRIGGER stall AFTER UPDATE ON prefs BEGIN "
             "UPDATE prefs SET value = value WHERE key = new.key; END");
     }},
    {"a view",
     [](const fs::path& f) {
         RawDb raw(f);
         raw.exec(
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
             "('int','float','string')), value NOT NULL)");
         raw.exec("CREATE VIEW coins AS SELECT value FROM prefs WHERE key = 'TotalCoins'");
     }},
    {"a second table",
     [](const fs::path& f) {
         RawDb raw(f);
         raw.exec(
             "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
             "('int','float','string')), value NOT NULL)");
         raw.exec("CREATE TABLE extra(x)");
     }},
    {"prefs table of other columns",
     [](const fs::path& f) {
         RawDb(f).exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT)");
     }},
    {"damaged pages",
     [](const fs::path& f) {
         {
             // The connection lives in its own block so that it is closed, with its pages written,
             // before the bytes are overwritten below.
             RawDb raw(f);
             // With a rollback journal the rows land in the main file itself, not in a -wal file
             // beside it, so the overwritten bytes are ones a reader would use.
             raw.exec("PRAGMA journal_mode=DELETE");
             raw.exec(
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
                 "('int','float','string')), value NOT NULL)");
             // Writes key1 to key500, each with 100 x's. That is over 50000 bytes and so spreads
             // over many pages, which leaves sound ones to read back after one is ruined.
             raw.exec(
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                 " INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.100c', 'x') FROM n");
         }
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         // With 4096-byte pages this covers bytes 4112 to 7111, short of the page's end at 8191,
         // so the pages after it stay whole.
         io.seekp(4096 + 16);  // inside the second page: the table's b-tree
         io << std::string(3000, '\xA5');
     }},
};

TEST_F(PrefsFile, AFileThatDoesNotOpenCleanlyIsMovedAsideKeepingWhatChecksOut) {
    for (const auto& broken : kBrokenFiles) {
        SCOPED_TRACE(broken.name);
        // Each case starts in an empty folder; otherwise the file moved aside by the case before
        // would still hold the name .broken-1 expected below.
        fs::remove_all(dir.path);
        fs::create_directory(dir.path);
        log.clear();
        broken.make(file);
        const auto original_size = fs::file_size(file);
        {
            plat::Prefs p(file.string(), &log);
            if (std::string_view(broken.name) == "damaged pages") {
                // The rows of the sound pages are read back, each as it was written.
                EXPECT_GT(p.keys().size(), 0u);
                // Fewer than the 500 written: the rows of the overwritten page must be missing,
                // not made up.
                EXPECT_LT(p.keys().size(), 500u);
                for (const auto& k : p.keys())
                    EXPECT_EQ(p.get_string(k, ""), std::string(100, 'x'));
            } else {
                EXPECT_TRUE(p.keys().empty());
            }
            // Taking the note clears it, so the second call gives an empty string.
            EXPECT_NE(p.take_recovery_note(), "");
            EXPECT_EQ(p.take_recovery_note(), "");
            EXPECT_TRUE(logged("moved to " + file.string() + ".broken-1"));
            ASSERT_TRUE(fs::exists(file.string() + ".broken-1"));
            // An equal size shows the file was moved whole, not cut or rewritten on the way.
            EXPECT_EQ(fs::file_size(file.string() + ".broken-1"), original_size);
            p.set_int("fresh", 1);
            ASSERT_TRUE(p.flush());
        }
        plat::Prefs again(file.string(), &log);
        EXPECT_EQ(again.get_int("fresh", 0), 1);
    }
}

TEST_F(PrefsFile, ASecondBrokenFileGetsTheNextFreeName) {
    write_bytes(file, "junk one");
    { plat::Prefs p(file.string(), &log); }
    write_bytes(file, "junk two");
    { plat::Prefs p(file.string(), &log); }
    EXPECT_TRUE(logged("moved to " + file.string() + ".broken-2"));
    std::ifstream first(file.string() + ".broken-1");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "junk one");
}

TEST_F(PrefsFile, AFailedFlushIsLoggedAndItsChangesWaitForTheNextFlush) {
    plat::Prefs p(file.string(), &log);
    p.set_int("before", 1);
    ASSERT_TRUE(p.flush());
    RawDb raw(file);
    raw.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk says no'); "
        "END");
    // One change to a stored key and one new key, so the later flush has to carry both kinds of
    // pending write.
    p.set_int("before", 2);
    p.set_string("after", "x");
    // The trigger is never run inside the game's save: the save fails instead.
    EXPECT_FALSE(p.flush());
    // This is SQLite's refusal of a forbidden action, not the trigger's own "disk says no", so the
    // trigger's body did not run.
    EXPECT_TRUE(logged("not authorized"));
    EXPECT_EQ(p.save_problem(), "the save file cannot be written");
    EXPECT_EQ(p.get_int("before", 0), 2);  // reads still see the writes
    raw.exec("DROP TRIGGER refuse");
    // Nothing is set again before this flush; it writes what the failed one left pending.
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(p.save_problem(), "");
    plat::Prefs again(file.string());
    EXPECT_EQ(again.get_int("before", 0), 2);
    EXPECT_EQ(again.get_string("after", ""), "x");
}

// A file whose pages are damaged past reading: what the file still holds wins, the last good
// copy gives what it lost, a damaged line of the copy is skipped, and only what neither holds
// is missing.
TEST_F(PrefsFile, ADamagedFileTakesWhatItLostFromTheLastGoodCopy) {
    {
        plat::Prefs p(file.string(), &log);
        p.set_string("TotalCoins", "100");
        p.set_int("winCOunt", 1);
        p.set_float("MusicVolume", 0.25f);
        // The copy is text read line by line, so the spaces in the key and the backslash and
        // newline in the value check that it keeps such characters apart from its own layout.
        p.set_string("only in the copy", "a b\\c\n");
        ASSERT_TRUE(p.flush());
        // The copy is looked for only after this wait, since flush alone is not taken here to mean
        // that it is written.
        ASSERT_TRUE(p.wait_written(5));
    }
    const std::string copy = plat::Prefs::backup_path(file.string());
    ASSERT_TRUE(fs::exists(copy));
    {
        RawDb raw(file);
        // The copy still says 100, so reading 200 later shows that the file goes before the copy.
        raw.exec("UPDATE prefs SET value = '200' WHERE key = 'TotalCoins'");
        raw.exec("DELETE FROM prefs WHERE key IN ('only in the copy', 'winCOunt')");
        raw.exec("CREATE INDEX byValue ON prefs(value)");  // not the game's: the file is rebuilt
    }
    {
        // The copy's line of winCOunt is damaged.
        std::ifstream in(copy);
        std::string text(std::istreambuf_iterator<char>(in), {});
        const size_t at = text.find("winCOunt 1");
        ASSERT_NE(at, std::string::npos);
        // "winCOunt" has 8 letters and a space follows, so offset 9 is the digit. With 7 in place
        // of 1 the line still looks well formed, and a store that did not notice the change would
        // read 7.
        text[at + 9] = '7';
        std::ofstream(copy) << text;
    }
    plat::Prefs p(file.string(), &log);
    EXPECT_EQ(p.get_string("TotalCoins", ""), "200");
    EXPECT_EQ(p.get_float("MusicVolume", 0), 0.25f);
    EXPECT_EQ(p.get_string("only in the copy", ""), "a b\\c\n");
    EXPECT_FALSE(p.has("winCOunt"));
    // Of the four keys written, TotalCoins and MusicVolume come from the file, "only in the copy"
    // comes from the copy, and winCOunt is the damaged line.
    EXPECT_TRUE(logged("2 values read back from it"));
    EXPECT_TRUE(logged("1 from the last good copy"));
    EXPECT_TRUE(logged("1 damaged lines"));
    EXPECT_NE(p.take_recovery_note().find("1 from the last good copy"), std::string::npos);
    // The rebuilt file is clean and already holds it all.
    plat::RecordingLog quiet;
    plat::Prefs again(file.string(), &quiet);
    EXPECT_EQ(again.get_string("only in the copy", ""), "a b\\c\n");
    EXPECT_TRUE(quiet.lines().empty());
}

// A FIFO would hang an open or a read forever; nothing at the path is opened but a file.
TEST_F(PrefsFile, AFifoAtThePathIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    // The copy's path is a FIFO as well, so falling back to the copy must not wait either.
    ASSERT_EQ(mkfifo(plat::Prefs::backup_path(file.string()).c_str(), 0600), 0);
    plat::Prefs p(file.string(), &log);
    p.set_int("x", 1);
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(logged("a FIFO, not a regular file"));
    EXPECT_EQ(p.save_problem(), "the save file is not a regular file");
}

// Another program in a write on the file: the save point does not wait for it; the changes
// land once it lets go, and later ones join them in order.
TEST_F(PrefsFile, AFileHeldByAnotherProgramIsWrittenInTheBackground) {
    plat::Prefs p(file.string(), &log);
    p.set_int("x", 1);
    ASSERT_TRUE(p.flush());
    ASSERT_TRUE(p.wait_written(5));
    RawDb raw(file);
    // Takes the write lock at once, without any change being made, and holds it until the COMMIT.
    raw.exec("BEGIN IMMEDIATE");
    p.set_int("x", 2);
    // True here means accepted, not yet on disk: the wait below still times out while the lock is
    // held.
    EXPECT_TRUE(p.flush());
    p.set_int("y", 3);
    EXPECT_TRUE(p.flush());
    EXPECT_TRUE(logged("saving in the background"));
    EXPECT_FALSE(p.wait_written(0.3));
    raw.exec("COMMIT");
    EXPECT_TRUE(p.wait_written(10));
    EXPECT_EQ(p.save_problem(), "");
    plat::Prefs again(file.string() + "");
    EXPECT_EQ(again.get_int("x", 0), 2);
    EXPECT_EQ(again.get_int("y", 0), 3);
}

// The file removed while playing: saves would land in a file no start reads. Everything is
// written to the path again; with the folder gone too, the player is told.
TEST_F(PrefsFile, AFileRemovedWhilePlayingIsWrittenAgainOrReported) {
    plat::Prefs p(file.string(), &log);
    p.set_int("x", 1);
    p.set_int("y", 2);
    ASSERT_TRUE(p.flush());
    fs::remove(file);
    // Only y changes after the removal. That x reads 1 afterwards shows the store wrote all its
    // values to the new file, not just the pending one.
    p.set_int("y", 3);
    EXPECT_TRUE(p.flush());
    {
        plat::Prefs again(file.string());
        EXPECT_EQ(again.get_int("x", 0), 1);
        EXPECT_EQ(again.get_int("y", 0), 3);
    }
    // Lets the earlier save finish, so that no write is under way when the folder goes.
    ASSERT_TRUE(p.wait_written(5));
    fs::remove_all(dir.path);
    p.set_int("y", 4);
    EXPECT_FALSE(p.flush());
    EXPECT_EQ(p.save_problem(), "the save file was removed");
    fs::create_directory(dir.path);
    p.set_int("y", 5);
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(p.save_problem(), "");
    plat::Prefs again(file.string());
    EXPECT_EQ(again.get_int("x", 0), 1);
}

TEST_F(PrefsFile, APathThatCannotBeOpenedIsLeftAloneAndFlushesFail) {
    plat::Prefs p(dir.path.string(), &log);  // a folder, not a file
    p.set_int("x", 1);
    EXPECT_EQ(p.get_int("x", 0), 1);
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(fs::is_directory(dir.path));
    // The name a moved file would get. The folder must keep its place, since it is no damaged
    // save.
    EXPECT_FALSE(fs::exists(dir.path.string() + ".broken-1"));
    EXPECT_TRUE(logged("progress will not be saved"));
}

TEST_F(PrefsFile, AFlushedValueSurvivesAKillRightAfterTheFlush) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::Prefs p(file.string());
        p.set_int("A", 1);
        // _exit skips the destructors; a normal exit from the test would let the child's copy of
        // the fixture remove the folder the parent still reads.
        if (!p.flush()) _exit(3);
        p.set_int("B", 2);
        // SIGKILL cannot be caught, so p is never destroyed and only the flush can have saved A.
        // Exit code 4 would mean the signal did not end the child; the parent accepts neither 3
        // nor 4.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    plat::Prefs p(file.string(), &log);
    EXPECT_EQ(p.get_int("A", 0), 1);
    EXPECT_FALSE(p.has("B"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsFile, TheLogStaysSmallHoweverManyFlushesASessionMakes) {
    plat::Prefs p(file.string(), &log);
    for (int i = 0; i < 400; ++i) {
        for (int k = 0; k < 17; ++k) p.set_string(key("k", k), std::to_string(i * 1000 + k));
        ASSERT_TRUE(p.flush()) << "flush " << i;
    }
    const fs::path wal = file.string() + "-wal";
    // Measured while p is open, as SQLite may fold the log into the file and delete it when the
    // last connection closes. A missing log counts as 0 bytes.
    EXPECT_LE(fs::exists(wal) ? fs::file_size(wal) : 0, 64u * 1024);
    EXPECT_LE(fs::file_size(file), 16u * 1024);
    plat::Prefs again(file.string());
    // The last round has i = 399, so k3 holds 399 * 1000 + 3.
    EXPECT_EQ(again.get_string("k3", ""), "399003");
}

TEST(Prefs, AMemoryStoreReadsWritesAndFlushes) {
    plat::Prefs p(":memory:");
    p.set_string("TotalCoins", "5000");
    EXPECT_TRUE(p.flush());
    // A write after a flush and then a second flush: the first must leave the store usable, with
    // its earlier value still there.
    p.set_int("winCOunt", 1);
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(p.get_string("TotalCoins", ""), "5000");
    EXPECT_EQ(p.get_int("winCOunt", 0), 1);
}

TEST(Prefs, NaNIsRefusedSoLaterFlushesStillWork) {
    plat::RecordingLog log;
    plat::Prefs p(":memory:", &log);
    p.set_float("MusicVolume", 0.5f);
    // SQLite stores a NaN as NULL, which a NOT NULL value column like the one in the tables above
    // would reject at each flush. The set is therefore refused with one log line and the earlier
    // 0.5 stays.
    p.set_float("MusicVolume", std::nanf(""));
    EXPECT_EQ(p.get_float("MusicVolume", 0.8f), 0.5f);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(p.flush());
}

}  // namespace
