/*
 * Draws a world's 3D scene and its overlay into off-screen targets, then copies the finished
 * picture to the window. A frame takes two calls: draw() sizes the targets and gathers camera,
 * lights, sorted meshes and particle quads into scene_, and finish_frame() hashes that data
 * together with the overlay and decides how much to draw. An unchanged frame is dropped, an
 * unchanged scene can be restored from a kept copy, and anything else goes through submit_scene()
 * before the overlay is flushed on top. The gathered items hold plain pointers into the world, so
 * it must stay as it was between the two calls.
 */
#include "platform/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality.h"
#include "platform/render/render_preparer.h"
#include "platform/render/render_registry.h"
#include "platform/render/texture.h"
#include "platform/scene/object.h"

namespace plat {
namespace {

// Released GPU copies are looked for this often (frames).
constexpr uint64_t kCollectEveryFrames = 120;
// The mesh fragment shader spells this number out in its light arrays and its loop. Change them
// together, because set_frame_uniforms() uploads this many entries.
constexpr int kMaxLights = 2;

// A mat4 attribute fills four locations and a mat3 three, so the instance data sits at 4 to 7 and
// 8 to 10, which draw_items() sets by number. Locations 0 to 3 have to come from the mesh's own
// vertex array.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
// Per instance: the model matrix and its normal matrix (computed on the CPU).
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normal_matrix;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = a_normal_matrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * world;
}
)";

// Colours arrive in sRGB and are lit in linear light; the result is encoded back for display.
const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_specular;
uniform float u_shininess;
uniform int u_unlit;
uniform vec3 u_camera_pos;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform int u_light_count;
uniform vec4 u_light_vec[2];
uniform vec3 u_light_color[2];
uniform float u_light_range[2];
#ifdef ATLAS
uniform sampler2D u_atlas_slots;
uniform int u_atlas_rows;
#endif
layout(location = 0) out vec4 o_color;

vec3 to_linear(vec3 c) { return pow(c, vec3(2.2)); }

vec4 base_texel() {
#ifndef ATLAS
    return texture(u_texture, v_uv);
#else
    // Each unit of v is a slot; its picture is one row of the atlas.
    float slot = floor(v_uv.y);
    ivec2 table = textureSize(u_atlas_slots, 0);
    int k = int(slot);
    float row = 0.0;
    if (k >= 0 && k < table.x * table.y)
        row = floor(texelFetch(u_atlas_slots, ivec2(k % table.x, k / table.x), 0).r * 255.0 + 0.5);
    row = min(row, float(u_atlas_rows - 1));
    vec2 scale = vec2(1.0, 1.0 / float(u_atlas_rows));
    vec2 uv = vec2(v_uv.x, (row + v_uv.y - slot) * scale.y);
    // The slots' v runs on without a break, so its slopes pick the mip level a repeating
    // picture would have.
    return textureGrad(u_texture, uv, dFdx(v_uv) * scale, dFdy(v_uv) * scale);
#endif
}

void main() {
    vec4 tex = base_texel();
    // Textures are stored premultiplied; lighting wants the plain colour.
    vec3 base = tex.a > 0.0 ? tex.rgb / tex.a : vec3(0.0);
    vec3 albedo = to_linear(base) * to_linear(v_color.rgb) * u_color.rgb;
    float alpha = tex.a * v_color.a * u_color.a;
    vec3 color;
    if (u_unlit == 1) {
        color = albedo + u_emissive;
    } else {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(u_camera_pos - v_world);
        color = albedo * mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
        float nv = max(dot(n, v), 0.0);
        // A faint sky reflection at grazing angles makes glossy things read as glossy.
        color += u_specular * pow(1.0 - nv, 5.0) * u_ambient_sky * 0.5;
        for (int i = 0; i < 2; ++i) {
            if (i >= u_light_count) break;
            vec3 l;
            float atten = 1.0;
            if (u_light_vec[i].w == 0.0) {
                l = u_light_vec[i].xyz;
            } else {
                vec3 d = u_light_vec[i].xyz - v_world;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                float f = clamp(1.0 - dist / u_light_range[i], 0.0, 1.0);
                atten = f * f;
            }
            float nl = max(dot(n, l), 0.0);
            vec3 h = normalize(l + v);
            float highlight = pow(max(dot(n, h), 0.0), u_shininess);
            color += u_light_color[i] * atten * (albedo * nl + vec3(u_specular * highlight) * smoothstep(0.0, 0.15, nl));
        }
        color += u_emissive;
    }
    o_color = vec4(pow(clamp(color, 0.0, 1.0), vec3(1.0 / 2.2)), alpha);
}
)";

