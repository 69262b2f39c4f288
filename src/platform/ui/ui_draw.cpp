/*
 * Draws the enabled canvases into an overlay sink, lowest sort order first, then the hover and
 * focus frames on top. Each canvas is walked depth first, an object's own graphics before its
 * children, so later quads cover earlier ones. Positions are worked out in canvas units and turned
 * into screen pixels just before they reach the sink. A Pass carries what stays the same during
 * one canvas's walk.
 */
#include "platform/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/world.h"
#include "platform/render/overlay.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace plat {
namespace {

struct Pass {
    OverlaySink& sink;
    const Canvas& canvas;
    glm::ivec2 screen;
    float scale;
};

// The product runs from the object itself up to the root, so a half-transparent group inside
// another gives 0.25.
float group_alpha(const Object& o) {
    float a = 1.0f;
    for (const Object* p = &o; p; p = p->parent())
        if (auto* g = p->get<CanvasGroup>()) a *= g->alpha;
    return a;
}

glm::vec4 tinted(const Graphic& g, float alpha) {
    glm::vec4 c = g.color;
    c.a *= alpha;
    for (const Object* p = &g.object(); p; p = p->parent())
        if (auto* b = p->get<Button>(); b && b->pressed()) {
            c *= b->pressed_tint;
            // Only the nearest pressed button tints; stopping here keeps nested buttons from
            // darkening a graphic twice.
            break;
        }
    return c;
}

void draw_image(const Pass& pass, const Image& image, const RectTransform& rt, float alpha) {
    const glm::vec4 color = tinted(image, alpha);
    if (color.a <= 0.0f) return;
    auto c = rt.corners();  // bottom left, bottom right, top right, top left
    if (image.preserve_aspect && image.sprite && image.sprite->texture) {
        // Shrink the quad about its centre to the picture's own shape.
        const auto& sp = *image.sprite;
        // The absolute value keeps the size positive for a mirrored uv region.
        const float w = std::abs(sp.uv.z - sp.uv.x) * sp.texture->width();
        const float h = std::abs(sp.uv.w - sp.uv.y) * sp.texture->height();
        if (w > 0 && h > 0 && rt.size.x > 0 && rt.size.y > 0) {
            const float want = w / h, have = rt.size.x / rt.size.y;
            const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
            // The longer direction is kept and the other shrinks. A 200 by 100 picture in a 100 by
            // 100 rectangle has want 2 and have 1, so k is (1, 0.5) and it is drawn 100 by 50.
            const glm::vec2 k =
                want < have ? glm::vec2(want / have, 1.0f) : glm::vec2(1.0f, have / want);
            // Half edges taken from the corners themselves, so the shrunken quad keeps the
            // element's rotation and scale.
            const glm::vec2 ax = (c[1] - c[0]) * 0.5f * k.x, ay = (c[3] - c[0]) * 0.5f * k.y;
            c = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
        }
    }
    QuadCorners q;
    // The sink takes corners from the top left clockwise, while corners() starts at the bottom
    // left and goes the other way round.
    q[0] = pass.canvas.to_screen(c[3], pass.screen);
    q[1] = pass.canvas.to_screen(c[2], pass.screen);
    q[2] = pass.canvas.to_screen(c[1], pass.screen);
    q[3] = pass.canvas.to_screen(c[0], pass.screen);
    static const std::shared_ptr<Texture> none;
    const auto& texture = image.sprite ? image.sprite->texture : none;
    const glm::vec4 uv = image.sprite ? image.sprite->uv : glm::vec4(0, 0, 1, 1);
    pass.sink.draw_quad(q, texture, uv, color);
}

void draw_label(const Pass& pass, const Label& label, const RectTransform& rt, float alpha) {
    if (label.text.empty()) return;
    const glm::vec4 color = tinted(label, alpha);
    if (color.a <= 0.0f) return;
    const glm::mat3 m = rt.matrix();
    const glm::vec2 x_axis(m[0]);
    // Only the x axis is measured, so a label stretched unevenly takes its text size from its
    // horizontal scale. Font size 36 at element scale 0.5 and canvas scale 2 gives 36 pixels.
    const float unit = glm::length(x_axis);  // canvas units per element unit (scale)
    float local_x = rt.size.x * 0.5f;
    HAlign h = HAlign::Center;
    if (label.align == TextAlign::Left) local_x = 0.0f, h = HAlign::Left;
    if (label.align == TextAlign::Right) local_x = rt.size.x, h = HAlign::Right;
    // The text hangs from the left edge, middle or right edge at half height, matching the
    // alignment set in the style.
    const glm::vec2 anchor = glm::vec2(m * glm::vec3(local_x, rt.size.y * 0.5f, 1.0f));
    TextStyle style;
    style.size = label.font_size * unit * pass.scale;
    if (style.size < 1.0f) return;
    style.weight = label.bold ? FontWeight::Bold : FontWeight::Regular;
    style.color = color;
    style.align = h;
    style.valign = VAlign::Middle;
    // Canvas angles turn counter-clockwise; the overlay turns clockwise on screen.
    const float degrees = -glm::degrees(std::atan2(x_axis.y, x_axis.x));
    pass.sink.draw_text(label.text, style,
                        overlay_transform(pass.canvas.to_screen(anchor, pass.screen), degrees));
}

void draw_tree(const Pass& pass, const Object& o) {
    if (!o.active_in_hierarchy()) return;
    const float alpha = group_alpha(o);
    // Alpha multiplies downwards, so a group at zero hides everything below it and the subtree can
    // be skipped.
    if (alpha <= 0.0f) return;
    auto* rt = o.get<RectTransform>();
    if (rt) {
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<const Image*>(c.get()))
                draw_image(pass, *img, *rt, alpha);
            else if (auto* lab = dynamic_cast<const Label*>(c.get()))
                draw_label(pass, *lab, *rt, alpha);
        }
    }
    const bool clips = rt && o.get<ScrollView>() && o.get<ScrollView>()->enabled();
    if (clips) {
        // The clip is the upright box around the view's screen corners; a turned view therefore
        // clips to a box larger than itself. It is pushed after the view's own graphics, so it
        // limits only the children, and it must be popped after them.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 p : rt->corners()) {
            const glm::vec2 s = pass.canvas.to_screen(p, pass.screen);
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
        pass.sink.push_clip(lo, hi);
    }
    for (const Object* child : o.children()) draw_tree(pass, *child);
    if (clips) pass.sink.pop_clip();
}

