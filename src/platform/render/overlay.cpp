/*
 * Implements the helpers that reduce to a sink's virtual calls, and a sink that stores draws in
 * lists instead of painting them. Each stored quad or text carries the clip in force when it was
 * drawn, so later pushes and pops leave it unchanged. Clips form a stack whose top is already cut
 * down by those below.
 */
#include "platform/render/overlay.h"

#include <algorithm>
#include <cmath>

namespace plat {

void OverlaySink::draw_rect(glm::vec2 min, glm::vec2 max, glm::vec4 color,
                            const std::shared_ptr<Texture>& texture, glm::vec4 uv) {
    draw_quad({min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)}, texture, uv, color);
}

glm::vec2 OverlaySink::draw_text(std::string_view utf8, const TextStyle& style, glm::vec2 anchor) {
    return draw_text(utf8, style, overlay_transform(anchor));
}

glm::mat3 overlay_transform(glm::vec2 at, float degrees, glm::vec2 scale) {
    // Scale applies before the turn: at 90 degrees layout x points down the screen, as (0,
    // scale.x).
    const float r = glm::radians(degrees), c = std::cos(r), s = std::sin(r);
    // Columns: where layout x and y go, then the translation. Clockwise on a y-down screen.
    return glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0f),
                     glm::vec3(-s * scale.y, c * scale.y, 0.0f), glm::vec3(at, 1.0f));
}

glm::vec4 RecordingOverlay::clip() const {
    return clips_.empty() ? glm::vec4(0.0f, 0.0f, size_.x, size_.y) : clips_.back();
}

void RecordingOverlay::draw_quad(const QuadCorners& corners,
                                 const std::shared_ptr<Texture>& texture, glm::vec4 uv,
                                 glm::vec4 color) {
    quads_.push_back({corners, texture, uv, color, clip()});
}

glm::vec2 RecordingOverlay::draw_text(std::string_view utf8, const TextStyle& style,
                                      const glm::mat3& transform) {
    const glm::vec2 size = measure_text(utf8, style);
    texts_.push_back({std::string(utf8), style, transform, size, clip()});
    return size;
}

void RecordingOverlay::push_clip(glm::vec2 min, glm::vec2 max) {
    // Intersecting with the current clip makes the top entry enough on its own: 0..100 cut by
    // 50..150 leaves 50..100.
    const glm::vec4 c = clip();
    clips_.push_back(
        {std::max(c.x, min.x), std::max(c.y, min.y), std::min(c.z, max.x), std::min(c.w, max.y)});
}

void RecordingOverlay::pop_clip() {
    // A pop without a push is ignored.
    if (!clips_.empty()) clips_.pop_back();
}

void RecordingOverlay::clear() {
    quads_.clear();
    texts_.clear();
    clips_.clear();
}

}  // namespace plat
