#include "support/stored_file.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/prefs/prefs.h"
#include "support/game.h"

namespace {

namespace fs = std::filesystem;

// The game's connection stays open for the whole session while the test reads the file and,
// as an earlier run would, writes it through a second store: each read sees every flush so far.
TEST(StoredFile, SeesEveryFlushBesideAGameThatKeepsItsConnectionOpen) {
    support::TempDir temp{"stored"};
    const std::string file = temp.File("progress.db");
    EXPECT_TRUE(support::StoredRows(file).empty());
    EXPECT_FALSE(fs::exists(file)) << "a read made the file";

    auto game = std::make_unique<plat::Prefs>(file);
    for (int32_t i = 0; i < 40; ++i) {
        game->set_int("TotalCoins", i);
        ASSERT_TRUE(game->flush());
        auto row = support::StoredRowOf(file, "TotalCoins");
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(row->kind, "int");
        EXPECT_EQ(row->value, std::to_string(i));
        if (i % 10 == 5) {
            plat::Prefs other(file);
            EXPECT_EQ(other.get_int("TotalCoins", -1), i);
            other.set_string("written" + std::to_string(i), "beside");
            ASSERT_TRUE(other.flush());
        }
    }
    const auto rows = support::StoredRows(file);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.at("written25").value, "beside");
    game.reset();
    plat::Prefs next(file);
    EXPECT_EQ(next.get_int("TotalCoins", -1), 39);
    EXPECT_EQ(next.get_string("written35", ""), "beside");
}

// A read that cannot be made fails the test with its reason instead of coming back empty,
// and leaves the file as it was.
TEST(StoredFile, AFileThatCannotBeReadFailsTheTestAndIsLeftAlone) {
    support::TempDir temp{"stored"};
    const std::string file = temp.File("progress.db");
    const std::string junk(4096, 'x');
    std::ofstream(file, std::ios::binary) << junk;
    EXPECT_NONFATAL_FAILURE(support::StoredRows(file), "cannot read");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
    EXPECT_FALSE(fs::exists(file + "-wal"));
}

}  // namespace
