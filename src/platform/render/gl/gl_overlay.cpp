/*
 * Collects a frame's 2D quads and text as triangles in memory, then uploads and draws them in one
 * go. A frame runs from begin() through the draw calls to flush(), or to discard() when nothing is
 * to be drawn. Quads and glyphs both pass through add(), which clips by scissor and groups
 * neighbours into batches; glyph bitmaps are first packed into shared atlas textures. flush()
 * keeps the frame it ends, so changed_area() can tell how the next one differs; that and
 * signature() must be asked before flush() empties the lists.
 */
#include "platform/render/gl/gl_overlay.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/gl/gl_resources.h"
#include "platform/render/texture.h"

namespace plat {
namespace {

constexpr int kAtlasSize = 1024;
// Past this many atlas pages (many sizes of many glyphs) the atlas starts over.
constexpr size_t kMaxAtlasPages = 6;

const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
    // Textures are premultiplied; so is the result, for the blend.
    o_color = texture(u_texture, v_uv) * vec4(v_color.rgb * v_color.a, v_color.a);
}
)";

}  // namespace

GlOverlay::GlOverlay(GlResources& resources) : resources_(resources) {
    // Without a program no buffers are made, and error_ keeps the reason.
    if (!program_.build("overlay", kVertex, kFragment, &error_)) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // The attribute numbers match the layout locations in kVertex, and the offsets follow Vertex;
    // change them together.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

GlOverlay::~GlOverlay() {
    for (auto& p : pages_) glDeleteTextures(1, &p.texture);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlOverlay::begin(glm::ivec2 size) {
    size_ = glm::max(size, glm::ivec2(1));
    vertices_.clear();
    batches_.clear();
    held_.clear();
    clips_.clear();
    // Pages are dropped only here, between frames: batches hold texture names, so deleting a page
    // midway would break quads already collected. One frame may therefore go past the limit.
    if (pages_.size() > kMaxAtlasPages) {
        for (auto& p : pages_) glDeleteTextures(1, &p.texture);
        pages_.clear();
        // The spots point into pages_ by index, so both must be emptied together.
        atlas_.clear();
    }
}

glm::ivec4 GlOverlay::current_clip() const {
    if (clips_.empty()) return {0, 0, size_.x, size_.y};
    const glm::vec4 c = clips_.back();
    // Rounding outwards keeps partly covered pixels. With a height of 100, a clip from y 10.5 to
    // 20.2 becomes rows 10 to 21, so the box starts at 79 and is 11 high.
    const int x0 = static_cast<int>(std::floor(c.x)), x1 = static_cast<int>(std::ceil(c.z));
    const int y0 = static_cast<int>(std::floor(c.y)), y1 = static_cast<int>(std::ceil(c.w));
    // GL counts scissor rows from the bottom.
    return {x0, size_.y - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void GlOverlay::push_clip(glm::vec2 min, glm::vec2 max) {
    glm::vec4 c = clips_.empty() ? glm::vec4(0, 0, size_.x, size_.y) : clips_.back();
    // A nested clip can only shrink the one around it. Clips that lie a pixel or more apart end up
    // with zero size in current_clip(), and add() then drops what is drawn.
    c = {std::max(c.x, min.x), std::max(c.y, min.y), std::min(c.z, max.x), std::min(c.w, max.y)};
    clips_.push_back(c);
}

void GlOverlay::pop_clip() {
    if (!clips_.empty()) clips_.pop_back();
}

void GlOverlay::add(unsigned texture, const Vertex (&q)[4]) {
    const glm::ivec4 clip = current_clip();
    if (clip.z <= 0 || clip.w <= 0) return;
    // Only the last batch is compared, because later quads must paint over earlier ones: textures
    // A, B, A make three batches, not two.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip)
        batches_.push_back({texture, clip, static_cast<int>(vertices_.size()), 0});
    // Two triangles: top left, top right, bottom right; top left, bottom right, bottom left.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(q[i]);
    batches_.back().count += 6;
}

void GlOverlay::draw_quad(const QuadCorners& c, const std::shared_ptr<Texture>& texture,
                          glm::vec4 uv, glm::vec4 color) {
    if (color.a <= 0.0f) return;
    const unsigned tex = resources_.texture(texture);
    // The reference keeps the picture alive until the frame ends and lets pictures_signature()
    // read its version.
    if (texture) held_.push_back(texture);
    // Corners run top left, top right, bottom right, bottom left, the order add() expects; uv
    // holds the top left in x, y and the bottom right in z, w.
    const Vertex q[4] = {
        {c[0].x, c[0].y, uv.x, uv.y, color.r, color.g, color.b, color.a},
        {c[1].x, c[1].y, uv.z, uv.y, color.r, color.g, color.b, color.a},
        {c[2].x, c[2].y, uv.z, uv.w, color.r, color.g, color.b, color.a},
        {c[3].x, c[3].y, uv.x, uv.w, color.r, color.g, color.b, color.a},
    };
    add(tex, q);
}

const GlOverlay::AtlasSpot* GlOverlay::atlas_spot(const GlyphBitmap& g) {
    // The key is the bitmap's address, so a bitmap must stay in place and unchanged while its
    // entry exists.
    if (auto it = atlas_.find(&g); it != atlas_.end()) return &it->second;
    const int w = g.width + 2, h = g.height + 2;  // a clear pixel around keeps neighbours apart
    // A glyph over 1022 pixels either way fits no page; draw_text() skips it.
    if (w > kAtlasSize || h > kAtlasSize) return nullptr;
    // Glyphs fill shelves from left to right. The test also moves the page on: at shelf_x 1000 a
    // cell 30 wide would end at 1030, past 1024, so a new shelf starts below the tallest glyph of
    // the old one. Only the newest page is tried.
    auto fits = [&](Page& p) {
        if (p.shelf_x + w > kAtlasSize) {
            p.shelf_y += p.shelf_h;
            p.shelf_x = 0;
            p.shelf_h = 0;
        }
        return p.shelf_y + h <= kAtlasSize;
    };
    if (pages_.empty() || !fits(pages_.back())) {
        Page p;
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // The page starts cleared because only glyph pixels are uploaded later; the border must
        // read as zero when linear filtering reaches it.
        std::vector<uint8_t> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     zero.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Premultiplied white with the coverage as alpha, so text shares the quad shader.
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        pages_.push_back(p);
        fits(pages_.back());
    }
    Page& p = pages_.back();
    const int x = p.shelf_x + 1, y = p.shelf_y + 1;
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Rows are tightly packed bytes. Under GL's default alignment of 4, a glyph 5 pixels wide
    // would be read as if its rows were 8 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE,
                    g.coverage.data());
    p.shelf_x += w;
    p.shelf_h = std::max(p.shelf_h, h);
    const float s = 1.0f / kAtlasSize;
    // The uv box leaves out the clear border, so it matches the bitmap's size exactly.
    AtlasSpot spot{static_cast<int>(pages_.size()) - 1,
                   {x * s, y * s, (x + g.width) * s, (y + g.height) * s}};
    return &atlas_.emplace(&g, spot).first->second;
}

glm::vec2 GlOverlay::draw_text(std::string_view utf8, const TextStyle& style, const glm::mat3& m) {
    // Rasterise at the size the text is drawn at, then map with the scale taken out.
    const float scale = std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    // A collapsed matrix would divide by zero below; the caller still gets the size for its
    // layout.
    if (scale < 1e-4f || style.color.a <= 0.0f) return measure_text(utf8, style);
    TextStyle drawn = style;
    // A matrix that doubles both axes has determinant 4 and scale 2: size 16 is rasterised at 32,
    // and the factor 1/2 in `map` brings the quads back to the intended size.
    drawn.size = style.size * scale;
    const TextLayout layout = layout_text(utf8, drawn);
    glm::mat3 map =
        m * glm::mat3(glm::vec3(1 / scale, 0, 0), glm::vec3(0, 1 / scale, 0), glm::vec3(0, 0, 1));
    // Upright, unscaled text lands on whole pixels so it stays sharp.
    const bool upright = std::abs(map[0][0] - 1) < 1e-3f && std::abs(map[1][1] - 1) < 1e-3f &&
                         std::abs(map[0][1]) < 1e-3f && std::abs(map[1][0]) < 1e-3f;
    if (upright) map[2] = glm::vec3(glm::round(glm::vec2(map[2])), 1.0f);
    const glm::vec4 c = style.color;
    for (const auto& pg : layout.glyphs) {
        const AtlasSpot* spot = atlas_spot(*pg.bitmap);
        if (!spot) continue;
        const glm::vec2 p0 = pg.position;
        const glm::vec2 p1 = p0 + glm::vec2(pg.bitmap->width, pg.bitmap->height);
        auto at = [&](float x, float y) { return glm::vec2(map * glm::vec3(x, y, 1.0f)); };
        const glm::vec2 a = at(p0.x, p0.y), b = at(p1.x, p0.y), d = at(p1.x, p1.y),
                        e = at(p0.x, p1.y);
        const glm::vec4 uv = spot->uv;
        const Vertex q[4] = {
            {a.x, a.y, uv.x, uv.y, c.r, c.g, c.b, c.a},
            {b.x, b.y, uv.z, uv.y, c.r, c.g, c.b, c.a},
            {d.x, d.y, uv.z, uv.w, c.r, c.g, c.b, c.a},
            {e.x, e.y, uv.x, uv.w, c.r, c.g, c.b, c.a},
        };
        add(pages_[spot->page].texture, q);
    }
    // The layout was made at the drawn size, so dividing returns the size in the caller's units,
    // before `m`.
    return layout.size / scale;
}

namespace {
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // FNV-1a: taking the running hash as `h` lets calls be chained over several pieces.
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
}  // namespace

uint64_t GlOverlay::pictures_signature() const {
    // A picture edited in place keeps its quads; its version tells the change.
    uint64_t h = 1469598103934665603ull;
    for (const auto& t : held_) {
        const uint64_t v[2] = {t->id(), t->version()};
        h = fnv(h, v, sizeof v);
    }
    return h;
}

uint64_t GlOverlay::signature() const {
    uint64_t h = fnv(1469598103934665603ull, vertices_.data(), vertices_.size() * sizeof(Vertex));
    // `first` is left out since it follows from the counts before it.
    for (const Batch& b : batches_) {
        h = fnv(h, &b.texture, sizeof b.texture);
        h = fnv(h, &b.clip, sizeof b.clip);
        h = fnv(h, &b.count, sizeof b.count);
    }
    const uint64_t pictures = pictures_signature();
    return fnv(h, &pictures, sizeof pictures);
}

// Compares the collected frame with the last flushed one. False means the two differ in structure
// or in a picture, so no smaller area can be given; true with an empty area means nothing changed.
bool GlOverlay::changed_area(glm::ivec4& area) const {
    if (vertices_.size() != last_vertices_.size() || batches_.size() != last_batches_list_.size() ||
        pictures_signature() != last_pictures_)
        return false;
    for (size_t i = 0; i < batches_.size(); ++i) {
        const Batch &a = batches_[i], &b = last_batches_list_[i];
        if (a.texture != b.texture || a.clip != b.clip || a.first != b.first || a.count != b.count)
            return false;
    }
    glm::vec2 lo(1e9f), hi(-1e9f);
    // Quads are six vertices; one that moved marks both where it was and where it is.
    for (size_t q = 0; q + 6 <= vertices_.size(); q += 6) {
        if (std::memcmp(&vertices_[q], &last_vertices_[q], 6 * sizeof(Vertex)) == 0) continue;
        for (size_t k = q; k < q + 6; ++k)
            for (const Vertex* v : {&vertices_[k], &last_vertices_[k]}) {
                lo = glm::min(lo, glm::vec2(v->x, v->y));
                hi = glm::max(hi, glm::vec2(v->x, v->y));
            }
    }
    // The bounds start inside out and stay so when no quad differed.
    if (hi.x < lo.x) {
        area = {0, 0, 0, 0};
        return true;
    }
    // A pixel's worth round it for filtering and antialiased edges; rows count from the bottom.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - 2);
    const int x1 = std::min(size_.x, static_cast<int>(std::ceil(hi.x)) + 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - 2);
    const int y1 = std::min(size_.y, static_cast<int>(std::ceil(hi.y)) + 2);
    // With a height of 600, a change from y 100 to 120 grows to 98 to 122 and gives a box at row
    // 478, 24 high, in the form flush() takes.
    area = {x0, size_.y - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return true;
}

// The last flushed frame is kept, so the next changed_area() still compares with what was really
// drawn.
void GlOverlay::discard() {
    vertices_.clear();
    batches_.clear();
    held_.clear();
}

void GlOverlay::flush() {
    flush({0, 0, size_.x, size_.y});
}

// `only` is a box in GL's bottom-up rows, and drawing stays inside it. The whole frame is still
// recorded as the last one, so pixels outside the box must already show it.
void GlOverlay::flush(glm::ivec4 only) {
    last_batches_ = static_cast<int>(batches_.size());
    last_triangles_ = static_cast<int>(vertices_.size() / 3);
    // Must come before held_ is emptied below.
    last_pictures_ = pictures_signature();
    if (!batches_.empty() && ready()) {
        program_.use();
        glUniform2f(program_.uniform("u_screen"), static_cast<float>(size_.x),
                    static_cast<float>(size_.y));
        glUniform1i(program_.uniform("u_texture"), 0);
        glActiveTexture(GL_TEXTURE0);
        // Quads paint in the order they were added, without regard to depth or facing. Only the
        // scissor test and the vertex array are reset afterwards; a later pass that needs depth
        // testing, depth writes or culling must turn them on itself.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The shader's colour is already multiplied by alpha, so the source factor is one.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        for (const Batch& b : batches_) {
            const int x0 = std::max(b.clip.x, only.x), y0 = std::max(b.clip.y, only.y);
            const int x1 = std::min(b.clip.x + b.clip.z, only.x + only.z);
            const int y1 = std::min(b.clip.y + b.clip.w, only.y + only.w);
            // An empty overlap is skipped, also because glScissor rejects negative sizes.
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(x0, y0, x1 - x0, y1 - y0);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }
    // Swapping keeps this frame for changed_area() without copying and hands the old buffers back
    // for reuse. It happens even when nothing could be drawn.
    last_vertices_.swap(vertices_);
    last_batches_list_.swap(batches_);
    vertices_.clear();
    batches_.clear();
    held_.clear();
}

}  // namespace plat
