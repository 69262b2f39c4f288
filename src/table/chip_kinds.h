#pragma once
// The chips of the game: each kind's value with the look of its face, in one table, so a value
// is always shown on its own face. Everything that lists chips (the chip bar, the chip
// selection, the chip faces, the keyboard's chip keys) reads this table or `kTableChipValues`,
// which is made from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>

// One kind of chip.
struct ChipKind {
    int32_t value;     // coins
    const char* text;  // short text printed on the face: "10", "2.5K", "1M", "1B"
    glm::vec4 color;   // main colour of the face (sRGB, opaque)
};

// Four sets of four, then one more outside the sets. Casino colours, each set of four easy to
// tell apart, the biggest chips in the richest looks.
inline constexpr std::array<ChipKind, 17> kChipKinds{{
    {10, "10", {0.93f, 0.92f, 0.88f, 1}},
    {50, "50", {0.78f, 0.10f, 0.10f, 1}},
    {100, "100", {0.10f, 0.12f, 0.14f, 1}},
    {500, "500", {0.45f, 0.18f, 0.62f, 1}},
    {1000, "1K", {0.95f, 0.78f, 0.20f, 1}},
    {2500, "2.5K", {0.92f, 0.45f, 0.66f, 1}},
    {5000, "5K", {0.93f, 0.47f, 0.12f, 1}},
    {10000, "10K", {0.30f, 0.62f, 0.90f, 1}},
    {25000, "25K", {0.14f, 0.56f, 0.26f, 1}},
    {100000, "100K", {0.20f, 0.20f, 0.22f, 1}},
    {500000, "500K", {0.50f, 0.20f, 0.10f, 1}},
    {1000000, "1M", {0.05f, 0.52f, 0.54f, 1}},
    {5000000, "5M", {0.12f, 0.18f, 0.45f, 1}},
    {10000000, "10M", {0.72f, 0.12f, 0.52f, 1}},
    {50000000, "50M", {0.68f, 0.70f, 0.74f, 1}},
    {100000000, "100M", {0.52f, 0.04f, 0.10f, 1}},
    {1000000000, "1B", {0.85f, 0.66f, 0.22f, 1}},
}};

// The chip values of the game scene, entry i the value of `kChipKinds[i]`.
inline constexpr std::array<int32_t, kChipKinds.size()> kTableChipValues = [] {
    std::array<int32_t, kChipKinds.size()> values{};
    for (size_t i = 0; i < kChipKinds.size(); ++i) values[i] = kChipKinds[i].value;
    return values;
}();
