/*
 * Adds up the chips on each bet area, lights slot markers and redirects pointers when a table is
 * cloned; the payout is worked out from these totals.
 */
#include "table/bet_areas.h"

#include "platform/scene/object.h"
#include "table/chip_script.h"
#include "table/game_controller.h"

void LayoutNumber::awake() {
    highLight = object().first_child();
}

void LayoutNumber::CountValueInNumber() {
    // Starting from zero lets the count be repeated: chips of 10 and 50 give 60 each time.
    valueInSlot = 0;
    for (ChipScript* chip : chipsInSlot) valueInSlot += chip->value;
}

void LayoutNumber::remap(const plat::CloneMap& map) {
    for (auto*& s : neighboringSlots) s = map.map(s);
    highLight = map.map(highLight);
}

void LayoutSlot::start() {
    // Without a game controller the slot joins no list, and TakeTheBet counts only listed slots.
    if (GameController* game = GameController::Instance()) game->slotsInLayout.push_back(this);
}

void LayoutSlot::CountValueInSlot() {
    valueInSlot = 0;
    for (ChipScript* chip : chipsInSlot) valueInSlot += chip->value;
}

void LayoutSlot::ShowHighLights() {
    for (plat::Object* marker : attachedHighLights)
        if (marker) marker->set_active(true);
}

void LayoutSlot::remap(const plat::CloneMap& map) {
    for (auto*& o : attachedHighLights) o = map.map(o);
}
