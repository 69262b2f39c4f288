/*
 * Turns an element's anchor, pivot, size, scale and rotation into a matrix from its own rectangle
 * to canvas units. matrix() climbs the parents recursively, and corners, world_position, to_local
 * and contains all derive from it. Nothing is cached, so each call reflects the present state of
 * the whole chain.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"

namespace plat {
namespace {

glm::mat3 translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}
glm::mat3 scale(glm::vec2 s) {
    glm::mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}
glm::mat3 rotate(float degrees) {
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.0f);
    m[0] = {c, s, 0};
    m[1] = {-s, c, 0};
    return m;
}

// For a pure z turn this is atan2(sin a, cos a), which gives -180 to 180 degrees.
float z_angle(const glm::quat& q) {
    // Angle about z of the rotation; interface elements only ever turn about the viewing axis.
    return glm::degrees(
        std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)));
}

}  // namespace

float RectTransform::angle() const {
    float a = std::fmod(z_angle(object().local_rotation()), 360.0f);
    if (a < 0.0f) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float; this brings it back to 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

void RectTransform::set_angle(float degrees) {
    object().set_local_rotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

void RectTransform::turn(float degrees) {
    object().rotate_about(glm::vec3(0, 0, 1), degrees);
}

Canvas* RectTransform::canvas() const {
    return object().get_in_parents<Canvas>();
}

glm::mat3 RectTransform::matrix() const {
    // Parent rectangle: another RectTransform above, else the canvas filling the screen.
    glm::mat3 parent(1.0f);
    glm::vec2 parent_size{0.0f};
    Object* p = object().parent();
    // Only the direct parent counts: if it has no RectTransform, the element is laid out against
    // the whole canvas.
    RectTransform* prt = p ? p->get<RectTransform>() : nullptr;
    if (prt) {
        parent = prt->matrix();
        parent_size = prt->size;
    } else if (Canvas* c = canvas()) {
        parent_size = c->size(world().screen_size());
        // Puts the canvas origin at its centre: on a 1920 by 1080 canvas the bottom left is (-960,
        // -540), and anchor (0.5, 0.5) lands on (0, 0).
        parent = translate(-parent_size * 0.5f);
    }
    const glm::vec2 anchor_point = anchor * parent_size;
    const glm::vec2 s{object().local_scale().x, object().local_scale().y};
    // Read right to left: the pivot moves to the origin, so scale and rotation act about it, then
    // it goes to the anchor point plus offset, then into the parent's space.
    return parent * translate(anchor_point + glm::vec2(anchored_position_)) *
           rotate(z_angle(object().local_rotation())) * scale(s) * translate(-pivot * size);
}

std::array<glm::vec2, 4> RectTransform::corners() const {
    const glm::mat3 m = matrix();
    auto at = [&](glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); };
    return {at({0, 0}), at({size.x, 0}), at(size), at({0, size.y})};
}

glm::vec2 RectTransform::world_position() const {
    return glm::vec2(matrix() * glm::vec3(pivot * size, 1.0f));
}

glm::vec2 RectTransform::to_local(glm::vec2 canvas_point) const {
    return glm::vec2(glm::inverse(matrix()) * glm::vec3(canvas_point, 1.0f));
}

bool RectTransform::contains(glm::vec2 canvas_point) const {
    const glm::vec2 l = to_local(canvas_point);
    return l.x >= 0 && l.y >= 0 && l.x <= size.x && l.y <= size.y;
}

}  // namespace plat
