#include "platform/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality.h"
#include "platform/render/render_registry.h"
#include "platform/render/texture.h"
#include "platform/scene/object.h"

namespace plat {
namespace {

// Released GPU copies are looked for this often (frames).
constexpr uint64_t kCollectEveryFrames = 120;
constexpr int kMaxLights = 2;

const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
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
layout(location = 0) out vec4 o_color;

vec3 to_linear(vec3 c) { return pow(c, vec3(2.2)); }

void main() {
    vec4 tex = texture(u_texture, v_uv);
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

struct SpriteVertex {
    float x, y, z, u, v, r, g, b, a;
};

glm::vec3 linear(glm::vec3 srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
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
        for (auto& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    }
    bool outside(glm::vec3 c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
        return false;
    }
};

struct DrawItem {
    const MeshRenderer* renderer;
    const GlMesh* mesh;
    glm::mat4 model;
    const Material* material;
    unsigned texture;
    float depth;  // along the view direction
};

}  // namespace

GlRenderer::GlRenderer() : overlay_(resources_) {
    if (const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) gpu_name_ = s;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);
    if (!overlay_.ready()) {
        error_ = overlay_.error();
        return;
    }
    if (!mesh_program_.build("mesh", kMeshVertex, kMeshFragment, &error_)) return;
    if (!sprite_program_.build("sprite", kSpriteVertex, kSpriteFragment, &error_)) return;
    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_vbo_);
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
    ready_ = true;
}

GlRenderer::~GlRenderer() {
    release_targets();
    if (particle_vbo_) glDeleteBuffers(1, &particle_vbo_);
    if (particle_vao_) glDeleteVertexArrays(1, &particle_vao_);
}

