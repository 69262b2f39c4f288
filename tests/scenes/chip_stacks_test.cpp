#include "scenes/chip_stacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "support/table.h"

namespace {

// Triangles of a chip's edge band and of its face (the round is cut in 40).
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
    size_t Triangles(size_t kind) {
        const plat::MeshRenderer* r = stacks.faces[kind];
        if (!r->object().active_self() || !r->mesh) return 0;
        return r->mesh->triangle_count();
    }
    size_t AllTriangles() {
        size_t n = 0;
        for (size_t k = 0; k < stacks.faces.size(); ++k) n += Triangles(k);
        return n;
    }
};

TEST_F(ChipStacksTest, AFullStackOfOneValueIsOneBandAndOneFace) {
    Place("Number17", std::initializer_list<size_t>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                    2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    ASSERT_EQ(game.chipHistory.size(), 21u);
    stacks.prepare_render();
    EXPECT_EQ(Triangles(2), kBand + kFace);
    EXPECT_EQ(AllTriangles(), kBand + kFace);
    // The edge's picture shows once for each chip.
    const auto& uvs = stacks.faces[2]->mesh->uvs;
    float most = 0;
    for (const auto& uv : uvs) most = std::max(most, uv.y);
    EXPECT_FLOAT_EQ(most, 21.0f);
    // The band reaches the top of the 21st chip.
    const plat::Bounds& b = stacks.faces[2]->mesh->bounds();
    EXPECT_NEAR(b.max.y - b.min.y, 21 * game.chipHeight, 1e-5f);
}

TEST_F(ChipStacksTest, TrianglesGrowWithStacksAndRunsOfValuesNotWithChips) {
    Place("Red", {0, 0, 0, 0, 0});
    Place("Dozen2", {1});
    Place("Split_1_2", {3, 3, 4, 4, 4, 3});  // three runs: two of one value, one of another
    stacks.prepare_render();
    EXPECT_EQ(Triangles(0), kBand + kFace);
    EXPECT_EQ(Triangles(1), kBand + kFace);
    EXPECT_EQ(Triangles(3), 2 * kBand + kFace);  // the top chip is a 3
    EXPECT_EQ(Triangles(4), kBand);              // covered: no face
}

TEST_F(ChipStacksTest, ALeaningStackStaysClosedWhereTheValuesChange) {
    Place("Number5", {1, 1, 6});
    stacks.prepare_render();
    // The lower run's band ends on the ring the upper chip stands on.
    const plat::Bounds& low = stacks.faces[1]->mesh->bounds();
    const plat::Bounds& high = stacks.faces[6]->mesh->bounds();
    EXPECT_NEAR(low.max.y, high.min.y, 1e-6f);
    EXPECT_NEAR(low.max.x, high.max.x, 1e-6f);
}

TEST_F(ChipStacksTest, MeshesAreMadeAgainOnlyWhenTheChipsChange) {
    Place("Number5", {1, 1});
    stacks.prepare_render();
    const uint64_t made = stacks.faces[1]->mesh->version();
    stacks.prepare_render();
    EXPECT_EQ(stacks.faces[1]->mesh->version(), made);
    Place("Number5", {1});
    stacks.prepare_render();
    EXPECT_NE(stacks.faces[1]->mesh->version(), made);
    // A cleared table shows no stack at all.
    game.ResetBet(false);
    stacks.prepare_render();
    EXPECT_EQ(AllTriangles(), 0u);
    for (const plat::MeshRenderer* r : stacks.faces) EXPECT_FALSE(r->object().active_self());
}

}  // namespace
