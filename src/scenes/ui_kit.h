#pragma once
// Small builders for the interface of the game scene: elements, images, labels, buttons, and
// the eased tracks the screens' animators are made of. Positions and sizes are canvas units of
// the 1920 x 1080 reference canvas (origin at the parent's anchor point, y up).

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/ui/graphic.h"

namespace plat {
class Object;
class Scene;
class Button;
class RectTransform;
}  // namespace plat

namespace scenes {

// Where an element sits in its parent: the anchor point of the parent (0..1), the element's
// own pivot (0..1), the offset of the pivot from the anchor and the size.
struct Place {
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
    glm::vec2 anchor{0.5f};
    glm::vec2 pivot{0.5f};
};

// Anchor and pivot presets.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kLeft{0.0f, 0.5f};
inline constexpr glm::vec2 kRight{1.0f, 0.5f};

// Colours of the house style (sRGB 0..1).
namespace palette {
inline constexpr glm::vec4 kGold{0.96f, 0.80f, 0.42f, 1.0f};
inline constexpr glm::vec4 kCream{0.98f, 0.94f, 0.84f, 1.0f};
inline constexpr glm::vec4 kMuted{0.72f, 0.70f, 0.62f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kWin{0.55f, 0.95f, 0.50f, 1.0f};
inline constexpr glm::vec4 kLose{1.0f, 0.45f, 0.40f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
// Text on the gold buttons and on the light cards.
inline constexpr glm::vec4 kDarkInk{0.22f, 0.13f, 0.03f, 1.0f};
}  // namespace palette

// A bare interface element (a RectTransform), shown. The reference lives as long as the scene.
plat::Object& Element(plat::Scene& scene, std::string name, plat::Object* parent, const Place& at);

// An element with an image; a null sprite draws a plain rectangle of `color`.
plat::Image& ImageElement(plat::Scene& scene, std::string name, plat::Object* parent,
                          const Place& at, std::shared_ptr<plat::Sprite> sprite,
                          glm::vec4 color = palette::kWhite);

// An element with a text label; labels take no hits.
struct TextStyle {
    float size = 36.0f;
    glm::vec4 color = palette::kCream;
    bool bold = false;
    plat::TextAlign align = plat::TextAlign::Center;
};
plat::Label& LabelElement(plat::Scene& scene, std::string name, plat::Object* parent,
                          const Place& at, std::string text, const TextStyle& style = {});

// An image that clicks; `caption` (if any) is a child label filling it.
plat::Button& ButtonElement(plat::Scene& scene, std::string name, plat::Object* parent,
                            const Place& at, std::shared_ptr<plat::Sprite> sprite,
                            std::function<void()> on_click, std::string caption = {},
                            const TextStyle& style = {});

inline constexpr float kFaintAlpha = 0.05f;

// Eased tracks for the screens' clips. The moves start wherever the property is when the
// state is entered, so a screen sent back half-way returns smoothly from there.
plat::AnimTrack SlideTo(plat::Object& target, glm::vec2 to, float start, float end,
                        plat::Ease ease = plat::Ease::Smooth);
plat::AnimTrack FadeTo(plat::Object& target, float alpha, float start, float end,
                       plat::Ease ease = plat::Ease::Smooth);
plat::AnimTrack ScaleTo(plat::Object& target, float scale, float start, float end,
                        plat::Ease ease = plat::Ease::OutBack);
// Shown from the start; hidden from the start; left as it is until `at` seconds, then hidden.
plat::AnimTrack ShowAt(plat::Object& target);
plat::AnimTrack HideNow(plat::Object& target);
plat::AnimTrack HideAt(plat::Object& target, float at);
// A property held at `value` until `from`, then eased to `to` by `until` (not from current).
// Fades in start from a faint alpha rather than 0, since a group at alpha 0 takes no touch:
// a screen takes touches from the first frame it shows.
plat::AnimTrack Hold(plat::Object& target, plat::AnimProperty property, glm::vec4 value, float from,
                     glm::vec4 to, float until, plat::Ease ease = plat::Ease::Smooth);

// Adds a state and, from any state, a transition to it on a trigger. With `reenter`, firing
// the trigger of the state the animator is in enters it again (eased from where things are),
// so no trigger stays set behind a screen that is already where it was sent; without it the
// trigger waits (the shell resets it when it sends the screen the other way).
void AddScreenState(plat::Animator& animator, const std::string& state, const std::string& trigger,
                    plat::AnimClip clip, bool reenter);

}  // namespace scenes
