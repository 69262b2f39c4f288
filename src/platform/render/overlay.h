#pragma once
// OverlaySink: the flat layer drawn over the 3D scene, in screen pixels (origin at the top
// left, y downwards). The interface draws its images and labels through it; the window's
// renderer draws them with OpenGL, and RecordingOverlay keeps them for tests.
//
// Draws keep their order: a later draw covers an earlier one. Colours are sRGB 0..1 with
// straight alpha and multiply the texture.

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/text.h"

namespace plat {

class Texture;

// Corners of a quad in pixels: the picture's top left, top right, bottom right, bottom left.
using QuadCorners = std::array<glm::vec2, 4>;

class OverlaySink {
  public:
    virtual ~OverlaySink() = default;

    // Size of the screen being drawn, pixels.
    virtual glm::ivec2 size() const = 0;
    // A quad showing the region `uv` (u0, v0, u1, v1; v0 at the top) of a texture, or a plain
    // colour without one. The texture is held until the frame is drawn.
    virtual void draw_quad(const QuadCorners& corners, const std::shared_ptr<Texture>& texture,
                           glm::vec4 uv, glm::vec4 color) = 0;
    // Text laid out around the layout-space origin by the style, then carried onto the screen
    // by `transform` (a 2D affine map: rotation, scale, translation). Scaled text is
    // rasterised at its drawn size. Returns the text's size in layout pixels.
    virtual glm::vec2 draw_text(std::string_view utf8, const TextStyle& style,
                                const glm::mat3& transform) = 0;
    // Limits later draws to a screen rectangle (within the current limit) until pop_clip().
    virtual void push_clip(glm::vec2 min, glm::vec2 max) = 0;
    virtual void pop_clip() = 0;

    // Helpers over the calls above.
    void draw_rect(glm::vec2 min, glm::vec2 max, glm::vec4 color,
                   const std::shared_ptr<Texture>& texture = nullptr,
                   glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f});
    glm::vec2 draw_text(std::string_view utf8, const TextStyle& style, glm::vec2 anchor);
    glm::vec2 measure(std::string_view utf8, const TextStyle& style) const {
        return measure_text(utf8, style);
    }
};

// The affine map that turns by `degrees` clockwise on screen, scales, then moves to `at`.
glm::mat3 overlay_transform(glm::vec2 at, float degrees = 0.0f, glm::vec2 scale = glm::vec2(1.0f));

// Keeps every draw, for tests of what the interface shows.
class RecordingOverlay : public OverlaySink {
  public:
    struct Quad {
        QuadCorners corners;
        std::shared_ptr<Texture> texture;
        glm::vec4 uv;
        glm::vec4 color;
        glm::vec4 clip;  // min x, min y, max x, max y
    };
    struct Text {
        std::string text;
        TextStyle style;
        glm::mat3 transform;
        glm::vec2 size;
        glm::vec4 clip;
    };

    explicit RecordingOverlay(glm::ivec2 size = {1280, 720}) : size_(size) {}
    glm::ivec2 size() const override { return size_; }
    void draw_quad(const QuadCorners& corners, const std::shared_ptr<Texture>& texture,
                   glm::vec4 uv, glm::vec4 color) override;
    glm::vec2 draw_text(std::string_view utf8, const TextStyle& style,
                        const glm::mat3& transform) override;
    using OverlaySink::draw_text;
    void push_clip(glm::vec2 min, glm::vec2 max) override;
    void pop_clip() override;

    const std::vector<Quad>& quads() const { return quads_; }
    const std::vector<Text>& texts() const { return texts_; }
    void clear();

  private:
    glm::vec4 clip() const;
    glm::ivec2 size_;
    std::vector<Quad> quads_;
    std::vector<Text> texts_;
    std::vector<glm::vec4> clips_;
};

}  // namespace plat
