#pragma once
// GlResources: the GPU copies of meshes and textures, uploaded on first use and again when
// their version changes; copies of freed resources are released by collect(). Textures are
// stored with premultiplied alpha; shaders sampling them account for it.
// The scene's textures are held compressed where the driver can; the blocks the driver packed
// for a picture of the picture cache are kept there (written on a thread of their own) and
// uploaded as they are by later runs, which then never make that picture's pixels.
// Needs a current GL context.

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace plat {

class Mesh;
class Texture;
class BlockWriter;

struct GlMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int index_count = 0;
};

class GlResources {
  public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The uploaded mesh; null for a mesh without triangles. Valid until the next collect().
    const GlMesh* mesh(const std::shared_ptr<Mesh>& mesh);
    // The GL texture name; the white texture for none.
    unsigned texture(const std::shared_ptr<Texture>& texture);
    // Anisotropy for mipmapped textures (1 = off), applied as textures are next used.
    void set_anisotropy(float a);
    // Releases the copies of meshes and textures nobody holds any more.
    void collect();

  private:
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        GlMesh gl;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        unsigned name = 0;
        int width = 0, height = 0;
        unsigned format = 0;  // the GL internal format it is held in
        float anisotropy = 1.0f;
    };
    void upload(MeshEntry& e, const Mesh& m);
    void upload(TextureEntry& e, Texture& t);
    // Uploads the blocks the picture cache keeps for `t`: false (nothing changed but the
    // texture's storage) when there are none or the driver refuses them.
    bool upload_kept_blocks(TextureEntry& e, const Texture& t);
    // Reads back the blocks of every level of the bound texture, just packed from `t`'s
    // pixels, and hands them to the writer.
    void keep_blocks(const Texture& t, unsigned format);
    // Sets the bound texture's wrap and filters as `t` asks.
    void apply_sampling(const Texture& t);

    std::unordered_map<uint64_t, MeshEntry> meshes_;
    std::unordered_map<uint64_t, TextureEntry> textures_;
    std::shared_ptr<Texture> white_;
    float anisotropy_ = 1.0f;
    float max_anisotropy_ = 1.0f;
    bool s3tc_ = false;  // the driver packs textures into S3TC blocks
    // Writes kept blocks to disk off the render thread; destroying it waits for what is queued.
    std::unique_ptr<BlockWriter> writer_;
};

}  // namespace plat
