#pragma once
// ChipStacks: draws the chips lying on the table as stacks, all of them one mesh. Each stack is
// one edge band (its picture repeated once a chip) and the top chip's face; the faces under
// other chips, never seen, are left out. The chips' faces are one atlas, and each chip is a slot
// of the band's v whose face a small table names, so a stack of many values is still one band:
// the triangles grow with the stacks, not with the chips, and a full table is one draw. The
// chips' own renderers draw nothing; their materials still say which face each one wears. The
// mesh is made again only when a chip was placed, moved, hidden or given another face.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/render_preparer.h"

namespace plat {
class Material;
class MeshRenderer;
class Texture;
}  // namespace plat
class GameController;

namespace scenes {

class ChipStacks : public plat::Cloneable<ChipStacks, plat::RenderPreparer> {
  public:
    GameController* game = nullptr;  // whose pool of chips is drawn
    // The looks a chip can wear (the game's chipValuesMaterial, then its all-in face); a chip
    // whose material is none of them is not drawn.
    std::vector<std::shared_ptr<plat::Material>> faces;
    // Draws every stack, on an object of its own (hidden while no chip lies on the table). Its
    // material is made by use_faces().
    plat::MeshRenderer* drawn = nullptr;
    float radius = 0.0f;  // of a chip, metres
    float height = 0.0f;  // of a chip, metres

    // Gives `drawn` the faces' atlas as its material, lit like the first face.
    void use_faces();
    void prepare_render() override;
    void remap(const plat::CloneMap& map) override;

    // The atlas of these pictures (all of one size), top to bottom, painted when first needed.
    static std::shared_ptr<plat::Texture> Atlas(
        const std::vector<std::shared_ptr<plat::Texture>>& pictures);

  private:
    uint64_t drawn_sum_ = 0;  // sum of what the mesh shows now
    bool built_ = false;
    const plat::Material* made_ = nullptr;  // the material use_faces() gave `drawn`
};

}  // namespace scenes
