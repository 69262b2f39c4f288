#pragma once
// GlOverlay: the OpenGL side of OverlaySink. Draws are kept in order and batched while they
// share a texture and a clip; text comes from a glyph atlas filled as glyphs are first drawn.
// Owned by GlRenderer, which begins and flushes it each frame.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/gl_shader.h"
#include "platform/render/overlay.h"

namespace plat {

class GlResources;
struct GlyphBitmap;

class GlOverlay : public OverlaySink {
  public:
    explicit GlOverlay(GlResources& resources);
    ~GlOverlay() override;
    bool ready() const { return program_.id() != 0; }
    const std::string& error() const { return error_; }

    glm::ivec2 size() const override { return size_; }
    void draw_quad(const QuadCorners& corners, const std::shared_ptr<Texture>& texture,
                   glm::vec4 uv, glm::vec4 color) override;
    glm::vec2 draw_text(std::string_view utf8, const TextStyle& style,
                        const glm::mat3& transform) override;
    using OverlaySink::draw_text;
    void push_clip(glm::vec2 min, glm::vec2 max) override;
    void pop_clip() override;

    // Starts a frame of this size; drops last frame's draws.
    void begin(glm::ivec2 size);
    // Draws everything since begin() into the bound framebuffer; with `only`, only the pixels
    // inside that rectangle (x, y, w, h in GL window coordinates) are touched.
    void flush();
    void flush(glm::ivec4 only);
    // Where this frame's draws differ from the last flushed frame's, as a rectangle in GL
    // window coordinates (w or h 0: nowhere). False when the two cannot be compared quad by
    // quad (other draws, other pictures): all of it differs then.
    bool changed_area(glm::ivec4& area) const;
    // Drops everything since begin() undrawn (the frame on screen already shows it).
    void discard();
    // A sum of everything since begin(): the same for two frames that look the same.
    uint64_t signature() const;
    int last_batch_count() const { return last_batches_; }
    int last_triangle_count() const { return last_triangles_; }

  private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct Batch {
        unsigned texture;
        glm::ivec4 clip;   // x, y, w, h in GL window coordinates
        int first, count;  // vertices
    };
    struct AtlasSpot {
        int page;
        glm::vec4 uv;
    };
    struct Page {
        unsigned texture = 0;
        int shelf_x = 0, shelf_y = 0, shelf_h = 0;
    };
    void add(unsigned texture, const Vertex (&quad)[4]);
    const AtlasSpot* atlas_spot(const GlyphBitmap& g);
    glm::ivec4 current_clip() const;

    GlResources& resources_;
    GlProgram program_;
    std::string error_;
    unsigned vao_ = 0, vbo_ = 0;
    glm::ivec2 size_{1, 1};
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    // The last flushed frame, to tell what changed since.
    std::vector<Vertex> last_vertices_;
    std::vector<Batch> last_batches_list_;
    uint64_t last_pictures_ = 0;
    uint64_t pictures_signature() const;
    std::vector<std::shared_ptr<Texture>> held_;
    std::vector<glm::vec4> clips_;  // min x, min y, max x, max y in pixels
    std::vector<Page> pages_;
    std::unordered_map<const GlyphBitmap*, AtlasSpot> atlas_;
    int last_batches_ = 0;
    int last_triangles_ = 0;
};

}  // namespace plat
