#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;

// A picture cache in a folder of the test's own, turned off again at the end.
class PictureCache : public ::testing::Test {
  protected:
    fs::path folder = fs::temp_directory_path() /
                      ("roulette-picture-cache-" + std::to_string(getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    int paints = 0;

    void SetUp() override {
        fs::remove_all(folder);
        plat::use_picture_cache(folder, 7);
    }
    void TearDown() override {
        plat::use_picture_cache({}, 0);
        fs::remove_all(folder);
    }
    // A deferred 64 x 32 picture under `key` that counts its paintings; `noise` makes one that
    // runs of equal pixels do not shorten.
    std::shared_ptr<plat::Texture> Picture(const std::string& key, bool noise = false) {
        auto t = plat::Texture::deferred(64, 32, [this, noise] {
            ++paints;
            std::vector<uint8_t> px(64 * 32 * 4, 200);
            if (noise)
                for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37 % 251);
            px[5] = 9;
            return px;
        });
        t->cache_key = key;
        return t;
    }
    std::vector<fs::path> Files() {
        std::vector<fs::path> files;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
        return files;
    }
};

TEST_F(PictureCache, APicturePaintedOnceIsReadBackTheSameInALaterRun) {
    for (bool noise : {false, true}) {
        const std::string key = noise ? "noise" : "flat";
        auto first = Picture(key, noise);
        first->ensure_pixels();
        auto again = Picture(key, noise);  // as the next run makes it
        again->ensure_pixels();
        EXPECT_EQ(paints, 1) << key;
        EXPECT_EQ(again->pixels, first->pixels) << key;
        paints = 0;
    }
    EXPECT_EQ(Files().size(), 2u);
    // Ahead of a screen not open yet, a picture the cache holds is left for its need.
    auto ahead = Picture("flat");
    ahead->paint_ahead(true);
    EXPECT_FALSE(ahead->is_packed());
    EXPECT_FALSE(ahead->has_pixels());
    ahead->ensure_pixels();
    auto painted = Picture("");
    painted->ensure_pixels();
    EXPECT_EQ(paints, 1);  // the one without a key
    EXPECT_EQ(ahead->pixels, painted->pixels);
}

TEST_F(PictureCache, ADamagedOrStaleFileIsPaintedAgainAndReplaced) {
    Picture("p", true)->ensure_pixels();
    ASSERT_EQ(Files().size(), 1u);
    const fs::path file = Files().front();
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-10, std::ios::end);
        f.put('\x5a');
    }
    auto damaged = Picture("p", true);
    damaged->ensure_pixels();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(damaged->pixels[5], 9);
    // Cut short.
    fs::resize_file(file, 40);
    Picture("p", true)->ensure_pixels();
    EXPECT_EQ(paints, 3);
    // Another program (a new build) made the pictures: none of them is trusted.
    plat::use_picture_cache(folder, 8);
    Picture("p", true)->ensure_pixels();
    EXPECT_EQ(paints, 4);
    Picture("p", true)->ensure_pixels();
    EXPECT_EQ(paints, 4);
}

TEST_F(PictureCache, PicturesWithoutAKeyOrWithTheCacheOffAreAlwaysPainted) {
    Picture("")->ensure_pixels();
    Picture("")->ensure_pixels();
    EXPECT_EQ(paints, 2);
    plat::use_picture_cache({}, 0);
    Picture("k")->ensure_pixels();
    Picture("k")->ensure_pixels();
    EXPECT_EQ(paints, 4);
    EXPECT_TRUE(Files().empty());
}

}  // namespace
