/*
 * Takes a chip off its bet area when it is hidden, so a pooled chip is no longer counted there.
 */
#include "table/chip_script.h"

#include <algorithm>

#include "platform/render/mesh_renderer.h"
#include "table/bet_areas.h"

void ChipScript::on_disable() {
    if (layoutnumber) {
        std::erase(layoutnumber->chipsInSlot, this);
        layoutnumber->valueInSlot = 0;
    }
    if (layoutSlot) {
        std::erase(layoutSlot->chipsInSlot, this);
        layoutSlot->valueInSlot = 0;
    }
    // Cleared last because the steps above need both pointers; hiding again then changes no area.
    layoutSlot = nullptr;
    layoutnumber = nullptr;
}

void ChipScript::remap(const plat::CloneMap& map) {
    chipRenderer = map.map(chipRenderer);
}
