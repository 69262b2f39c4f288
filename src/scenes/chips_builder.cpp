// The chip template, one face per chip value, and how chips stack on an area.

#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "scenes/art.h"
#include "scenes/chip_dimensions.h"
#include "scenes/chip_stacks.h"
#include "scenes/scene_parts.h"
#include "table/chip_script.h"
#include "table/game_controller.h"

namespace scenes {

void BuildChips(SceneContext& ctx) {
    GameController& game = ctx.game;
    // Each value and its face come from the same kind, so a chip always wears its own face.
    game.chipValues.clear();
    game.chipValuesMaterial.clear();
    for (size_t i = 0; i < kChipKinds.size(); ++i) {
        auto face = plat::Material::make("chip " + art::ChipText(static_cast<int>(i)), {1, 1, 1, 1},
                                         art::ChipTexture(static_cast<int>(i)));
        face->specular = 0.35f;
        face->shininess = 40.0f;
        game.chipValues.push_back(kChipKinds[i].value);
        game.chipValuesMaterial.push_back(face);
    }
    game.allInChipMaterial =
        plat::Material::make("chip ALL IN", {1, 1, 1, 1}, art::AllInChipTexture());
    game.allInChipMaterial->specular = 0.35f;
    game.allInChipMaterial->shininess = 40.0f;

    // The template is never shown itself; the pool is made of hidden copies of it. Its origin
    // is the bottom of the chip, so a chip put at an area's position lies on the felt. Its
    // renderer only carries the face: the chips on the table are drawn as stacks.
    plat::Object& chip = ctx.scene.create("chipTemplate");
    chip.set_local_position({0.0f, kFeltHeight, 0.0f});
    auto& renderer = chip.add<plat::MeshRenderer>(nullptr, game.chipValuesMaterial.front());
    auto& script = chip.add<ChipScript>();
    script.chipRenderer = &renderer;
    chip.set_active(false);
    game.chipTemplate = &chip;

    plat::Object& stacks = ctx.scene.create("chipStacks");
    auto& drawn = stacks.add<ChipStacks>();
    drawn.game = &game;
    drawn.radius = kChipRadius;
    drawn.height = kChipThickness;
    // The faces in the order of the atlas: the chip values', then the all-in chip's.
    drawn.faces = game.chipValuesMaterial;
    drawn.faces.push_back(game.allInChipMaterial);
    plat::Object& all = ctx.scene.create("stacks", &stacks);
    drawn.drawn = &all.add<plat::MeshRenderer>(nullptr, nullptr);
    drawn.use_faces();
    all.set_active(false);

    game.chipHeight = kChipThickness;
    // A stack leans a little, as chips dropped by hand do.
    game.chipOffsetX = 0.0006f;
    game.chipOffsetZ = -0.0004f;
}

}  // namespace scenes
