/*
 * Keeps the component in its world's render registry for as long as it is live.
 */
#include "platform/render/render_preparer.h"

#include "platform/render/render_registry.h"

namespace plat {

void RenderPreparer::on_live() {
    RenderRegistry::add(world(), this);
}
void RenderPreparer::on_unlive() {
    RenderRegistry::remove(world(), this);
}

}  // namespace plat