// Positions arrive in world space: prepare_particles() has already turned the quads towards the
// camera, so one view-projection matrix serves all particles.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// The output is already multiplied by alpha, which is why submit_particles() blends with GL_ONE as
// the source factor. A sprite alpha of 0.5 halves the light added.
const char* kSpriteFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
    // The texture is premultiplied; the sprite's alpha scales the light it adds.
    vec4 t = texture(u_texture, v_uv);
    o_color = vec4(t.rgb * v_color.rgb * v_color.a, t.a * v_color.a);
}
)";

// Matches to_linear() in the mesh shader, for colours that are converted on the CPU. Negative
// channels become 0 first, since a negative base has no real 2.2 power; values above 1 pass
// through. For example, 0.5 becomes about 0.218.
glm::vec3 linear(glm::vec3 srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// Six planes taken from a view-projection matrix, with normals pointing inwards. A point is in
// view when -w <= x <= w in clip space, and likewise for y and z, so adding a row to the w row or
// subtracting it gives an expression that is negative outside that side.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm indexes by column first, so a row has to be collected across the four columns.
        const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // With unit normals the plane equation gives a distance in world units that can be
        // compared with a radius. The lower bound avoids dividing by zero for a degenerate matrix.
        for (auto& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    }
    // True when the sphere lies wholly behind one plane: with radius 2, a distance of -3 is
    // outside and -1 is not. A sphere near a corner may be kept although it is out of view, which
    // costs a draw but never loses a visible mesh.
    bool outside(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

// 64-bit FNV-1a over what a frame draws: two frames with the same sum look the same.
struct FrameHash {
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the order of calls matters as much as
    // the values.
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        // Takes the object's raw bytes. A type with padding must not be passed, because the
        // padding may differ between equal values and make a still frame look changed. A pointer
        // counts by its address, not by what it points to.
        bytes(&v, sizeof(T));
    }
};

// Hashes the material's contents rather than its address, so that editing a material in place
// causes a redraw.
void hash_material(FrameHash& f, const Material& m) {
    f.add(m.color);
    f.add(m.emissive);
    f.add(m.specular);
    f.add(m.shininess);
    // One bit per flag: transparent is 1, double_sided 2 and unlit 4, so a transparent unlit
    // material gives 5.
    f.add(static_cast<int>(m.transparent) | static_cast<int>(m.double_sided) << 1 |
          static_cast<int>(m.unlit) << 2);
    // The id notices a swapped texture, the version one whose contents changed under the same id.
    f.add(m.texture ? m.texture->id() : 0);
    f.add(m.texture ? m.texture->version() : 0);
    f.add(m.atlas_rows);
    f.add(m.atlas_slots ? m.atlas_slots->id() : 0);
    f.add(m.atlas_slots ? m.atlas_slots->version() : 0);
}

}  // namespace

// Nine floats without padding. The attribute pointers set in the constructor rely on this layout,
// and scene_hash() hashes the vertices as raw bytes.
struct GlRenderer::SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

// One mesh to draw this frame. The pointers are borrowed, and scene_hash() and use_material()
// still follow them during finish_frame(), so the renderer and its material must live until then.
struct GlRenderer::DrawItem {
    const MeshRenderer* renderer;
    const GlMesh* mesh;
    glm::mat4 model;
    const Material* material;
    unsigned texture;
    unsigned atlas_slots;  // 0 unless the material is an atlas
    float depth;           // along the view direction
    float far_side;        // the depth of its bounds' far side
    // Set when the model matrix has a negative determinant. Such items cannot share a run with
    // unmirrored ones, because the front-face winding is set per draw.
    bool mirrored;
};

// The per-instance vertex data, 25 floats or 100 bytes, with both matrices in column order.
// draw_items() computes its attribute offsets from this layout.
struct GlRenderer::Instance {
    float model[16];
    float normal[9];
};

// The part of particle_verts that belongs to one particle system and is drawn with one texture.
// The count is in vertices, six to a particle.
struct GlRenderer::ParticleRange {
    unsigned texture;
    int first, count;
};

// What draw() gathered, for finish_frame() to compare with the frame on screen and to draw.
struct GlRenderer::SceneFrame {
    // When false, submit_scene() stops after clearing and scene_hash() looks no further than the
    // clear colour.
    bool camera = false;
    glm::vec4 clear{0.0f};
    glm::mat4 view_proj{1.0f};
    glm::vec3 eye{0.0f}, sky{0.0f}, ground{0.0f};
    int lights = 0;
    glm::vec4 light_vec[kMaxLights]{};
    glm::vec3 light_color[kMaxLights]{};
    float light_range[kMaxLights]{1.0f, 1.0f};
    int culled = 0;
    std::vector<DrawItem> opaque, transparent;
    std::vector<SpriteVertex> particle_verts;
    std::vector<ParticleRange> particle_ranges;
};

