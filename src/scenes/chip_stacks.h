#pragma once
// ChipStacks: draws the chips lying on the table as stacks. The chips of one value are one
// mesh, in which each stack's run of chips of that value is one edge band (its picture repeated
// once a chip) and each stack's top chip adds its face; the faces under other chips, never
// seen, are left out. So the triangles grow with the stacks and the runs of values in them, not
// with the chips, and a full table is a few draws. The chips' own renderers draw nothing; their
// materials still say which face each one wears. The meshes are made again only when a chip
// was placed, moved, hidden or given another face, and only where something is drawn.

#include <cstdint>
#include <vector>

#include "platform/render/render_preparer.h"

namespace plat {
class MeshRenderer;
}
class GameController;

namespace scenes {

class ChipStacks : public plat::Cloneable<ChipStacks, plat::RenderPreparer> {
  public:
    GameController* game = nullptr;  // whose pool of chips is drawn
    // One renderer for each chip face (the game's chipValuesMaterial, then its all-in face), each
    // on an object of its own (hidden while no chip wears that face).
    std::vector<plat::MeshRenderer*> faces;
    float radius = 0.0f;  // of a chip, metres
    float height = 0.0f;  // of a chip, metres

    void prepare_render() override;
    void remap(const plat::CloneMap& map) override;

  private:
    uint64_t drawn_ = 0;  // sum of what the meshes show now
    bool built_ = false;
};

}  // namespace scenes
