#include "platform/render/gl/gl_resources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace plat {
namespace {
// From EXT_texture_filter_anisotropic (core in GL 4.6), not in the 3.3 headers.
constexpr GLenum kMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxAnisotropyLimit = 0x84FF;
// From EXT_texture_compression_s3tc.
constexpr GLenum kDxt1 = 0x83F0;  // RGB, 4 bits a pixel
constexpr GLenum kDxt5 = 0x83F3;  // RGBA, 8 bits a pixel
// Smaller pictures gain too little from compression to be worth its blocks' blur.
constexpr int kCompressFrom = 64;

// The next level of a mipmap chain: each pixel the mean of the 2 x 2 under it (premultiplied
// RGBA8, as uploaded).
std::vector<uint8_t> half_size(const uint8_t* src, int w, int h, int& nw, int& nh) {
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = src[(static_cast<size_t>(y0) * w + x0) * 4 + c] +
                                     src[(static_cast<size_t>(y0) * w + x1) * 4 + c] +
                                     src[(static_cast<size_t>(y1) * w + x0) * 4 + c] +
                                     src[(static_cast<size_t>(y1) * w + x1) * 4 + c];
                out[(static_cast<size_t>(y) * nw + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

// Who packs the blocks: the same picture packed by another driver (or another version of it)
// may come out in other blocks.
std::string driver_name() {
    std::string name;
    for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        name += s ? s : "";
        name += '\n';
    }
    return name;
}

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};
}  // namespace

// Writes blocks to the picture cache, one picture after another, on a thread of its own.
class BlockWriter {
  public:
    struct Job {
        std::string key;
        int width = 0, height = 0;
        PictureBlocks blocks;
    };

    BlockWriter() : thread_([this] { run(); }) {}
    ~BlockWriter() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        wake_.notify_one();
    }
    void add(Job job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            store_picture_blocks(job.key, job.width, job.height, job.blocks);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool closing_ = false;
    std::jthread thread_;  // last: started once the rest is ready, joined before it goes
};

GlResources::GlResources() : white_(Texture::white()) {
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat m = 1.0f;
        glGetFloatv(kMaxAnisotropyLimit, &m);
        max_anisotropy_ = std::max(1.0f, m);
    }
    s3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    use_block_driver(s3tc_ ? driver_name() : std::string());
    if (s3tc_) writer_ = std::make_unique<BlockWriter>();
}

GlResources::~GlResources() {
    for (auto& [id, e] : meshes_) {
        glDeleteVertexArrays(1, &e.gl.vao);
        glDeleteBuffers(1, &e.gl.vbo);
        glDeleteBuffers(1, &e.gl.ibo);
    }
    for (auto& [id, e] : textures_) glDeleteTextures(1, &e.name);
}

void GlResources::set_anisotropy(float a) {
    anisotropy_ = std::clamp(a, 1.0f, max_anisotropy_);
}

const GlMesh* GlResources::mesh(const std::shared_ptr<Mesh>& m) {
    if (!m || m->indices.empty() || m->positions.empty()) return nullptr;
    MeshEntry& e = meshes_[m->id()];
    if (!e.gl.vao || e.version != m->version()) {
        e.owner = m;
        upload(e, *m);
        e.version = m->version();
    }
    return &e.gl;
}

void GlResources::upload(MeshEntry& e, const Mesh& m) {
    if (!e.gl.vao) {
        glGenVertexArrays(1, &e.gl.vao);
        glGenBuffers(1, &e.gl.vbo);
        glGenBuffers(1, &e.gl.ibo);
    }
    std::vector<Vertex> verts(m.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vertex& v = verts[i];
        const glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.0f);
        const glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1.0f);
        std::copy_n(&m.positions[i].x, 3, v.position);
        std::copy_n(&n.x, 3, v.normal);
        std::copy_n(&uv.x, 2, v.uv);
        std::copy_n(&c.x, 4, v.color);
    }
    // Indices past the vertex array would read outside the buffer on some drivers.
    std::vector<uint32_t> idx;
    idx.reserve(m.indices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        if (m.indices[i] < verts.size() && m.indices[i + 1] < verts.size() &&
            m.indices[i + 2] < verts.size())
            idx.insert(idx.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
    glBindVertexArray(e.gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)),
                 verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gl.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                 idx.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    e.gl.index_count = static_cast<int>(idx.size());
}

unsigned GlResources::texture(const std::shared_ptr<Texture>& t) {
    const std::shared_ptr<Texture>& tex = t ? t : white_;
    TextureEntry& e = textures_[tex->id()];
    if (!e.name || e.version != tex->version()) {
        e.owner = tex;
        upload(e, *tex);
        e.version = tex->version();
    }
    if (tex->filter == TextureFilter::Mipmapped && e.anisotropy != anisotropy_ &&
        max_anisotropy_ > 1.0f) {
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, anisotropy_);
        e.anisotropy = anisotropy_;
    }
    return e.name;
}