// Needs a current GL context. Any failure returns before ready_ is set at the end, and draw() then
// behaves as if the world had no camera.
GlRenderer::GlRenderer() : overlay_(resources_), scene_(std::make_unique<SceneFrame>()) {
    // glGetString() returns null on failure, and a string must not be assigned from null.
    if (const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) gpu_name_ = s;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
    if (!overlay_.ready()) {
        error_ = overlay_.error();
        return;
    }
    // The atlas's lookups are a program of their own: a software renderer would run them for
    // every pixel of every mesh, even behind a branch that skips them.
    const std::string atlas_fragment = std::string("#define ATLAS\n") + kMeshFragment;
    if (!mesh_program_.build("mesh", kMeshVertex, kMeshFragment, &error_)) return;
    if (!atlas_program_.build("mesh atlas", kMeshVertex, atlas_fragment.c_str(), &error_)) return;
    if (!sprite_program_.build("sprite", kSpriteVertex, kSpriteFragment, &error_)) return;
    // Looked up once because use_material() sets these for each run. The values fill MeshUniforms
    // by position, so their order must follow its members.
    for (auto [program, loc] :
         {std::pair{&mesh_program_, &mesh_loc_}, std::pair{&atlas_program_, &atlas_loc_}})
        *loc = {program->uniform("u_color"),    program->uniform("u_emissive"),
                program->uniform("u_specular"), program->uniform("u_shininess"),
                program->uniform("u_unlit"),    program->uniform("u_atlas_rows")};
    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_vbo_);
    // The vertex array remembers the pointers and the buffer bound when they were set, so
    // submit_particles() can refill the buffer without describing its layout again.
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glBindVertexArray(0);
    // Not tied to a vertex array here: draw_items() attaches it to the vertex array of each mesh
    // it draws.
    glGenBuffers(1, &instance_vbo_);
    ready_ = true;
}

// The GL context must still be current. The checks cover objects that were never generated because
// the constructor returned early.
GlRenderer::~GlRenderer() {
    release_targets();
    if (particle_vbo_) glDeleteBuffers(1, &particle_vbo_);
    if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
    if (particle_vao_) glDeleteVertexArrays(1, &particle_vao_);
}

void GlRenderer::release_targets() {
    for (Target* t : {&msaa_, &frame_, &cache_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->color) glDeleteRenderbuffers(1, &t->color);
        if (t->depth) glDeleteRenderbuffers(1, &t->depth);
        *t = {};
    }
    // No real request matches these values, as draw() asks for at least 1x1, so the next
    // ensure_targets() is certain to build new targets.
    target_size_ = {0, 0};
    target_samples_ = -1;
}

// With multisampling, msaa_ gets colour and depth, frame_ receives the resolved colour, and there
// is no cache_. Without it, the scene is drawn straight into frame_, which then needs depth, and
// cache_ holds a colour copy of the scene. A call with the same size and sample count does
// nothing.
void GlRenderer::ensure_targets(glm::ivec2 size, int samples) {
    if (size == target_size_ && samples == target_samples_) return;
    release_targets();
    // Builds one target and reports whether the driver accepts it. On failure the names stay in
    // the target, so the caller must delete them. A sample count of 0 gives ordinary
    // single-sampled storage.
    auto make = [&](Target& t, int n, bool depth = true) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        if (!depth) return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    if (samples > 0 && !make(msaa_, samples)) {
        // Some drivers refuse a sample count they advertise; draw without multisampling then.
        glDeleteFramebuffers(1, &msaa_.fbo);
        // An msaa_.fbo of 0 is how the rest of the renderer knows that multisampling is off, so
        // the whole target is reset and not just its storage.
        glDeleteRenderbuffers(1, &msaa_.color);
        glDeleteRenderbuffers(1, &msaa_.depth);
        msaa_ = {};
    }
    // Behind multisampling the frame only receives the resolved picture: it needs no depth.
    make(frame_, 0, !msaa_.fbo);
    // New storage has undefined contents, so nothing may be copied out of the cache until a scene
    // has been drawn and saved.
    cache_valid_ = false;
    // The kept 3D picture needs colour only.
    if (!msaa_.fbo && !make(cache_, 0, false)) {
        // Running without the cache is allowed: finish_frame() tests cache_.fbo and draws the
        // scene again for each changed frame.
        glDeleteFramebuffers(1, &cache_.fbo);
        glDeleteRenderbuffers(1, &cache_.color);
        glDeleteRenderbuffers(1, &cache_.depth);
        cache_ = {};
    }
    target_size_ = size;
    // Records the count asked for, even when msaa_ was refused. Otherwise the next frame would
    // find a mismatch and rebuild the targets again.
    target_samples_ = samples;
}

// Runs of like opaque items, nearest first: the far side of a run's bounds is its depth, so the
// felt and the room, whose bounds reach far back, come after the chips and the wheel on them.
// What those hide is then left out by the depth test before it is shaded, which is most of a
// frame's cost on a software renderer. Each run stays whole, so it is still one draw.
void GlRenderer::order_near_first(std::vector<DrawItem>& items) {
    struct Run {
        size_t first, end;
        float far_side;
    };
    std::vector<Run> runs;
    // Expects like items to be neighbours already, which the sort in draw() provides. A run takes
    // the smallest far side among its items: one with far sides 9 and 4 counts as 4 and goes
    // before a run at 6.
    for (size_t i = 0; i < items.size();) {
        size_t end = i + 1;
        float far_side = items[i].far_side;
        while (end < items.size() && items[end].mesh == items[i].mesh &&
               items[end].material == items[i].material && items[end].texture == items[i].texture &&
               items[end].mirrored == items[i].mirrored)
            far_side = std::min(far_side, items[end++].far_side);
        runs.push_back({i, end, far_side});
        i = end;
    }
    // A stable sort leaves runs at equal distance in their incoming order, grouped by texture.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.far_side < b.far_side; });
    std::vector<DrawItem> ordered;
    ordered.reserve(items.size());
    for (const Run& r : runs)
        ordered.insert(ordered.end(), items.begin() + static_cast<std::ptrdiff_t>(r.first),
                       items.begin() + static_cast<std::ptrdiff_t>(r.end));
    items.swap(ordered);
}

// Gathers the frame without drawing it. Overlay draws belong between this call and finish_frame(),
// because overlay_.begin() drops whatever came before.
void GlRenderer::draw(World& world) {
    const auto begun = std::chrono::steady_clock::now();
    const glm::ivec2 size = glm::max(world.screen_size(), glm::ivec2(1));
    const RenderQuality& quality = render_quality(world.device().quality_preset);
    const int samples = std::min(quality.msaa_samples, max_samples_);
    resources_.set_anisotropy(quality.anisotropy);
    ensure_targets(size, samples);
    in_frame_ = true;
    frame_begun_ = begun;
    overlay_.begin(size);

    // Emptied rather than rebuilt, so the vectors keep their capacity from frame to frame.
    SceneFrame& f = *scene_;
    f.opaque.clear();
    f.transparent.clear();
    f.particle_verts.clear();
    f.particle_ranges.clear();
    f.lights = 0;
    // If setup failed there may be no usable programs, so the camera is ignored and the frame
    // becomes a black clear with the overlay on top.
    Camera* camera = ready_ ? Camera::main_camera(world) : nullptr;
    f.camera = camera != nullptr;
    f.clear = camera ? camera->clear_color : glm::vec4(0, 0, 0, 1);
    f.culled = 0;
    if (!camera) {
        // Particles still age while nothing shows them.
        ParticleSystem::update_all(world, static_cast<float>(world.time().delta_time()));
        return;
    }

    const glm::mat4 view = camera->view_matrix();
    f.view_proj = camera->projection_matrix(size) * view;
    f.eye = camera->position();
    const glm::vec3 forward = camera->view_direction();
    const Frustum frustum(f.view_proj);
    RenderRegistry* reg = RenderRegistry::find(world);

    if (reg) {
        // A copy: a preparer may hide what holds another one.
        const std::vector<RenderPreparer*> preparers = reg->preparers();
        for (RenderPreparer* p : preparers) p->prepare_render();
        // Looked up afresh, so that nothing below depends on a pointer fetched before the
        // preparers ran.
        reg = RenderRegistry::find(world);
    }
    if (reg) {
        for (const MeshRenderer* mr : reg->mesh_renderers()) {
            if (!mr->mesh) continue;
            const glm::mat4& model = mr->object().world_matrix();
            const Bounds& b = mr->mesh->bounds();
            const glm::vec3 centre = glm::vec3(model * glm::vec4(b.center(), 1.0f));
            // The longest axis keeps the bounding sphere large enough under uneven scaling: scales
            // of 1, 3 and 1 turn a radius of 2 into 6.
            const float scale =
                std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2]))});
            if (frustum.outside(centre, b.radius() * scale)) {
                ++f.culled;
                continue;
            }
            // Asked for after the frustum test, so a culled mesh needs no GPU copy this frame.
            const GlMesh* gm = resources_.mesh(mr->mesh);
            if (!gm) continue;
            // Static, so its address outlives the frame and is the same for each mesh without a
            // material, which lets equal meshes share a run.
            static const Material kDefault;
            const Material* mat = mr->material ? mr->material.get() : &kDefault;
            // Filled by position, in the order of DrawItem's members. Both depths are measured
            // along the view direction from the eye: a centre 10 ahead with a scaled radius of 2
            // gives depth 10 and far_side 12.
            DrawItem item{mr,
                          gm,
                          model,
                          mat,
                          resources_.texture(mat->texture),
                          mat->atlas_rows > 0 ? resources_.texture(mat->atlas_slots) : 0u,
                          glm::dot(centre - f.eye, forward),
                          glm::dot(centre - f.eye, forward) + b.radius() * scale,
                          glm::determinant(glm::mat3(model)) < 0.0f};
            (mat->transparent ? f.transparent : f.opaque).push_back(item);
        }
    }
    // Opaque meshes by texture, material and mesh: runs of the same draw become one
    // instanced draw (the chips of a value, the frets of the wheel).
    std::sort(f.opaque.begin(), f.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // Comparing addresses gives an arbitrary order, but only the grouping matters here, as
        // order_near_first() then arranges the runs. All four fields that draw_items() compares
        // must take part, or its runs would break up.
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.mirrored < b.mirrored;
    });
    order_near_first(f.opaque);
    std::stable_sort(f.transparent.begin(), f.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) {
                         // Blending depends on order, so these go from far to near within each
                         // render_order, which takes precedence. Ties keep the registry's order
                         // instead of swapping from frame to frame.
                         if (a.renderer->render_order != b.renderer->render_order)
                             return a.renderer->render_order < b.renderer->render_order;
                         return a.depth > b.depth;
                     });

    f.sky = linear(camera->ambient_sky);
    f.ground = linear(camera->ambient_ground);
    // The hash covers both light slots even when one is unused, so leftovers from an earlier frame
    // must not remain in them.
    f.light_range[0] = f.light_range[1] = 1.0f;
    for (int i = 0; i < kMaxLights; ++i) {
        f.light_vec[i] = glm::vec4(0.0f);
        f.light_color[i] = glm::vec3(0.0f);
    }
    if (reg)
        for (const Light* l : reg->lights()) {
            // Lights beyond the limit are left out in registry order; neither distance nor
            // brightness is considered.
            if (f.lights == kMaxLights) break;
            // The w component tells the shader which kind it has: 0 means xyz is the direction
            // towards the light, hence the minus sign, and 1 means xyz is a position.
            f.light_vec[f.lights] = l->type == LightType::Directional
                                        ? glm::vec4(-l->direction(), 0.0f)
                                        : glm::vec4(l->position(), 1.0f);
            f.light_color[f.lights] = linear(l->color) * std::max(0.0f, l->intensity);
            // The shader divides by the range, so it must not reach zero.
            f.light_range[f.lights] = std::max(l->range, 1e-3f);
            ++f.lights;
        }
    prepare_particles(world, view);
}

// Ages the particles and turns them into camera-facing quads in scene_, uploading no vertices yet.
// draw() calls update_all() itself when it has no camera, so either path advances the particles
// once per frame.
void GlRenderer::prepare_particles(World& world, const glm::mat4& view) {
    ParticleSystem::update_all(world, static_cast<float>(world.time().delta_time()));
    RenderRegistry* reg = RenderRegistry::find(world);
    if (!reg || reg->particle_systems().empty()) return;
    // The camera's right and up in world space: the rows of the view rotation.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    std::vector<SpriteVertex>& verts = scene_->particle_verts;
    for (const ParticleSystem* ps : reg->particle_systems()) {
        if (ps->particles().empty()) continue;
        const unsigned tex =
            resources_.texture(ps->texture ? ps->texture : default_particle_texture());
        // The systems share one vertex vector, so a range starts at the size reached so far.
        ParticleRange r{tex, static_cast<int>(verts.size()), 0};
        for (const Particle& p : ps->particles()) {
            const glm::vec3 c = ps->world_position(p);
            const float h = ps->size_of(p) * 0.5f;
            const glm::vec4 col = ps->color_of(p);
            // The corners run a, b, d, e: top left, top right, bottom right, bottom left as the
            // camera sees them. With size 2, h is 1, and a lies one unit left of the centre and
            // one above it.
            const glm::vec3 a = c - right * h + up * h, b = c + right * h + up * h;
            const glm::vec3 d = c + right * h - up * h, e = c - right * h - up * h;
            const SpriteVertex q[4] = {
                {a.x, a.y, a.z, 0, 0, col.r, col.g, col.b, col.a},
                {b.x, b.y, b.z, 1, 0, col.r, col.g, col.b, col.a},
                {d.x, d.y, d.z, 1, 1, col.r, col.g, col.b, col.a},
                {e.x, e.y, e.z, 0, 1, col.r, col.g, col.b, col.a},
            };
            // Two triangles, a-b-d and a-d-e, written out in full because particles are drawn
            // without an index buffer.
            for (int i : {0, 1, 2, 0, 2, 3}) verts.push_back(q[i]);
            r.count += 6;
        }
        scene_->particle_ranges.push_back(r);
    }
}

