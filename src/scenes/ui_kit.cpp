/*
 * Creates canvas elements in layers and makes the keyframe tracks that animate them. Image and
 * label builders start from Element and add one graphic to it; a button is an image element with a
 * click component and, if asked, a child label. The track makers only fill in a value and return
 * it. Such tracks take effect as part of a clip, which AddScreenState hands to an animator as a
 * state entered by a trigger.
 */
#include "scenes/ui_kit.h"

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace scenes {

plat::Object& Element(plat::Scene& scene, std::string name, plat::Object* parent, const Place& at) {
    plat::Object& o = scene.create(std::move(name), parent);
    auto& rt = o.add<plat::RectTransform>();
    rt.anchor = at.anchor;
    rt.pivot = at.pivot;
    rt.size = at.size;
    // With anchor and pivot both kTopRight, a position of {-20, -20} puts the element's top right
    // corner 20 units left of and below the parent's.
    rt.set_anchored_position(at.pos);
    return o;
}

plat::Image& ImageElement(plat::Scene& scene, std::string name, plat::Object* parent,
                          const Place& at, std::shared_ptr<plat::Sprite> sprite, glm::vec4 color) {
    plat::Object& o = Element(scene, std::move(name), parent, at);
    auto& image = o.add<plat::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

plat::Label& LabelElement(plat::Scene& scene, std::string name, plat::Object* parent,
                          const Place& at, std::string text, const TextStyle& style) {
    plat::Object& o = Element(scene, std::move(name), parent, at);
    auto& label = o.add<plat::Label>();
    label.text = std::move(text);
    label.font_size = style.size;
    label.color = style.color;
    label.bold = style.bold;
    label.align = style.align;
    return label;
}

plat::Button& ButtonElement(plat::Scene& scene, std::string name, plat::Object* parent,
                            const Place& at, std::shared_ptr<plat::Sprite> sprite,
                            std::function<void()> on_click, std::string caption,
                            const TextStyle& style) {
    plat::Image& image = ImageElement(scene, std::move(name), parent, at, std::move(sprite));
    plat::Object& o = image.object();
    auto& button = o.add<plat::Button>();
    button.on_click = std::move(on_click);
    // The caption keeps the default centre anchor and pivot, so at offset 0 and the button's own
    // size it covers the button exactly, wherever the button itself is anchored.
    if (!caption.empty())
        LabelElement(scene, "Caption", &o, {{0.0f, 0.0f}, at.size}, std::move(caption), style);
    return button;
}

namespace {

// Both keys carry the destination because the start value is unknown until the state is entered.
// For example, FadeTo with alpha 1 from 0.2 to 0.5 s, entered at alpha 0.4, eases from 0.4 to 1
// over those 0.3 s.
plat::AnimTrack Tween(plat::Object& target, plat::AnimProperty property, glm::vec4 to, float start,
                      float end, plat::Ease ease) {
    plat::AnimTrack track;
    track.target = &target;
    track.property = property;
    track.ease = ease;
    track.from_current = true;
    track.keys = {{start, to}, {end, to}};  // the first value is read from the target on entry
    return track;
}

}  // namespace

plat::AnimTrack SlideTo(plat::Object& target, glm::vec2 to, float start, float end,
                        plat::Ease ease) {
    return Tween(target, plat::AnimProperty::AnchoredPosition, glm::vec4(to, 0.0f, 0.0f), start,
                 end, ease);
}

plat::AnimTrack FadeTo(plat::Object& target, float alpha, float start, float end, plat::Ease ease) {
    return Tween(target, plat::AnimProperty::Alpha, glm::vec4(alpha), start, end, ease);
}

plat::AnimTrack ScaleTo(plat::Object& target, float scale, float start, float end,
                        plat::Ease ease) {
    // Depth stays at 1, so even a scale of 0 flattens only x and y; the last component is padding.
    return Tween(target, plat::AnimProperty::LocalScale, glm::vec4(scale, scale, 1.0f, 0.0f), start,
                 end, ease);
}

plat::AnimTrack ShowAt(plat::Object& target) {
    plat::AnimTrack track;
    track.target = &target;
    track.property = plat::AnimProperty::Active;
    track.keys = {{0.0f, glm::vec4(1.0f)}};
    return track;
}

plat::AnimTrack HideNow(plat::Object& target) {
    plat::AnimTrack track;
    track.target = &target;
    track.property = plat::AnimProperty::Active;
    track.keys = {{0.0f, glm::vec4(0.0f)}};
    return track;
}

plat::AnimTrack Hold(plat::Object& target, plat::AnimProperty property, glm::vec4 value, float from,
                     glm::vec4 to, float until, plat::Ease ease) {
    plat::AnimTrack track;
    track.target = &target;
    track.property = property;
    track.ease = ease;
    // Two equal keys make the flat stretch. With value 0.05, from 0.3, to 1 and until 0.6, the
    // property stays at 0.05 for 0.3 s, then reaches 1 at 0.6 s.
    track.keys = {{0.0f, value}, {from, value}, {until, to}};
    return track;
}

plat::AnimTrack HideAt(plat::Object& target, float at) {
    plat::AnimTrack track;
    track.target = &target;
    track.property = plat::AnimProperty::Active;
    // Stays as it is until then: a screen already hidden does not flash up on its way out.
    track.from_current = true;
    // The 1 in the first key is a placeholder: from_current replaces it with the target's own
    // state on entry.
    track.keys = {{0.0f, glm::vec4(1.0f)}, {at, glm::vec4(0.0f)}};
    return track;
}

void AddScreenState(plat::Animator& animator, const std::string& state, const std::string& trigger,
                    plat::AnimClip clip, bool reenter) {
    animator.add_state(state, std::move(clip));
    // The empty source name is what lets the transition start from any state.
    animator.add_transition("", trigger, state, reenter);
}

}  // namespace scenes
