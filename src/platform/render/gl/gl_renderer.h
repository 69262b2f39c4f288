#pragma once
// GlRenderer: draws a world's scene with OpenGL 3.3 core (or ES 3.0), then the overlay.
//
// Each frame, after world.frame():
//   renderer.draw(world);        // the 3D scene through the main camera, particles ticked
//   ... interface draws into renderer.overlay() ...
//   renderer.finish_frame();     // overlay, multisample resolve, copy to the window
// and then the window swaps. Window::present() does finish_frame() and the swap.
//
// draw() only gathers the frame; finish_frame() draws it, unless it is the very frame on
// screen (same meshes, places, materials, camera, lights, particles and overlay): a still
// scene then costs no drawing, and the window need not swap.
//
// Meshes that share a mesh and a material are drawn as one instanced draw. Without
// multisampling the 3D picture is kept between frames, so a frame in which only the
// interface changed copies it instead of drawing the scene.
//
// The frame is drawn off screen at world.screen_size() (the window keeps it at the drawable
// size) with the quality preset's multisampling (world.device().quality_preset), and kept
// after it is shown, so read_pixels() answers the last finished frame.
//
// Lighting: Blinn-Phong from the first two live lights, a sky/ground ambient from the main
// camera, texture * material colour * vertex colour in linear light, gamma-encoded output.
// Opaque meshes first, then transparent ones back to front, then additive particles.
// Needs the GL context current on the calling thread for its whole life.

#include <chrono>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/gl_overlay.h"
#include "platform/render/gl/gl_resources.h"
#include "platform/render/gl/gl_shader.h"

namespace plat {

class World;

// Counts of the last drawn frame.
struct RenderStats {
    int draw_calls = 0;  // scene, particles and overlay
    int triangles = 0;
    float frame_ms = 0;  // CPU time from draw() to the end of finish_frame()
    int culled = 0;      // meshes outside the view
    int particles = 0;
    int overlay_batches = 0;
    int msaa_samples = 0;
    bool scene_from_cache = false;  // only the interface changed: the 3D picture was reused
    float drawn_share = 0;          // of the frame's pixels drawn anew, 0..1
};

class GlRenderer {
  public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shaders could not be built; error() says why.
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    // The GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& gpu_name() const { return gpu_name_; }

    // Starts a frame and draws the world's scene; clears to black without a main camera.
    void draw(World& world);
    // The flat layer of the current frame; valid for the renderer's life.
    OverlaySink& overlay() { return overlay_; }
    // Draws the scene and the overlay, resolves and copies the frame to the window's
    // framebuffer. False when the frame was the one already shown, so nothing was drawn.
    bool finish_frame();
    // The next frame is drawn even if it looks like the last (the window was uncovered).
    void redraw() { redraw_ = true; }
    // The part of the window the last finished frame changed: x, y from the bottom left,
    // width, height. All of it unless only the interface moved over a kept 3D picture.
    glm::ivec4 changed_area() const { return changed_; }
    // The size the last frame was drawn at.
    glm::ivec2 frame_size() const { return target_size_; }
    // The window tells how it showed the finished frame: swapped (the back buffer's pixels are
    // unknown afterwards) or only its changed area copied to the screen (they are kept, so the
    // next such frame need only copy its own area into it).
    void shown(bool swapped) { back_whole_ = !swapped; }
    // Frames in a row that were not drawn because nothing changed.
    int frames_unchanged() const { return frames_unchanged_; }

    // The last finished frame as RGBA8, rows top first (empty before the first frame).
    std::vector<uint8_t> read_pixels(int& width, int& height) const;
    const RenderStats& stats() const { return stats_; }

  private:
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
    };
    void ensure_targets(glm::ivec2 size, int samples);
    void release_targets();
    struct SpriteVertex;
    struct DrawItem;
    struct Instance;
    struct ParticleRange;
    struct SceneFrame;
    void prepare_particles(World& world, const glm::mat4& view);
    static void order_near_first(std::vector<DrawItem>& items);
    uint64_t scene_hash() const;
    // The frame's 3D picture, in phases: the target cleared, what every mesh shares, the
    // instances' matrices, then the opaque and the transparent runs and the particles.
    void submit_scene();
    void clear_target();
    void set_frame_uniforms();
    void upload_instances();
    void use_material(const DrawItem& item);
    // Draws runs of like items; `base` is the first item's place in the instance buffer.
    void draw_items(const std::vector<DrawItem>& items, size_t base);
    void submit_particles();

    bool ready_ = false;
    std::string error_;
    std::string gpu_name_;
    GlResources resources_;
    GlOverlay overlay_;
    GlProgram mesh_program_;
    GlProgram atlas_program_;  // the mesh program for materials that are atlases
    GlProgram sprite_program_;
    // Where the mesh program takes what changes from one run of items to the next.
    struct MeshUniforms {
        int color = -1, emissive = -1, specular = -1, shininess = -1, unlit = -1, atlas_rows = -1;
    } mesh_loc_, atlas_loc_;
    bool using_atlas_ = false;  // which of the two mesh programs is in use
    unsigned particle_vao_ = 0, particle_vbo_ = 0;
    unsigned instance_vbo_ = 0;
    std::unique_ptr<SceneFrame> scene_;
    std::chrono::steady_clock::time_point frame_begun_;
    uint64_t shown_hash_ = 0;
    bool redraw_ = false;
    glm::ivec4 changed_{0, 0, 0, 0};
    bool back_whole_ = false;  // the window's back buffer holds the whole last frame
    int frames_unchanged_ = 0;
    Target msaa_, frame_, cache_;  // cache_: the last 3D picture, without the overlay
    uint64_t cached_scene_ = 0;
    bool cache_valid_ = false;
    glm::ivec2 target_size_{0, 0};
    int target_samples_ = -1;
    int max_samples_ = 0;
    bool in_frame_ = false;
    bool have_frame_ = false;
    uint64_t frames_ = 0;
    RenderStats stats_;
};

}  // namespace plat
