#pragma once
// Painter: a CPU canvas of RGBA8 pixels on which the game paints its own art (felt with the
// numbers, chip faces, the wheel's number ring, button pictures), then turns it into a Texture.
//
// Pixels, origin at the top left, y downwards; a pixel's centre is at (x + 0.5, y + 0.5).
// Colours are sRGB 0..1 with straight alpha and every shape is drawn over what is there, with
// antialiased edges. Angles are degrees clockwise from straight up (12 o'clock), as on a dial.

#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/text.h"
#include "platform/render/texture.h"

namespace plat {

enum class NoiseKind {
    Felt,       // fine fibres with soft blotches: cloth
    WoodGrain,  // streaks along x that wave a little: polished wood
    Grain,      // plain per-pixel grain: brushed metal, paper
};

class Painter {
  public:
    Painter(int width, int height, glm::vec4 background = glm::vec4(0.0f));

    // Canvases made so far in this process: a run that draws nothing should make none.
    static uint64_t canvases_made();

    int width() const { return width_; }
    int height() const { return height_; }

    // Sets every pixel, ignoring what was there.
    void clear(glm::vec4 color);
    void fill_rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    void rounded_rect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    // The border of a rounded rectangle, `thickness` wide, inside its edge.
    void rounded_rect_outline(glm::vec2 min, glm::vec2 max, float radius, float thickness,
                              glm::vec4 color);
    // A filled disc.
    void circle(glm::vec2 center, float radius, glm::vec4 color);
    void ring(glm::vec2 center, float inner_radius, float outer_radius, glm::vec4 color);
    // The part of a ring between two angles (a wheel pocket, a segment of the number ring).
    void ring_sector(glm::vec2 center, float inner_radius, float outer_radius, float from_degrees,
                     float to_degrees, glm::vec4 color);
    // A line with round ends.
    void line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);
    // Any simple or self-crossing polygon, filled by the even-odd rule.
    void polygon(std::span<const glm::vec2> points, glm::vec4 color);

    // Fills a rectangle with colours running from `from` (from_color) to `to` (to_color).
    void linear_gradient(glm::vec2 min, glm::vec2 max, glm::vec2 from, glm::vec2 to,
                         glm::vec4 from_color, glm::vec4 to_color);
    void vertical_gradient(glm::vec2 min, glm::vec2 max, glm::vec4 top, glm::vec4 bottom);
    // A rounded rectangle shaded from top to bottom (buttons, gloss on a panel).
    void rounded_rect_gradient(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 top,
                               glm::vec4 bottom);
    // Fills a disc, inner_color at the centre to outer_color at the rim.
    void radial_gradient(glm::vec2 center, float radius, glm::vec4 inner_color,
                         glm::vec4 outer_color);
    // Shades what is in the rectangle: brightness varies by up to +-strength (0..1); `scale`
    // is the pattern's size in pixels. The pattern repeats seamlessly across the rectangle (for
    // wrapping textures), and the same seed gives the same pattern.
    void noise(glm::vec2 min, glm::vec2 max, NoiseKind kind, float strength, float scale,
               uint32_t seed = 1);

    // Draws text around `anchor` by the style's alignments, turned clockwise about the anchor
    // by `rotation_degrees`. Returns the unturned size of the text in pixels.
    glm::vec2 text(std::string_view utf8, glm::vec2 anchor, const TextStyle& style,
                   float rotation_degrees = 0.0f);
    // Draws a texture scaled into a rectangle, multiplied by `tint`.
    void image(const Texture& source, glm::vec2 min, glm::vec2 max, glm::vec4 tint = glm::vec4(1));
    // The same, touching only the canvas pixels in [only_min, only_max) (a caller that knows
    // the picture is clear elsewhere saves the rest of the work).
    void image(const Texture& source, glm::vec2 min, glm::vec2 max, glm::vec4 tint,
               glm::ivec2 only_min, glm::ivec2 only_max);

    glm::vec4 pixel(int x, int y) const;
    // width * height * 4 bytes, rows top first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::shared_ptr<Texture> to_texture(TextureFilter filter = TextureFilter::Mipmapped,
                                        TextureWrap wrap = TextureWrap::Clamp) const;
    // Hands the pixels over, leaving the canvas empty (for a deferred texture's paint).
    std::vector<uint8_t> take_pixels() && { return std::move(pixels_); }
    // Copies the pixels into a texture of the same size and marks it changed; false if the
    // sizes differ.
    bool copy_to(Texture& texture) const;

  private:
    void blend(int x, int y, glm::vec4 color, float coverage);
    template <class Sdf>
    void fill_sdf(glm::vec2 min, glm::vec2 max, glm::vec4 color, Sdf&& sdf);
    template <class Sdf, class Color>
    void fill_sdf_shaded(glm::vec2 min, glm::vec2 max, Sdf&& sdf, Color&& color_at);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// A texture painted on first need: `paint` draws on a canvas of this size filled with
// `background`. The picture is the same as painting at once and calling to_texture().
std::shared_ptr<Texture> paint_later(int width, int height, glm::vec4 background,
                                     std::function<void(Painter&)> paint,
                                     TextureFilter filter = TextureFilter::Mipmapped,
                                     TextureWrap wrap = TextureWrap::Clamp);

// The point `radius` from `center` at `degrees` on the dial: clockwise from 12 o'clock, as the
// painter measures its angles.
inline glm::vec2 dial_point(glm::vec2 center, float radius, float degrees) {
    const float r = glm::radians(degrees);
    return center + radius * glm::vec2(std::sin(r), -std::cos(r));
}

}  // namespace plat
