#pragma once
// A chip on the table, and the record of one chip of the bet last spun.
//
// Chips are pooled (GameController::poolOfChips): a hidden chip is free, a shown chip lies on
// exactly one bet area. Hiding a chip takes it off its area.

#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/scene/behaviour.h"

namespace plat {
class MeshRenderer;
}
class LayoutSlot;
class LayoutNumber;

class ChipScript : public plat::Cloneable<ChipScript, plat::Behaviour> {
  public:
    // What the chip is worth, in coins.
    int64_t value = 0;
    // The part of the chip whose material shows its value.
    plat::MeshRenderer* chipRenderer = nullptr;
    // The area the chip lies on: exactly one is set while it lies on the table, none in the pool.
    LayoutSlot* layoutSlot = nullptr;
    LayoutNumber* layoutnumber = nullptr;
    // Placed while all-in mode was on: worth everything left to bet at that moment.
    bool allInChip = false;
    // The placement of several chips at once the chip belongs to (a call bet, a doubled bet),
    // undone together; 0 for a chip placed on its own.
    uint32_t betStep = 0;

    // Hiding hook: leaves its area (which then reads 0 until the next spin counts it again).
    void on_disable() override;
    void remap(const plat::CloneMap& map) override;
};

// One chip of the bet last spun, kept so the bet can be repeated.
struct ChipData {
    ChipData(int64_t value, LayoutSlot* layoutSlot, LayoutNumber* layoutnumber, glm::vec3 pos)
        : value(value), layoutSlot(layoutSlot), layoutnumber(layoutnumber), pos(pos) {}

    int64_t value;               // the chip's value at the spin, in coins
    LayoutSlot* layoutSlot;      // the slot it lay on, or none
    LayoutNumber* layoutnumber;  // the number cell it lay on, or none
    glm::vec3 pos;               // its world position at the spin
};
