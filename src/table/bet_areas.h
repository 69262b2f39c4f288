#pragma once
// The two kinds of bet area on the table. A number cell (`LayoutNumber`, tag "Numbers") is the
// straight bet on one number; a slot (`LayoutSlot`, tag "Slots") covers a group of numbers and
// pays its multiplier. The chips lying on an area are listed in placement order.

#include <cstdint>
#include <vector>

#include "platform/scene/behaviour.h"

namespace plat {
class Object;
}
class ChipScript;
class LayoutSlot;

// Tags of the touchable objects of the two kinds of area.
inline constexpr const char* kNumbersTag = "Numbers";
inline constexpr const char* kSlotsTag = "Slots";

class LayoutNumber : public plat::Cloneable<LayoutNumber, plat::Behaviour> {
  public:
    // Chips on this cell, in the order they were put there.
    std::vector<ChipScript*> chipsInSlot;
    // Total of those chips; fresh only between the start of a spin and the clearing after it.
    int64_t valueInSlot = 0;
    // Every slot that wins with this number.
    std::vector<LayoutSlot*> neighboringSlots;
    // The cell's marker: its first child, taken at wake.
    plat::Object* highLight = nullptr;

    void awake() override;
    // valueInSlot <- the sum of the chips' values.
    void CountValueInNumber();
    void remap(const plat::CloneMap& map) override;
};

class LayoutSlot : public plat::Cloneable<LayoutSlot, plat::Behaviour> {
  public:
    std::vector<ChipScript*> chipsInSlot;
    int64_t valueInSlot = 0;
    // Coins returned per coin staked when one of the slot's numbers wins, the stake included.
    int32_t multiplier = 0;
    // A winning number lights the last of attachedHighLights (the slot's own box marker).
    bool specialSlot = false;
    // Markers lit while the finger rests on the slot (normally those of its numbers).
    std::vector<plat::Object*> attachedHighLights;

    // Joins the round controller's slotsInLayout, once every behaviour has woken.
    void start() override;
    void CountValueInSlot();
    // Shows every marker of attachedHighLights, in list order.
    void ShowHighLights();
    void remap(const plat::CloneMap& map) override;
};
