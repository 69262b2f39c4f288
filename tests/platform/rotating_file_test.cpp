#include "platform/device/rotating_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "rotating-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
};

// A long session fills at most the file and its kept copies, and the newest lines are in the
// file itself; a later start appends to what is there and rotates on the same count.
TEST(RotatingFile, KeepsTheLastFewFilesOfAtMostTheSizeGiven) {
    Folder dir;
    const fs::path file = dir.path / "game.log";
    const std::string line(99, 'x');
    {
        plat::RotatingFile log(file, nullptr, 1000, 2);
        ASSERT_TRUE(log.open());
        for (int i = 0; i < 95; ++i) log.append(line + std::to_string(i % 10));
    }
    for (const char* name : {"game.log", "game.log.1", "game.log.2"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(dir.path / name));
        EXPECT_LE(fs::file_size(dir.path / name), 1000u);
    }
    EXPECT_FALSE(fs::exists(dir.path / "game.log.3"));
    EXPECT_EQ(Read(file).substr(Read(file).size() - 100), line + "4");
    const auto before = fs::file_size(file);
    {
        plat::RotatingFile again(file, nullptr, 1000, 2);
        again.append("y");
    }
    EXPECT_EQ(fs::file_size(file), before + 1);
}

TEST(RotatingFile, AFifoAtThePathIsNotOpened) {
    Folder dir;
    const fs::path file = dir.path / "game.log";
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    std::string why;
    plat::RotatingFile log(file, &why);
    EXPECT_FALSE(log.open());
    EXPECT_NE(why.find("FIFO"), std::string::npos);
    log.append("nothing happens");
}

}  // namespace
