#include "app/script_runner.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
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

namespace {

// The control a touch on `o` would press: the nearest button, slider or scroll view at or
// above it; the object itself when none is.
const plat::Object* ControlOf(const plat::Object* o) {
    for (const plat::Object* p = o; p; p = p->parent())
        if (p->get<plat::Button>() || p->get<plat::Slider>() || p->get<plat::ScrollView>())
            return p;
    return o;
}

// What to call the element that took a touch: its control, else the screen it is part of (the
// nearest element that fades as one, a dialog or a panel), else itself.
const plat::Object* TakerName(const plat::Object* o) {
    const plat::Object* control = ControlOf(o);
    if (control != o) return control;
    for (const plat::Object* p = o; p; p = p->parent())
        if (p->get<plat::CanvasGroup>()) return p;
    return o;
}

// Faded out as a touch meets it: a group at alpha 0 at or above it takes no touch. A clear
// image still takes one (the whole strip of a slider, a hit area larger than its picture).
bool FadedOut(const plat::Object& o) {
    for (const plat::Object* p = &o; p; p = p->parent())
        if (auto* g = p->get<plat::CanvasGroup>(); g && g->alpha <= 0.0f) return true;
    return false;
}

bool Within(const plat::Object* o, const plat::Object& ancestor) {
    for (; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

}  // namespace

std::optional<std::string> TapObstacle(plat::World& world, const plat::Object& object,
                                       glm::vec2& point) {
    const std::string& name = object.name();
    if (!object.active_in_hierarchy()) return name + ": not shown";
    if (FadedOut(object)) return name + ": not shown (faded out)";
    if (!ScreenPointOf(world, object, point)) return name + ": has no place on the screen";
    const glm::ivec2 screen = world.screen_size();
    if (point.x < 0 || point.y < 0 || point.x >= screen.x || point.y >= screen.y)
        return name + ": off the screen";
    const plat::Graphic* hit = world.ui().hit_test(point);
    if (!hit) return std::nullopt;
    const plat::Object* taker = ControlOf(&hit->object());
    // Interface element: the touch must reach its own control (or something inside it).
    if (object.get<plat::RectTransform>() &&
        (Within(&hit->object(), object) || taker == ControlOf(&object)))
        return std::nullopt;
    return name + ": under " + TakerName(&hit->object())->name();
}

}  // namespace app
