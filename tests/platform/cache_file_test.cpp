/*
 * Checks that a cache file is accepted only if maker, kind, key, length and contents all match,
 * and that deferred sounds use the cache to be made once. Each test has its own folder below the
 * system's temporary directory, removed before and after it. use_sound_cache sets the folder and
 * maker number for clips created anywhere, so TearDown switches it off before deleting the folder.
 */
#include "platform/device/cache_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/audio/audio_clip.h"

namespace {

namespace fs = std::filesystem;

class CacheFile : public ::testing::Test {
  protected:
    // The process id and the test name keep runs in parallel out of each other's folders.
    // GoogleTest has already set the current test when the fixture is constructed, so its name can
    // be read here.
    fs::path folder = fs::temp_directory_path() /
                      ("roulette-cache-file-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::vector<uint8_t> contents{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

    // The folder is removed and not created again, so the code that writes the cache has to create
    // it.
    void SetUp() override { fs::remove_all(folder); }
    void TearDown() override {
        plat::use_sound_cache({}, 0);
        fs::remove_all(folder);
    }
    // Expects exactly one file, so a temporary file left behind by a write would fail here too.
    // With none it returns an empty path.
    fs::path OnlyFile() {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files[0];
    }
};

TEST_F(CacheFile, ReadsBackWhatWasWrittenAndNothingThatDoesNotCheckOut) {
    ASSERT_TRUE(plat::write_cache_file(folder, 7, "sound", "click", contents));
    EXPECT_EQ(plat::read_cache_file(folder, 7, "sound", "click", contents.size()), contents);

    EXPECT_FALSE(plat::read_cache_file(folder, 8, "sound", "click", contents.size()))
        << "another maker";
    EXPECT_FALSE(plat::read_cache_file(folder, 7, "picture", "click", contents.size()))
        << "another kind";
    EXPECT_FALSE(plat::read_cache_file(folder, 7, "sound", "clack", contents.size()))
        << "another key";
    EXPECT_FALSE(plat::read_cache_file(folder, 7, "sound", "click", contents.size() + 1))
        << "another length";
    EXPECT_FALSE(plat::read_cache_file({}, 7, "sound", "click", contents.size())) << "cache off";

    const fs::path file = OnlyFile();
    const auto whole = fs::file_size(file);
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"a byte of the contents changed",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Overwriting the third byte from the end leaves the size as it was, so only a check
             // of the bytes themselves can notice it.
             f.seekp(static_cast<std::streamoff>(whole - 3));
             f.put('\x7f');
         }},
        {"cut short", [&] { fs::resize_file(file, whole - 1); }},
        {"grown", [&] { std::ofstream(file, std::ios::app | std::ios::binary).put('x'); }},
        {"emptied", [&] { fs::resize_file(file, 0); }},
    };
    for (const Damage& d : damages) {
        // Writing again before each damage gives it a whole file to start from, and shows that a
        // damaged file can be replaced.
        ASSERT_TRUE(plat::write_cache_file(folder, 7, "sound", "click", contents));
        d.apply();
        EXPECT_FALSE(plat::read_cache_file(folder, 7, "sound", "click", contents.size())) << d.what;
    }
    // A FIFO where the file belongs is not opened (which would wait forever).
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(plat::read_cache_file(folder, 7, "sound", "click", contents.size()));
}

TEST_F(CacheFile, ASoundIsMadeOnceAndReadBackTheSameInALaterRun) {
    plat::use_sound_cache(folder, 3);
    std::atomic<int> made = 0;
    // Each call builds a new clip, so samples can come only from the maker or the file, never from
    // an earlier clip's memory.
    auto clip = [&] {
        return plat::AudioClip::deferred("tone", 22050, 5, [&] {
            ++made;
            return std::vector<int16_t>{-32768, 12, 32767, 4};  // one short: padded with silence
        });
    };
    const std::vector<int16_t> expected{-32768, 12, 32767, 4, 0};
    EXPECT_EQ(clip()->samples(), expected);
    EXPECT_EQ(clip()->samples(), expected) << "as the next run reads it";
    EXPECT_EQ(made, 1);

    // A damaged file is made again and replaced.
    fs::resize_file(OnlyFile(), fs::file_size(OnlyFile()) - 2);
    EXPECT_EQ(clip()->samples(), expected);
    EXPECT_EQ(made, 2);
    // The count stays at 2 because the remade sound was written over the shortened file.
    EXPECT_EQ(clip()->samples(), expected);
    EXPECT_EQ(made, 2);

    // Another program (another maker) makes its own.
    plat::use_sound_cache(folder, 4);
    EXPECT_EQ(clip()->samples(), expected);
    EXPECT_EQ(made, 3);

    // With the cache off nothing is written.
    plat::use_sound_cache({}, 0);
    // The folder is deleted first, so if it exists at the end, something was written with the
    // cache off.
    fs::remove_all(folder);
    EXPECT_EQ(clip()->samples(), expected);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