void GlResources::upload(TextureEntry& e, Texture& t) {
    // The scene's textures are held compressed where the driver can (the driver packs them at
    // upload): a quarter of the memory, or an eighth for opaque ones. Pictures of the interface,
    // drawn at their own size, keep every pixel.
    const bool compress = s3tc_ && t.filter == TextureFilter::Mipmapped &&
                          t.width() >= kCompressFrom && t.height() >= kCompressFrom &&
                          t.width() % 4 == 0 && t.height() % 4 == 0;
    if (!e.name) glGenTextures(1, &e.name);
    glBindTexture(GL_TEXTURE_2D, e.name);
    if (compress && t.as_cached() && upload_kept_blocks(e, t)) {
        apply_sampling(t);
        e.anisotropy = 1.0f;
        if (max_anisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, 1.0f);
        // Nothing paints it ahead from now on (and a copy painted meanwhile goes).
        t.release_pixels();
        return;
    }
    t.ensure_pixels();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const size_t need = static_cast<size_t>(t.width()) * t.height() * 4;
    std::vector<uint8_t> fallback;
    const uint8_t* data = t.pixels.data();
    bool translucent = false;
    // A pixel array cut short by the game would crash the upload; show it white instead.
    if (t.pixels.size() < need) {
        fallback.assign(need, 255);
        data = fallback.data();
    } else {
        // Premultiplied on the GPU: filtering and mipmaps then never pull the colour of
        // see-through pixels (black, usually) into the edges of a picture.
        for (size_t i = 3; i < need && !translucent; i += 4) translucent = data[i] != 255;
        if (translucent) {
            fallback.assign(data, data + need);
            for (size_t i = 0; i < need; i += 4) {
                const unsigned a = fallback[i + 3];
                for (int k = 0; k < 3; ++k)
                    fallback[i + k] = static_cast<uint8_t>((fallback[i + k] * a + 127) / 255);
            }
            data = fallback.data();
        }
    }
    const GLenum format = compress ? (translucent ? kDxt5 : kDxt1) : GL_RGBA8;
    if (e.width == t.width() && e.height == t.height() && e.format == format)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        data);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), t.width(), t.height(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, data);
    e.format = format;
    e.width = t.width();
    e.height = t.height();
    apply_sampling(t);
    if (t.filter == TextureFilter::Mipmapped && !compress) glGenerateMipmap(GL_TEXTURE_2D);
    if (t.filter == TextureFilter::Mipmapped && compress) {
        // Made here and packed level by level: the driver would unpack the whole picture into
        // a float copy to make them from a packed one, which costs more memory at its peak
        // than packing saves.
        std::vector<uint8_t> level;
        const uint8_t* from = data;
        int w = t.width(), h = t.height();
        for (int n = 1; w > 1 || h > 1; ++n) {
            int nw = 0, nh = 0;
            std::vector<uint8_t> next = half_size(from, w, h, nw, nh);
            level.swap(next);
            from = level.data();
            w = nw;
            h = nh;
            glTexImage2D(GL_TEXTURE_2D, n, static_cast<GLint>(format), w, h, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, from);
        }
        if (t.as_cached() && writer_ && keeps_picture_blocks()) keep_blocks(t, format);
    }
    e.anisotropy = 1.0f;
    if (max_anisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, 1.0f);
    // The GPU holds the picture now; a deferred texture can paint it again if ever needed.
    t.release_pixels();
}

bool GlResources::upload_kept_blocks(TextureEntry& e, const Texture& t) {
    if (!keeps_picture_blocks()) return false;
    const std::optional<PictureBlocks> blocks =
        load_picture_blocks(t.cache_key, t.width(), t.height());
    if (!blocks || (blocks->format != kDxt1 && blocks->format != kDxt5)) return false;
    // Errors of earlier calls are not this upload's.
    while (glGetError() != GL_NO_ERROR) {
    }
    int w = t.width(), h = t.height();
    for (size_t n = 0; n < blocks->levels.size(); ++n) {
        const std::vector<uint8_t>& level = blocks->levels[n];
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(n), blocks->format, w, h, 0,
                               static_cast<GLsizei>(level.size()), level.data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (glGetError() != GL_NO_ERROR) {
        // A refused level leaves the texture incomplete: the caller uploads it from its
        // pixels, every level anew.
        e.width = e.height = 0;
        e.format = 0;
        return false;
    }
    e.format = blocks->format;
    e.width = t.width();
    e.height = t.height();
    return true;
}

void GlResources::keep_blocks(const Texture& t, unsigned format) {
    while (glGetError() != GL_NO_ERROR) {
    }
    BlockWriter::Job job{t.cache_key, t.width(), t.height(), {}};
    job.blocks.format = format;
    job.blocks.block_bytes = format == kDxt1 ? 8 : 16;
    int w = t.width(), h = t.height();
    for (GLint n = 0;; ++n) {
        GLint compressed = 0, internal = 0, bytes = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_COMPRESSED, &compressed);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_INTERNAL_FORMAT, &internal);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &bytes);
        const size_t want =
            static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * job.blocks.block_bytes;
        // A driver that holds the picture some other way has no blocks of this format to give.
        if (compressed != GL_TRUE || static_cast<GLenum>(internal) != format ||
            static_cast<size_t>(bytes) != want)
            return;
        std::vector<uint8_t>& level = job.blocks.levels.emplace_back(want);
        glGetCompressedTexImage(GL_TEXTURE_2D, n, level.data());
        if (w == 1 && h == 1) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    if (glGetError() != GL_NO_ERROR) return;
    writer_->add(std::move(job));
}

void GlResources::apply_sampling(const Texture& t) {
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    switch (t.filter) {
        case TextureFilter::Nearest:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            break;
        case TextureFilter::Linear:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
        case TextureFilter::Mipmapped:
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            break;
    }
}

void GlResources::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.gl.vao);
            glDeleteBuffers(1, &it->second.gl.vbo);
            glDeleteBuffers(1, &it->second.gl.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat
