#pragma once
// Which numbers a hit box on the felt covers by its place alone, read the way a croupier reads
// a chip: a box inside the grid covers the cells it overlaps; a box on or beyond the line by
// the dozens covers whole columns of three; a box beyond the "2 to 1" line covers whole rows.
// The even-money boxes cannot be read by place and give nullopt.

#include <optional>
#include <vector>

#include "scenes/felt_geometry.h"

namespace scenes_test {

inline std::optional<std::vector<int>> NumbersCoveredByPlace(const scenes::FeltRect& r) {
    using namespace scenes;
    const FeltRect zero = NumberCell(0);
    const FeltRect last = NumberCell(36);
    const float grid_near = NumberCell(1).max.y;
    const float grid_right = last.max.x;
    // Boxes meet on shared lines; float noise there is no overlap.
    constexpr float e = 1e-5f;
    auto apart = [](float lo, float hi, float olo, float ohi) {
        return !(lo + e < ohi && olo + e < hi);
    };
    std::vector<int> out;
    if (r.min.y + e >= EvenMoneyBox(0).min.y) return std::nullopt;
    if (r.min.x + e >= grid_right) {  // the "2 to 1" boxes
        for (int n = 1; n <= 36; ++n) {
            const FeltRect c = NumberCell(n);
            if (!apart(r.min.y, r.max.y, c.min.y, c.max.y)) out.push_back(n);
        }
        return out;
    }
    if (r.max.y > grid_near + e) {  // on the outer line or in the dozens: whole columns
        if (!apart(r.min.x, r.max.x, zero.min.x, zero.max.x)) out.push_back(0);
        for (int n = 1; n <= 36; ++n) {
            const FeltRect c = NumberCell(n);
            if (!apart(r.min.x, r.max.x, c.min.x, c.max.x)) out.push_back(n);
        }
        return out;
    }
    for (int n = 0; n <= 36; ++n) {
        const FeltRect c = NumberCell(n);
        if (!apart(r.min.x, r.max.x, c.min.x, c.max.x) &&
            !apart(r.min.y, r.max.y, c.min.y, c.max.y))
            out.push_back(n);
    }
    return out;
}

}  // namespace scenes_test