// Must cover everything that submit_scene() turns into pixels. If a new input is left out here, a
// change to it alone keeps the old picture on screen or reuses an outdated cache.
uint64_t GlRenderer::scene_hash() const {
    const SceneFrame& f = *scene_;
    FrameHash h;
    h.add(target_size_);
    h.add(target_samples_);
    h.add(f.camera);
    h.add(f.clear);
    if (f.camera) {
        h.add(f.view_proj);
        h.add(f.eye);
        h.add(f.sky);
        h.add(f.ground);
        h.add(f.lights);
        h.add(f.light_vec);
        h.add(f.light_color);
        h.add(f.light_range);
        for (const std::vector<DrawItem>* list : {&f.opaque, &f.transparent}) {
            // The size marks where one list ends, so an item moving from opaque to transparent
            // does not leave the same byte sequence.
            h.add(list->size());
            for (const DrawItem& it : *list) {
                h.add(it.mesh);
                // The GPU mesh goes in by address, so the version is needed to notice new geometry
                // behind the same one.
                h.add(it.renderer->mesh->version());
                h.add(it.model);
                h.add(it.texture);
                hash_material(h, *it.material);
            }
        }
        h.bytes(f.particle_verts.data(), f.particle_verts.size() * sizeof(SpriteVertex));
        for (const ParticleRange& r : f.particle_ranges) h.add(r);
    }
    return h.h;
}