void GlRenderer::release_targets() {
    for (Target* t : {&msaa_, &frame_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        if (t->color) glDeleteRenderbuffers(1, &t->color);
        if (t->depth) glDeleteRenderbuffers(1, &t->depth);
        *t = {};
    }
    target_size_ = {0, 0};
    target_samples_ = -1;
}

void GlRenderer::ensure_targets(glm::ivec2 size, int samples) {
    if (size == target_size_ && samples == target_samples_) return;
    release_targets();
    auto make = [&](Target& t, int n) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  t.depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    make(frame_, 0);
    if (samples > 0 && !make(msaa_, samples)) {
        // Some drivers refuse a sample count they advertise; draw without multisampling then.
        glDeleteFramebuffers(1, &msaa_.fbo);
        glDeleteRenderbuffers(1, &msaa_.color);
        glDeleteRenderbuffers(1, &msaa_.depth);
        msaa_ = {};
    }
    target_size_ = size;
    target_samples_ = samples;
}

void GlRenderer::draw(World& world) {
    stats_ = {};
    const glm::ivec2 size = glm::max(world.screen_size(), glm::ivec2(1));
    const RenderQuality& quality = render_quality(world.device().quality_preset);
    const int samples = std::min(quality.msaa_samples, max_samples_);
    resources_.set_anisotropy(quality.anisotropy);
    ensure_targets(size, samples);
    stats_.msaa_samples = msaa_.fbo ? samples : 0;
    in_frame_ = true;
    overlay_.begin(size);

    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo ? msaa_.fbo : frame_.fbo);
    glViewport(0, 0, size.x, size.y);
    Camera* camera = ready_ ? Camera::main_camera(world) : nullptr;
    const glm::vec4 clear = camera ? camera->clear_color : glm::vec4(0, 0, 0, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame stays opaque: screenshots must not come out see-through where glass was drawn.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    if (!camera) return;

    const glm::mat4 view = camera->view_matrix();
    const glm::mat4 view_proj = camera->projection_matrix(size) * view;
    const glm::vec3 eye = camera->position();
    const glm::vec3 forward = camera->view_direction();
    const Frustum frustum(view_proj);
    RenderRegistry* reg = RenderRegistry::find(world);

    std::vector<DrawItem> opaque, transparent;
    if (reg) {
        for (const MeshRenderer* mr : reg->mesh_renderers()) {
            if (!mr->mesh) continue;
            const glm::mat4& model = mr->object().world_matrix();
            const Bounds& b = mr->mesh->bounds();
            const glm::vec3 centre = glm::vec3(model * glm::vec4(b.center(), 1.0f));
            const float scale =
                std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                          glm::length(glm::vec3(model[2]))});
            if (frustum.outside(centre, b.radius() * scale)) {
                ++stats_.culled;
                continue;
            }
            const GlMesh* gm = resources_.mesh(mr->mesh);
            if (!gm) continue;
            static const Material kDefault;
            const Material* mat = mr->material ? mr->material.get() : &kDefault;
            DrawItem item{mr,
                          gm,
                          model,
                          mat,
                          resources_.texture(mat->texture),
                          glm::dot(centre - eye, forward)};
            (mat->transparent ? transparent : opaque).push_back(item);
        }
    }
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.texture != b.texture) return a.texture < b.texture;
        return a.material < b.material;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) {
                         if (a.renderer->render_order != b.renderer->render_order)
                             return a.renderer->render_order < b.renderer->render_order;
                         return a.depth > b.depth;
                     });

    mesh_program_.use();
    glUniformMatrix4fv(mesh_program_.uniform("u_view_proj"), 1, GL_FALSE,
                       glm::value_ptr(view_proj));
    glUniform3fv(mesh_program_.uniform("u_camera_pos"), 1, glm::value_ptr(eye));
    const glm::vec3 sky = linear(camera->ambient_sky), ground = linear(camera->ambient_ground);
    glUniform3fv(mesh_program_.uniform("u_ambient_sky"), 1, glm::value_ptr(sky));
    glUniform3fv(mesh_program_.uniform("u_ambient_ground"), 1, glm::value_ptr(ground));
    glUniform1i(mesh_program_.uniform("u_texture"), 0);
    glm::vec4 light_vec[kMaxLights]{};
    glm::vec3 light_color[kMaxLights]{};
    float light_range[kMaxLights]{1.0f, 1.0f};
    int lights = 0;
    if (reg)
        for (const Light* l : reg->lights()) {
            if (lights == kMaxLights) break;
            light_vec[lights] = l->type == LightType::Directional ? glm::vec4(-l->direction(), 0.0f)
                                                                  : glm::vec4(l->position(), 1.0f);
            light_color[lights] = linear(l->color) * std::max(0.0f, l->intensity);
            light_range[lights] = std::max(l->range, 1e-3f);
            ++lights;
        }
    glUniform1i(mesh_program_.uniform("u_light_count"), lights);
    glUniform4fv(mesh_program_.uniform("u_light_vec"), kMaxLights, glm::value_ptr(light_vec[0]));
    glUniform3fv(mesh_program_.uniform("u_light_color"), kMaxLights,
                 glm::value_ptr(light_color[0]));
    glUniform1fv(mesh_program_.uniform("u_light_range"), kMaxLights, light_range);

    const int loc_model = mesh_program_.uniform("u_model");
    const int loc_normal = mesh_program_.uniform("u_normal_matrix");
    const int loc_color = mesh_program_.uniform("u_color");
    const int loc_emissive = mesh_program_.uniform("u_emissive");
    const int loc_specular = mesh_program_.uniform("u_specular");
    const int loc_shininess = mesh_program_.uniform("u_shininess");
    const int loc_unlit = mesh_program_.uniform("u_unlit");
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    auto draw_items = [&](const std::vector<DrawItem>& items) {
        for (const DrawItem& it : items) {
            const Material& m = *it.material;
            glUniformMatrix4fv(loc_model, 1, GL_FALSE, glm::value_ptr(it.model));
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
            glUniformMatrix3fv(loc_normal, 1, GL_FALSE, glm::value_ptr(nm));
            const glm::vec3 c = linear(glm::vec3(m.color));
            glUniform4f(loc_color, c.r, c.g, c.b, m.color.a);
            const glm::vec3 e = linear(m.emissive);
            glUniform3f(loc_emissive, e.r, e.g, e.b);
            glUniform1f(loc_specular, std::clamp(m.specular, 0.0f, 4.0f));
            glUniform1f(loc_shininess, std::clamp(m.shininess, 1.0f, 512.0f));
            glUniform1i(loc_unlit, m.unlit ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, it.texture);
            if (m.double_sided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
            }
            // A mirroring transform turns the winding round; the front stays the front.
            glFrontFace(glm::determinant(glm::mat3(it.model)) < 0.0f ? GL_CW : GL_CCW);
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.mesh->index_count, GL_UNSIGNED_INT, nullptr);
            ++stats_.draw_calls;
            stats_.triangles += it.mesh->index_count / 3;
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    draw_items(opaque);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    draw_items(transparent);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);

    draw_particles(world, view, view_proj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::draw_particles(World& world, const glm::mat4& view, const glm::mat4& view_proj) {
    ParticleSystem::update_all(world, static_cast<float>(world.time().delta_time()));
    RenderRegistry* reg = RenderRegistry::find(world);
    if (!reg || reg->particle_systems().empty()) return;
    // The camera's right and up in world space: the rows of the view rotation.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
    const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
    std::vector<SpriteVertex> verts;
    struct Range {
        unsigned texture;
        int first, count;
    };
    std::vector<Range> ranges;
    for (const ParticleSystem* ps : reg->particle_systems()) {
        if (ps->particles().empty()) continue;
        const unsigned tex =
            resources_.texture(ps->texture ? ps->texture : default_particle_texture());
        Range r{tex, static_cast<int>(verts.size()), 0};
        for (const Particle& p : ps->particles()) {
            const glm::vec3 c = ps->world_position(p);
            const float h = ps->size_of(p) * 0.5f;
            const glm::vec4 col = ps->color_of(p);
            const glm::vec3 a = c - right * h + up * h, b = c + right * h + up * h;
            const glm::vec3 d = c + right * h - up * h, e = c - right * h - up * h;
            const SpriteVertex q[4] = {
                {a.x, a.y, a.z, 0, 0, col.r, col.g, col.b, col.a},
                {b.x, b.y, b.z, 1, 0, col.r, col.g, col.b, col.a},
                {d.x, d.y, d.z, 1, 1, col.r, col.g, col.b, col.a},
                {e.x, e.y, e.z, 0, 1, col.r, col.g, col.b, col.a},
            };
            for (int i : {0, 1, 2, 0, 2, 3}) verts.push_back(q[i]);
            r.count += 6;
        }
        stats_.particles += static_cast<int>(ps->particles().size());
        ranges.push_back(r);
    }
    if (verts.empty()) return;
    sprite_program_.use();
    glUniformMatrix4fv(sprite_program_.uniform("u_matrix"), 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform1i(sprite_program_.uniform("u_texture"), 0);
    glEnable(GL_BLEND);
    // Light adds up: sparks over sparks get brighter, and the order does not matter.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)),
                 verts.data(), GL_STREAM_DRAW);
    for (const Range& r : ranges) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats_.draw_calls;
    }
    glBindVertexArray(0);
}

void GlRenderer::finish_frame() {
    if (!in_frame_) return;
    in_frame_ = false;
    const glm::ivec2 size = target_size_;
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo ? msaa_.fbo : frame_.fbo);
    glViewport(0, 0, size.x, size.y);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    overlay_.flush();
    stats_.overlay_batches = overlay_.last_batch_count();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    if (msaa_.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_.fbo);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    have_frame_ = true;
    if (++frames_ % kCollectEveryFrames == 0) resources_.collect();
}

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
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + (height - 1 - y) * stride, stride, out.data() + y * stride);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace plat
