// The shop's wheel looks as painted: whatever a look does with the bowl and the cone, its
// pockets stay red, black and green in the wheel's order and every number stands out.

#include "scenes/shop_looks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/texture.h"
#include "table/layout.h"
#include "table/wheel/wheel_builder.h"
#include "table/wheel/wheel_visuals.h"

namespace {

// Coordinates are cut down to whole pixels and channels scaled to 0..1. The caller has to run
// ensure_pixels first.
glm::vec3 At(const plat::Texture& t, float x, float y) {
    const glm::u8vec4 p = t.pixel(static_cast<int>(x), static_cast<int>(y));
    return glm::vec3(p) / 255.0f;
}

// The weights add up to 1, so white gives 1, black 0 and pure red 0.3.
float Luma(glm::vec3 c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The dark test comes first, so a nearly black pixel with a slight green tint is still black. Red
// must be over twice the green: (0.6, 0.1, 0.1) is red, while a golden (0.5, 0.3, 0.1) is "other".
std::string ColourOf(glm::vec3 c) {
    if (std::max({c.r, c.g, c.b}) < 0.2f) return "black";
    if (c.g > c.r && c.g > c.b) return "green";
    if (c.r > 0.35f && c.r > 2.0f * c.g) return "red";
    return "other";
}

TEST(ShopLooks, EveryWheelLookKeepsItsPocketsInTheWheelsColoursAndItsNumbersReadable) {
    namespace atlas = wheel_atlas;
    const float cell = static_cast<float>(atlas::kWidth) / 37.0f;
    for (int look = 0; look < scenes::kWheelLooks; ++look) {
        auto t = scenes::WheelLookTexture(look);
        ASSERT_EQ(t->width(), atlas::kWidth);
        ASSERT_EQ(t->height(), atlas::kHeight);
        t->ensure_pixels();
        for (int slot = 0; slot < 37; ++slot) {
            const int n = kWheelOrder[static_cast<size_t>(slot)];
            const std::string want = n == 0 ? "green" : table::IsRed(n) ? "red" : "black";
            // The middle of the slot's cell: half a cell for slot 0, 36.5 cells for slot 36.
            const float x = cell * (static_cast<float>(slot) + 0.5f);
            const glm::vec3 pocket = At(*t, x, 0.5f * (atlas::kPocketTop + atlas::kPocketBottom));
            EXPECT_EQ(ColourOf(pocket), want) << "look " << look << ", pocket " << n;
            // The number: the ink in the middle of its cell against the cell's own colour.
            const glm::vec3 ground = At(*t, x - 0.4f * cell, atlas::kRingTop + 4.0f);
            EXPECT_EQ(ColourOf(ground), want) << "look " << look << ", ring at " << n;
            float contrast = 0.0f;
            // Scans the middle 60 percent of the cell and keeps the largest difference. White on a
            // red of (0.6, 0.1, 0.1), whose luma is 0.25, gives 0.75 and passes.
            for (float dx = -0.3f * cell; dx <= 0.3f * cell; dx += 1.0f)
                for (float y = atlas::kRingTop + 16.0f; y < atlas::kRingBottom - 16.0f; y += 1.0f)
                    contrast = std::max(contrast, std::abs(Luma(At(*t, x + dx, y)) - Luma(ground)));
            EXPECT_GT(contrast, 0.6f) << "look " << look << ", number " << n;
        }
    }
}

// Compares pointers, not pixels. Look 6 must not have its pixels painted before the last check.
TEST(ShopLooks, EachLookIsOnePictureForTheProgramsLife) {
    EXPECT_EQ(scenes::WheelLookTexture(3), scenes::WheelLookTexture(3));
    EXPECT_NE(scenes::WheelLookTexture(3), scenes::WheelLookTexture(4));
    EXPECT_EQ(scenes::TableLookTexture(5), scenes::TableLookTexture(5));
    EXPECT_FALSE(scenes::TableLookTexture(6)->has_pixels()) << "painted only when needed";
}

}  // namespace