// A frame a little outside a control, over everything: bright for the keyboard's focus, faint
// for the button under a hovering mouse.
void draw_frame(Object* control, OverlaySink& sink, float share, glm::vec4 colour) {
    // Accepts null, which is what draw_focus passes when nothing has the focus.
    auto* rt = control ? control->get<RectTransform>() : nullptr;
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return;
    const glm::ivec2 screen = sink.size();
    // Thickness follows screen height: at 1080 pixels the focus frame is 4 thick and the hover
    // frame 2.4, with floors of 2 and 1.5 on small screens.
    const float thick =
        std::max(share < 1.0f ? 1.5f : 2.0f, share * static_cast<float>(screen.y) / 270.0f);
    std::array<glm::vec2, 4> p;  // screen corners, going round
    const auto c = rt->corners();
    for (size_t i = 0; i < 4; ++i) p[i] = canvas->to_screen(c[i], screen);
    const glm::vec2 centre = (p[0] + p[2]) * 0.5f;
    // Pushes each corner away from the centre to leave a gap around the control. The small offset
    // keeps normalize from dividing by zero when a corner coincides with the centre.
    for (auto& q : p) q += glm::normalize(q - centre + glm::vec2(1e-4f)) * (1.5f * thick);
    static const std::shared_ptr<Texture> none;
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = p[i], e = p[(i + 1) % 4];
        const glm::vec2 along = glm::normalize(e - a + glm::vec2(1e-6f));
        const glm::vec2 out = glm::normalize(glm::mix(a, e, 0.5f) - centre) * thick;
        // Each side is lengthened by one thickness at both ends so that neighbouring sides meet at
        // the corners without a notch.
        const glm::vec2 a2 = a - along * thick, e2 = e + along * thick;
        sink.draw_quad({a2 + out, e2 + out, e2, a2}, none, glm::vec4(0, 0, 1, 1), colour);
    }
}

void draw_focus(World& world, OverlaySink& sink) {
    Object* focused = world.ui().focused_control();
    Object* hovered = world.ui().hovered();
    // A control that is both hovered and focused gets the focus frame alone.
    if (hovered && hovered != focused)
        draw_frame(hovered, sink, 0.6f, glm::vec4(1.0f, 0.92f, 0.6f, 0.55f));
    draw_frame(focused, sink, 1.0f, glm::vec4(1.0f, 0.85f, 0.25f, 1.0f));
}

}  // namespace

void draw_interface(World& world, OverlaySink& sink) {
    std::vector<const Canvas*> canvases;
    for (auto& o : world.scene().objects())
        if (auto* c = o->get<Canvas>(); c && c->active_and_enabled()) canvases.push_back(c);
    // The stable sort keeps canvases of equal order in scene order, so their overlap does not
    // change between frames.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order < b->sort_order;
    });
    const glm::ivec2 screen = sink.size();
    for (const Canvas* c : canvases) {
        Pass pass{sink, *c, screen, c->scale_factor(screen)};
        draw_tree(pass, c->object());
    }
    draw_focus(world, sink);
}

}  // namespace plat
