#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

// The blocks of a w x h picture as a driver would give them: a whole chain, each level's bytes
// numbered so that a level read back in the wrong place shows.
plat::PictureBlocks Blocks(int w, int h, uint32_t block_bytes) {
    plat::PictureBlocks b;
    b.format = block_bytes == 8 ? 0x83F0 : 0x83F3;
    b.block_bytes = block_bytes;
    for (int n = 0;; ++n) {
        std::vector<uint8_t>& level =
            b.levels.emplace_back(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * block_bytes);
        for (size_t i = 0; i < level.size(); ++i) level[i] = static_cast<uint8_t>(i * 7 + n);
        if (w == 1 && h == 1) return b;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

// The picture cache with a driver named, as a window's renderer names it.
class KeptBlocks : public PictureCache {
  protected:
    void SetUp() override {
        PictureCache::SetUp();
        plat::use_block_driver("Mesa\nllvmpipe\n4.5 Mesa 22.3.6\n");
    }
    void TearDown() override {
        plat::use_block_driver(std::nullopt);
        PictureCache::TearDown();
    }
    fs::path BlocksFile() {
        for (const fs::path& f : Files())
            if (f.extension() == ".blk") return f;
        return {};
    }
};

TEST_F(KeptBlocks, BlocksKeptAreReadBackEqualForTheirKeySizeAndDriver) {
    // Odd sizes on the way down (15 x 9, 7 x 4, 3 x 2): their blocks round up.
    for (uint32_t bytes : {8u, 16u}) {
        const plat::PictureBlocks kept = Blocks(60, 36, bytes);
        ASSERT_TRUE(plat::store_picture_blocks("felt", 60, 36, kept));
        const auto back = plat::load_picture_blocks("felt", 60, 36);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->format, kept.format);
        EXPECT_EQ(back->block_bytes, bytes);
        EXPECT_EQ(back->levels, kept.levels);
        EXPECT_EQ(back->levels.size(), 6u);  // 60x36, 30x18, 15x9, 7x4, 3x2, 1x1
    }
    EXPECT_TRUE(plat::has_picture_blocks("felt", 60, 36));
    // Another key or size has none.
    EXPECT_FALSE(plat::load_picture_blocks("wood", 60, 36));
    EXPECT_FALSE(plat::load_picture_blocks("felt", 64, 36));
    EXPECT_FALSE(plat::has_picture_blocks("felt", 64, 36));
    // What is not a whole chain for the size is not kept.
    plat::PictureBlocks cut = Blocks(60, 36, 8);
    cut.levels.pop_back();
    EXPECT_FALSE(plat::store_picture_blocks("cut", 60, 36, cut));
    plat::PictureBlocks odd = Blocks(60, 36, 8);
    odd.levels[2].push_back(0);
    EXPECT_FALSE(plat::store_picture_blocks("odd", 60, 36, odd));
    odd = Blocks(60, 36, 8);
    odd.block_bytes = 12;
    EXPECT_FALSE(plat::store_picture_blocks("odd", 60, 36, odd));
}

TEST_F(KeptBlocks, DamagedShortStaleOrOtherDriversBlocksAreRefused) {
    const plat::PictureBlocks kept = Blocks(64, 64, 16);
    ASSERT_TRUE(plat::store_picture_blocks("k", 64, 64, kept));
    const fs::path file = BlocksFile();
    ASSERT_FALSE(file.empty());
    // A byte of the last levels changed.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-20, std::ios::end);
        f.put('\x5a');
    }
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    // Rewritten, it is good again.
    ASSERT_TRUE(plat::store_picture_blocks("k", 64, 64, kept));
    EXPECT_TRUE(plat::load_picture_blocks("k", 64, 64));
    // Cut short, or with a byte too many.
    const auto whole = fs::file_size(file);
    fs::resize_file(file, whole - 1);
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    EXPECT_FALSE(plat::has_picture_blocks("k", 64, 64));
    fs::resize_file(file, whole + 1);
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    fs::resize_file(file, 30);  // not even its head
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    ASSERT_TRUE(plat::store_picture_blocks("k", 64, 64, kept));
    // Packed by another driver: never read, though it is there before a driver is named.
    plat::use_block_driver("Mesa\nllvmpipe\n4.5 Mesa 23.0.0\n");
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    EXPECT_FALSE(plat::has_picture_blocks("k", 64, 64));
    plat::use_block_driver(std::nullopt);
    EXPECT_TRUE(plat::has_picture_blocks("k", 64, 64));
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    EXPECT_FALSE(plat::keeps_picture_blocks());
    EXPECT_FALSE(plat::store_picture_blocks("k", 64, 64, kept));
    // A driver that packs no blocks counts none as there, so its start paints what it needs.
    plat::use_block_driver("");
    EXPECT_FALSE(plat::has_picture_blocks("k", 64, 64));
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    plat::use_block_driver("Mesa\nllvmpipe\n4.5 Mesa 22.3.6\n");
    EXPECT_TRUE(plat::load_picture_blocks("k", 64, 64));
    // Another program made them.
    plat::use_picture_cache(folder, 8);
    EXPECT_FALSE(plat::load_picture_blocks("k", 64, 64));
    EXPECT_FALSE(plat::has_picture_blocks("k", 64, 64));
}

TEST_F(KeptBlocks, APictureWhoseBlocksAreKeptIsNotPaintedAhead) {
    // 64 x 32: blocks of a 64 x 32 chain.
    ASSERT_TRUE(plat::store_picture_blocks("kept", 64, 32, Blocks(64, 32, 8)));
    auto kept = Picture("kept");
    plat::paint_textures({kept, Picture("other")}, 2);
    EXPECT_EQ(paints, 1);  // the other one
    EXPECT_FALSE(kept->has_pixels());
    EXPECT_FALSE(kept->is_packed());
    // Before the window names its driver, as the start paints ahead of it.
    plat::use_block_driver(std::nullopt);
    kept->paint_ahead(true);
    EXPECT_EQ(paints, 1);
    // Its pixels are still there for whoever needs them.
    EXPECT_EQ(kept->pixel(1, 0), (glm::u8vec4{200, 9, 200, 200}));
    EXPECT_EQ(paints, 2);
}

}  // namespace
