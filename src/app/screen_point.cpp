#include "app/script_runner.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace app {

bool ScreenPointOf(plat::World& world, const plat::Object& object, glm::vec2& out) {
    if (object.get<plat::RectTransform>()) return plat::EventSystem::screen_point_of(object, out);
    plat::Camera* camera = plat::Camera::main_camera(world);
    if (!camera) return false;
    const glm::vec3 p = camera->world_to_screen(object.position(), world.screen_size());
    if (p.z <= 0.0f) return false;
    out = glm::vec2(p);
    return true;
}

}  // namespace app
