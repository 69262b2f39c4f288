/*
 * Keeps the component listed in its world's RenderRegistry for as long as it is live.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_registry.h"

namespace plat {

void MeshRenderer::on_live() {
    RenderRegistry::add(world(), this);
}
void MeshRenderer::on_unlive() {
    RenderRegistry::remove(world(), this);
}

}  // namespace plat
