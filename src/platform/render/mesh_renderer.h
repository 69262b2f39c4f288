#pragma once
// MeshRenderer: draws a mesh with a material at its object's world transform, while the
// component is enabled and its object is shown in the hierarchy.

#include <memory>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace plat {

class MeshRenderer : public Cloneable<MeshRenderer> {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : mesh(std::move(mesh)), material(std::move(material)) {}

    std::shared_ptr<Mesh> mesh;          // none: draws nothing
    std::shared_ptr<Material> material;  // none: a plain white material
    // Transparent meshes draw by ascending order first, then back to front (decals on felt).
    int render_order = 0;

    // Swaps the look (another wheel, table or chip); the old material is left as it was.
    void set_material(std::shared_ptr<Material> m) { material = std::move(m); }

  protected:
    void on_live() override;
    void on_unlive() override;
};

}  // namespace plat
