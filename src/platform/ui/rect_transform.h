#pragma once
// RectTransform: the rectangle of an interface element inside its parent's rectangle.
//
// The element's pivot sits at `anchored_position` from the anchor point, the anchor being a
// point of the parent rectangle in 0..1 (0.5, 0.5 is its centre). Scale and the rotation about
// the viewing axis come from the object's local scale and local rotation (about z).

#include <array>
#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace plat {

class Canvas;

class RectTransform : public Cloneable<RectTransform> {
  public:
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 size{100.0f, 100.0f};  // canvas units

    // The anchored position; z is kept for callers that treat it as a 3D position.
    const glm::vec3& anchored_position() const { return anchored_position_; }
    void set_anchored_position(glm::vec3 p) { anchored_position_ = p; }
    void set_anchored_position(glm::vec2 p) { anchored_position_ = {p, anchored_position_.z}; }

    // Angle about the viewing axis in degrees, counter-clockwise positive; normalised to [0, 360).
    float angle() const;
    void set_angle(float degrees);
    void turn(float degrees);

    // Canvas-space placement of the element: the four corners (bottom left, bottom right,
    // top right, top left) and the pivot point ("world position" of the element).
    std::array<glm::vec2, 4> corners() const;
    glm::vec2 world_position() const;
    // Maps a canvas point into the element's own rectangle (origin at its bottom left corner).
    glm::vec2 to_local(glm::vec2 canvas_point) const;
    bool contains(glm::vec2 canvas_point) const;
    // The canvas this element belongs to, or null.
    Canvas* canvas() const;

    // The element's full 2D transform: own rectangle units (origin bottom left) to canvas units.
    glm::mat3 matrix() const;

  private:
    glm::vec3 anchored_position_{0.0f};
};

}  // namespace plat
