/*
 * Checks the hit boxes of the betting areas as plain geometry, with no scene built: boxes cover
 * their own numbers, the raised slot boxes keep clear of each other, and the flat ones fill the
 * layout.
 */
#include "scenes/felt_geometry.h"

#include <gtest/gtest.h>

#include "scenes/layout_coverage.h"
#include "table/layout.h"

namespace {

TEST(FeltGeometry, EveryAreaBoxCoversExactlyItsNumbersByPlace) {
    int checked = 0;
    for (const auto& area : table::BetAreas()) {
        const auto covered = scenes_test::NumbersCoveredByPlace(scenes::HitBoxOf(area).rect);
        // A box with no place among the numbers gives no answer and is skipped; the count below
        // holds that to six.
        if (!covered) continue;
        EXPECT_EQ(*covered, area.numbers) << area.name;
        ++checked;
    }
    EXPECT_EQ(checked, table::kBetAreaCount - 6);  // all but the even-money boxes
}

TEST(FeltGeometry, SlotBoxesLeaveTheMiddleOfEveryCellFreeAndNeverOverlapEachOther) {
    std::vector<const table::BetArea*> slots;
    for (const auto& a : table::BetAreas())
        if (scenes::HitBoxOf(a).top > scenes::kCellHitTop) slots.push_back(&a);
    // Splits, streets, trios, corners, the first four and the lines: 108 in all.
    ASSERT_EQ(slots.size(), 60u + 12 + 2 + 22 + 1 + 11);
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto box = scenes::HitBoxOf(*slots[i]).rect;
        for (int n = 0; n <= 36; ++n) {
            const auto cell = scenes::NumberCell(n);
            // A quarter of the size each way from the centre makes the middle half of the cell, in
            // width and in depth.
            const glm::vec2 half = cell.size() * 0.25f;
            EXPECT_FALSE(box.overlaps({cell.centre() - half, cell.centre() + half}))
                << slots[i]->name << " hides the middle of " << n;
        }
        for (size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_FALSE(box.overlaps(scenes::HitBoxOf(*slots[j]).rect))
                << slots[i]->name << " / " << slots[j]->name;
    }
}

TEST(FeltGeometry, CellsAndBoxesTileTheLayoutWithoutGaps) {
    float area = 0.0f;
    for (const auto& a : table::BetAreas()) {
        const auto hit = scenes::HitBoxOf(a);
        // Only the flat boxes are summed, since the raised slot boxes lie over them and would
        // count felt twice.
        if (hit.top == scenes::kCellHitTop) area += hit.rect.size().x * hit.rect.size().y;
    }
    const auto all = scenes::LayoutBounds().size();
    // The two corners beside the zero, by the dozens and the even-money row, stay bare felt.
    const float bare = scenes::kZeroWidth * 2.0f * scenes::kOutsideRowDepth +
                       scenes::kColumnBoxWidth * 2.0f * scenes::kOutsideRowDepth;
    EXPECT_NEAR(area, all.x * all.y - bare, 1e-5f);
}

}  // namespace
