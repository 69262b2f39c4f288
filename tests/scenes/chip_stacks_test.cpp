#include "scenes/chip_stacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "support/table.h"

namespace {

// Triangles of a stack's edge band and of its face (the round is cut in 40).
constexpr size_t kBand = 80, kFace = 40;

class ChipStacksTest : public ::testing::Test {
  protected:
    support::GameTable t;
    GameController& game = *t.game;
    scenes::ChipStacks& stacks = *t.world.scene().find("chipStacks")->get<scenes::ChipStacks>();

    void SetUp() override { game.totalCoins.Load(1000000000); }
    // Places chips of the values of these kinds (indices into chipValues) on an area, bottom up.
    void Place(const std::string& area, std::initializer_list<size_t> kinds) {
        for (size_t k : kinds) {
            game.currentChipValue = game.chipValues[k];
            game.currentSlot = t.world.scene().find(area);
            game.PlaceChip();
        }
    }
    size_t Triangles() {
        const plat::MeshRenderer* r = stacks.drawn;
        if (!r->object().active_self() || !r->mesh) return 0;
        return r->mesh->triangle_count();
    }
    // The face shown by the slot of the band's v.
    int FaceAt(float v) {
        const plat::Texture& table = *stacks.drawn->material->atlas_slots;
        const auto k = static_cast<size_t>(std::floor(v));
        if (k * 4 >= table.pixels.size()) return -1;
        return table.pixels[k * 4];
    }
    // The faces a stack of the mesh shows top down, read where each chip's slot is sampled.
    std::vector<int> FacesDown(float top_v, int chips) {
        std::vector<int> out;
        for (int i = 0; i < chips; ++i) out.push_back(FaceAt(top_v + i + 0.5f));
        return out;
    }
};

TEST_F(ChipStacksTest, AFullStackOfOneValueIsOneBandAndOneFace) {
    Place("Number17", std::initializer_list<size_t>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                    2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    ASSERT_EQ(game.chipHistory.size(), 21u);
    stacks.prepare_render();
    EXPECT_EQ(Triangles(), kBand + kFace);
    // The edge's picture shows once for each chip, inside the stack's 21 slots.
    const auto& uvs = stacks.drawn->mesh->uvs;
    float least = 1e9f, most = 0;
    for (const auto& uv : uvs) {
        least = std::min(least, uv.y);
        most = std::max(most, uv.y);
    }
    EXPECT_GT(least, 0.0f);
    EXPECT_LT(most, 21.0f);
    EXPECT_GT(most, 20.9f);
    EXPECT_EQ(FacesDown(least, 21), std::vector<int>(21, 2));
    // The band reaches the top of the 21st chip.
    const plat::Bounds& b = stacks.drawn->mesh->bounds();
    EXPECT_NEAR(b.max.y - b.min.y, 21 * game.chipHeight, 1e-5f);
}

TEST_F(ChipStacksTest, AStackOfManyValuesIsStillOneBandAndEachChipShowsItsFace) {
    Place("Red", {0, 0, 0, 0, 0});
    Place("Dozen2", {1});
    Place("Split_1_2", {3, 3, 4, 4, 4, 3});  // bottom up
    stacks.prepare_render();
    EXPECT_EQ(Triangles(), 3 * (kBand + kFace));
    EXPECT_EQ(stacks.drawn->material->atlas_rows, static_cast<int>(stacks.faces.size()));
    // Every stack's band and face are in the mesh: the split's top face (slot of its top chip)
    // is a 3, and down the band its chips read 3 4 4 4 3 3.
    const auto& uvs = stacks.drawn->mesh->uvs;
    std::vector<float> tops;  // the lowest v of each stack's slots
    for (const auto& uv : uvs) {
        const float slot = std::floor(uv.y);
        if (uv.y - slot < 0.02f && std::find(tops.begin(), tops.end(), slot) == tops.end())
            tops.push_back(slot);
    }
    std::vector<std::vector<int>> found;
    for (float top : tops) {
        std::vector<int> down;
        for (int f = FaceAt(top + 0.5f), i = 0; f >= 0 && i < 6; f = FaceAt(top + ++i + 0.5f))
            down.push_back(f);
        found.push_back(down);
    }
    std::vector<int> split = {3, 4, 4, 4, 3, 3};
    bool seen = false;
    for (const auto& down : found)
        if (down.size() >= split.size() && std::equal(split.begin(), split.end(), down.begin()))
            seen = true;
    EXPECT_TRUE(seen);
}

TEST_F(ChipStacksTest, AnAllInChipWearsTheAtlassLastFace) {
    Place("Number5", {1, 1});
    game.chipHistory.back()->chipRenderer->material = game.allInChipMaterial;
    stacks.prepare_render();
    const auto& uvs = stacks.drawn->mesh->uvs;
    float least = 1e9f;
    for (const auto& uv : uvs) least = std::min(least, uv.y);
    EXPECT_EQ(FacesDown(least, 2),
              (std::vector<int>{static_cast<int>(stacks.faces.size()) - 1, 1}));
}

TEST_F(ChipStacksTest, TheMeshIsMadeAgainOnlyWhenTheChipsChange) {
    Place("Number5", {1, 1});
    stacks.prepare_render();
    const uint64_t made = stacks.drawn->mesh->version();
    stacks.prepare_render();
    EXPECT_EQ(stacks.drawn->mesh->version(), made);
    Place("Number5", {1});
    stacks.prepare_render();
    EXPECT_NE(stacks.drawn->mesh->version(), made);
    // A chip of another value on top changes the slots' faces, not the band's shape.
    const uint64_t table = stacks.drawn->material->atlas_slots->version();
    const uint64_t shape = stacks.drawn->mesh->version();
    game.chipHistory.back()->chipRenderer->material = game.chipValuesMaterial[4];
    stacks.prepare_render();
    EXPECT_EQ(stacks.drawn->mesh->version(), shape);
    EXPECT_NE(stacks.drawn->material->atlas_slots->version(), table);
    // A cleared table shows no stack at all.
    game.ResetBet(false);
    stacks.prepare_render();
    EXPECT_EQ(Triangles(), 0u);
    EXPECT_FALSE(stacks.drawn->object().active_self());
}

TEST(ChipAtlas, HoldsEachPictureInItsRowTopToBottom) {
    auto a = std::make_shared<plat::Texture>(4, 2, glm::u8vec4{10, 0, 0, 255});
    auto b = plat::Texture::deferred(4, 2, [] { return std::vector<uint8_t>(4 * 2 * 4, 200); });
    auto atlas = scenes::ChipStacks::Atlas({a, b});
    ASSERT_EQ(atlas->width(), 4);
    ASSERT_EQ(atlas->height(), 4);
    EXPECT_EQ(atlas->pixel(3, 1), (glm::u8vec4{10, 0, 0, 255}));
    EXPECT_EQ(atlas->pixel(0, 2), (glm::u8vec4{200, 200, 200, 200}));
    // The deferred picture is not kept twice.
    EXPECT_FALSE(b->has_pixels());
}

// The atlas is kept on disk only when every face is, under a name that tells the faces and
// their order apart.
TEST(ChipAtlas, IsKeptOnDiskUnderItsFacesNamesOnlyWhenEveryFaceIs) {
    const auto face = [](const char* key) {
        auto t = plat::Texture::deferred(4, 2, [] { return std::vector<uint8_t>(4 * 2 * 4, 9); });
        t->cache_key = key;
        return t;
    };
    const auto ab = scenes::ChipStacks::Atlas({face("art/a"), face("art/b")});
    const auto ba = scenes::ChipStacks::Atlas({face("art/b"), face("art/a")});
    EXPECT_FALSE(ab->cache_key.empty());
    EXPECT_NE(ab->cache_key, ba->cache_key);
    auto plain = std::make_shared<plat::Texture>(4, 2, glm::u8vec4{10, 0, 0, 255});
    EXPECT_TRUE(scenes::ChipStacks::Atlas({face("art/a"), plain})->cache_key.empty());
}

}  // namespace