// Opaque meshes come first and fill the depth buffer. Transparent meshes and then particles are
// tested against it without writing to it, so they cannot hide one another.
void GlRenderer::submit_scene() {
    clear_target();
    if (!scene_->camera) return;
    set_frame_uniforms();
    upload_instances();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    draw_items(scene_->opaque, 0);
    glEnable(GL_BLEND);
    // The mesh shader outputs colour not yet multiplied by alpha, so the blend does that here.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The transparent instances follow the opaque ones in the buffer, so their base is the number
    // of opaque items.
    draw_items(scene_->transparent, scene_->opaque.size());
    // The last item may have been mirrored and left the winding at GL_CW.
    glFrontFace(GL_CCW);
    glBindVertexArray(0);

    submit_particles();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::clear_target() {
    const SceneFrame& f = *scene_;
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo ? msaa_.fbo : frame_.fbo);
    glViewport(0, 0, target_size_.x, target_size_.y);
    // glClear() obeys the write masks, and earlier drawing can leave alpha masked off, so both
    // masks are opened first. The clear then writes an alpha of 1, whatever the camera's clear
    // colour says.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(f.clear.r, f.clear.g, f.clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame stays opaque: screenshots must not come out see-through where glass was drawn.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

// Uniform values belong to a program, so both mesh programs need the full set. The plain program
// comes last and is therefore the one in use afterwards, which the reset of using_atlas_ relies
// on.
void GlRenderer::set_frame_uniforms() {
    const SceneFrame& f = *scene_;
    for (GlProgram* p : {&atlas_program_, &mesh_program_}) {
        p->use();
        glUniformMatrix4fv(p->uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(f.view_proj));
        glUniform3fv(p->uniform("u_camera_pos"), 1, glm::value_ptr(f.eye));
        glUniform3fv(p->uniform("u_ambient_sky"), 1, glm::value_ptr(f.sky));
        glUniform3fv(p->uniform("u_ambient_ground"), 1, glm::value_ptr(f.ground));
        glUniform1i(p->uniform("u_texture"), 0);
        glUniform1i(p->uniform("u_atlas_slots"), 1);
        glUniform1i(p->uniform("u_light_count"), f.lights);
        glUniform4fv(p->uniform("u_light_vec"), kMaxLights, glm::value_ptr(f.light_vec[0]));
        glUniform3fv(p->uniform("u_light_color"), kMaxLights, glm::value_ptr(f.light_color[0]));
        glUniform1fv(p->uniform("u_light_range"), kMaxLights, f.light_range);
    }
    using_atlas_ = false;
}

// The buffer order must match the two lists exactly, since draw_items() finds an instance by its
// list index alone. The buffer also stays bound to GL_ARRAY_BUFFER for draw_items().
void GlRenderer::upload_instances() {
    const SceneFrame& f = *scene_;
    // Every instance of the frame in one buffer: opaque runs first, then the transparent ones.
    std::vector<Instance> instances;
    instances.reserve(f.opaque.size() + f.transparent.size());
    for (const std::vector<DrawItem>* list : {&f.opaque, &f.transparent})
        for (const DrawItem& it : *list) {
            Instance in;
            std::copy_n(glm::value_ptr(it.model), 16, in.model);
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling: a scale of (2, 1, 1) gives (0.5, 1, 1). The shader normalises the result.
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
            std::copy_n(glm::value_ptr(nm), 9, in.normal);
            instances.push_back(in);
        }
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
}

// Expects texture unit 0 to be active and using_atlas_ to name the program in use. It switches
// programs only when the kind of material changes.
void GlRenderer::use_material(const DrawItem& it) {
    const bool atlas = it.atlas_slots != 0;
    if (atlas != using_atlas_) {
        (atlas ? atlas_program_ : mesh_program_).use();
        using_atlas_ = atlas;
    }
    const MeshUniforms& loc = atlas ? atlas_loc_ : mesh_loc_;
    const Material& m = *it.material;
    const glm::vec3 c = linear(glm::vec3(m.color));
    // Alpha is a coverage and not a colour, so it skips the conversion to linear.
    glUniform4f(loc.color, c.r, c.g, c.b, m.color.a);
    const glm::vec3 e = linear(m.emissive);
    glUniform3f(loc.emissive, e.r, e.g, e.b);
    glUniform1f(loc.specular, std::clamp(m.specular, 0.0f, 4.0f));
    // The lower bound of 1 keeps the shader's pow() away from zero to the power zero, which GLSL
    // leaves undefined.
    glUniform1f(loc.shininess, std::clamp(m.shininess, 1.0f, 512.0f));
    glUniform1i(loc.unlit, m.unlit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, it.texture);
    if (atlas) {
        glUniform1i(loc.atlas_rows, m.atlas_rows);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, it.atlas_slots);
        // Back to unit 0, where the next material binds its base texture.
        glActiveTexture(GL_TEXTURE0);
    }
    if (m.double_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // A mirroring transform turns the winding round; the front stays the front.
    glFrontFace(it.mirrored ? GL_CW : GL_CCW);
}

// Draws each run of like neighbours with one instanced call. The base is the index of the list's
// first item within the instance buffer.
void GlRenderer::draw_items(const std::vector<DrawItem>& items, size_t base) {
    for (size_t i = 0; i < items.size();) {
        const DrawItem& it = items[i];
        // A run of the same mesh in the same material, turned the same way.
        size_t end = i + 1;
        // The atlas slots need no comparison of their own, since they follow from the material.
        while (end < items.size() && items[end].mesh == it.mesh &&
               items[end].material == it.material && items[end].texture == it.texture &&
               items[end].mirrored == it.mirrored)
            ++end;
        use_material(it);
        glBindVertexArray(it.mesh->vao);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        // Byte offset of the run's first instance: with base 10, i 3 and 100 bytes each, it is
        // 1300. Moving the attribute pointers there makes the draw's instance 0 the right one.
        const size_t first = (base + i) * sizeof(Instance);
        for (int col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(4 + col);
            // Takes its data from the buffer bound to GL_ARRAY_BUFFER, which is still the instance
            // buffer: binding a vertex array does not change that binding. A matrix attribute is
            // set one column at a time.
            glVertexAttribPointer(
                4 + col, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(first + offsetof(Instance, model) + col * 16));
            // A divisor of 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(4 + col, 1);
        }
        for (int col = 0; col < 3; ++col) {
            glEnableVertexAttribArray(8 + col);
            glVertexAttribPointer(
                8 + col, 3, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(first + offsetof(Instance, normal) + col * 12));
            glVertexAttribDivisor(8 + col, 1);
        }
        const auto count = static_cast<GLsizei>(end - i);
        glDrawElementsInstanced(GL_TRIANGLES, it.mesh->index_count, GL_UNSIGNED_INT, nullptr,
                                count);
        ++stats_.draw_calls;
        // A mesh of 36 indices drawn 5 times adds 12 * 5 = 60 triangles.
        stats_.triangles += it.mesh->index_count / 3 * count;
        i = end;
    }
}

// Relies on the depth test that submit_scene() left on, so opaque meshes in front still hide
// particles.
void GlRenderer::submit_particles() {
    const SceneFrame& f = *scene_;
    if (f.particle_verts.empty()) return;
    sprite_program_.use();
    glUniformMatrix4fv(sprite_program_.uniform("u_matrix"), 1, GL_FALSE,
                       glm::value_ptr(f.view_proj));
    glUniform1i(sprite_program_.uniform("u_texture"), 0);
    glEnable(GL_BLEND);
    // Light adds up: sparks over sparks get brighter, and the order does not matter.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    // The last material may have left culling on, and the quads need none as they face the camera.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(f.particle_verts.size() * sizeof(SpriteVertex)),
                 f.particle_verts.data(), GL_STREAM_DRAW);
    for (const ParticleRange& r : f.particle_ranges) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats_.draw_calls;
        stats_.particles += r.count / 6;
    }
    glBindVertexArray(0);
}

// Completes the frame begun by draw(). Returns true when a new picture was copied to the window,
// and false when draw() was not called first or the picture has not changed.
bool GlRenderer::finish_frame() {
    if (!in_frame_) return false;
    in_frame_ = false;
    const uint64_t scene = scene_hash();
    FrameHash whole;
    whole.add(scene);
    whole.add(overlay_.signature());
    // A frame like the one on screen is not drawn again: a still table costs no drawing.
    if (have_frame_ && whole.h == shown_hash_ && !redraw_) {
        // The overlay keeps its record of the last flushed frame, which is still the one on
        // screen, for the next comparison.
        overlay_.discard();
        ++frames_unchanged_;
        return false;
    }
    shown_hash_ = whole.h;
    frames_unchanged_ = 0;
    stats_ = {};
    stats_.culled = scene_->culled;
    stats_.msaa_samples = msaa_.fbo ? target_samples_ : 0;
    const glm::ivec2 size = target_size_;
    // Without multisampling the 3D picture is kept: while only the interface moves (a turning
    // icon, a countdown) the frame starts from that copy instead of drawing the scene again,
    // and only where the interface changed (the rest of the last frame is still right).
    glm::ivec4 area{0, 0, size.x, size.y};
    // Both the scene hash and the cache must still hold, and no full redraw may be pending. With
    // multisampling there is no cache, so the area stays the whole frame.
    if (!msaa_.fbo && cache_.fbo && cache_valid_ && scene == cached_scene_ && !redraw_) {
        glm::ivec4 changed;
        // If the overlay cannot be compared, the area stays the whole frame, though the scene
        // still comes from the cache.
        if (overlay_.changed_area(changed)) area = changed;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cache_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
        // Puts the bare scene back over the old overlay within the area, before the new overlay is
        // drawn there. An area of {10, 20, 30, 40} covers x from 10 to 40 and y from 20 to 60.
        glBlitFramebuffer(area.x, area.y, area.x + area.z, area.y + area.w, area.x, area.y,
                          area.x + area.z, area.y + area.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        ++stats_.draw_calls;
        stats_.scene_from_cache = true;
    } else {
        submit_scene();
        // The copy must be taken before the overlay is flushed, or old interface pixels would end
        // up in later frames.
        if (!msaa_.fbo && cache_.fbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, cache_.fbo);
            glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            cached_scene_ = scene;
            cache_valid_ = true;
        }
    }
    redraw_ = false;
    // A changed area of 400x300 in an 800x600 frame gives 0.25.
    stats_.drawn_share = static_cast<float>(area.z) * static_cast<float>(area.w) /
                         std::max(1.0f, static_cast<float>(size.x) * static_cast<float>(size.y));
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo ? msaa_.fbo : frame_.fbo);
    glViewport(0, 0, size.x, size.y);
    // Set again because the cached path skips clear_target(), which would otherwise have masked
    // off alpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    overlay_.flush(area);
    stats_.overlay_batches = overlay_.last_batch_count();
    stats_.draw_calls += stats_.overlay_batches;
    stats_.triangles += overlay_.last_triangle_count();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    // Blitting from a multisampled to a single-sampled framebuffer resolves the samples. The two
    // rectangles must have the same size.
    if (msaa_.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    // Into the window: only the changed area when the back buffer already holds the rest.
    const glm::ivec4 into = back_whole_ ? area : glm::ivec4{0, 0, size.x, size.y};
    // frame_ holds the finished picture on every path by now, so the window copy and read_pixels()
    // both read from it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(into.x, into.y, into.x + into.z, into.y + into.w, into.x, into.y,
                      into.x + into.z, into.y + into.w, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    changed_ = area;
    back_whole_ = false;  // until the window says it kept it
    have_frame_ = true;
    if (++frames_ % kCollectEveryFrames == 0) resources_.collect();
    // The CPU side of the frame; the GPU may still be drawing it.
    stats_.frame_ms =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - frame_begun_)
            .count();
    return true;
}

// Returns the last finished frame as RGBA with the top row first, or an empty vector and a size of
// 0x0 if there is none yet. It reads frame_ rather than the window, whose back buffer may not keep
// its contents.
std::vector<uint8_t> GlRenderer::read_pixels(int& width, int& height) const {
    width = height = 0;
    if (!have_frame_ || !frame_.fbo) return {};
    width = target_size_.x;
    height = target_size_.y;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + (height - 1 - y) * stride, stride, out.data() + y * stride);
    // Every fourth byte is alpha, set to fully opaque whatever the target held.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace plat
