#pragma once
// Graphics of the interface: images and labels, and the group alpha over a subtree.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/scene/component.h"

namespace plat {

class Texture;

// A picture: a region of a texture, in uv coordinates (u0, v0, u1, v1; v0 at the top).
struct Sprite {
    std::shared_ptr<Texture> texture;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    std::string name;
};

class Graphic : public Component {
  public:
    glm::vec4 color{1.0f};
    bool raycast_target = true;  // takes part in hit testing

    void set_color(glm::vec4 c) { color = c; }
    void set_alpha(float a) { color.a = a; }
    // Alpha after every CanvasGroup above it.
    float effective_alpha() const;
};

class Image : public Cloneable<Image, Graphic> {
  public:
    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of `color`
    bool preserve_aspect = false;
    void set_sprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
};

enum class TextAlign { Left, Center, Right };

class Label : public Cloneable<Label, Graphic> {
  public:
    Label() { raycast_target = false; }
    std::string text;
    float font_size = 36.0f;  // canvas units
    bool bold = false;
    TextAlign align = TextAlign::Center;
    void set_text(std::string t) { text = std::move(t); }
};

// Multiplies the alpha of everything below it; a group at alpha 0 or not blocking takes no hits.
class CanvasGroup : public Cloneable<CanvasGroup> {
  public:
    float alpha = 1.0f;
    bool blocks_raycasts = true;
};

}  // namespace plat
