#pragma once
// Texture: RGBA8 pixels in memory, shared between materials and sprites
// (std::shared_ptr<Texture>). Row 0 is the top of the picture.
//
// Edit `pixels`, then call mark_changed() so the renderer uploads it again.
//
// A texture can also be painted later: Texture::deferred() takes its size and a function that
// paints it, and the pixels are made the first time someone needs them (ensure_pixels(): the
// renderer's upload, pixel(), or a background painter). A run without a window never needs
// them and so never paints. Once uploaded, a deferred texture's CPU copy can be dropped
// (release_pixels()): it is painted again if it is ever needed again.
//
// A picture painted ahead of its need can be kept packed (paint_ahead(): runs of equal pixels,
// which most interface pictures are made of) until it is needed; ensure_pixels() unpacks it.
//
// A scene texture the GPU holds compressed has its blocks kept in the picture cache too (see
// PictureBlocks): a later run uploads those, and so never paints it ahead.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace plat {

enum class TextureFilter {
    Nearest,    // blocky, for pixel art and lookup tables
    Linear,     // smooth, no mipmaps: interface pictures drawn near their own size
    Mipmapped,  // smooth at every distance: textures of the 3D scene
};

enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    // Paints a deferred texture: returns width * height * 4 bytes (rows top first).
    using PaintFn = std::function<std::vector<uint8_t>()>;

    Texture(int width, int height, glm::u8vec4 fill = {255, 255, 255, 255});
    // A texture that takes these pixels over (width * height * 4 bytes; a shorter array is
    // made up with white).
    Texture(int width, int height, std::vector<uint8_t> pixels);
    // A texture of this size whose pixels `paint` makes on first need. `paint` may run on any
    // thread, at most once at a time, and must give the same pixels every time.
    static std::shared_ptr<Texture> deferred(int width, int height, PaintFn paint,
                                             TextureFilter filter = TextureFilter::Mipmapped,
                                             TextureWrap wrap = TextureWrap::Clamp);

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, rows top first, sRGB colour with straight alpha. Empty for a
    // deferred texture until ensure_pixels() (and again after release_pixels()).
    std::vector<uint8_t> pixels;
    TextureFilter filter = TextureFilter::Mipmapped;
    TextureWrap wrap = TextureWrap::Clamp;
    std::string name;  // for logs and dumps
    // Set on a deferred texture: the picture's own name in the picture cache (one key, one
    // picture), so a run that has the cache on reads it instead of painting it (see
    // use_picture_cache()). Set it before the first need.
    std::string cache_key;

    // Paints a deferred texture whose pixels are not in memory; waits while another thread
    // paints it. Does nothing for an ordinary texture. Safe from any thread.
    void ensure_pixels() const;
    // True when `pixels` holds the picture (always, for an ordinary texture). Never waits for
    // a painting in progress (it answers false then).
    bool has_pixels() const;
    bool is_deferred() const { return static_cast<bool>(paint_); }
    // Drops the CPU copy of a deferred texture (after its upload); no-op for an ordinary one.
    void release_pixels();
    // Paints a deferred texture ahead of its need: one that is neither in memory nor packed,
    // was never dropped after an upload (that one waits for its next need), and whose blocks
    // the picture cache does not hold (has_picture_blocks(): uploaded from those). With `pack`,
    // keeps the pixels packed until they are needed when that is smaller (`pixels` stays
    // empty while packed). Does nothing for an ordinary texture. Safe from any thread.
    void paint_ahead(bool pack);
    // True while the pixels are kept packed. Never waits.
    bool is_packed() const { return packed_flag_.load(); }

    // Both paint a deferred texture first.
    glm::u8vec4 pixel(int x, int y) const;
    void set_pixel(int x, int y, glm::u8vec4 rgba);

    // Call after editing `pixels` or the sampling settings: asks for a re-upload.
    void mark_changed() { ++version_; }
    // True for a deferred texture with a cache key that nobody changed since it was made
    // (mark_changed()): its picture is the very one the picture cache keeps under that key.
    bool as_cached() const { return paint_ && !cache_key.empty() && version_ == 1; }
    uint64_t version() const { return version_; }
    uint64_t id() const { return id_; }

    // A 1 x 1 white texture, shared; the stand-in for "no texture".
    static std::shared_ptr<Texture> white();
    // Every live deferred texture never painted yet (nor packed, nor dropped after an
    // upload), oldest first.
    static std::vector<std::shared_ptr<Texture>> unpainted();

  private:
    struct DeferTag {};
    // The pixels from the picture cache, or painted (and then kept there). Given `runs`, a
    // picture the cache holds as runs of equal pixels comes back there instead (no pixels).
    std::vector<uint8_t> make_pixels(std::vector<uint32_t>* runs = nullptr) const;
    Texture(DeferTag, int width, int height, PaintFn paint);

    int width_;
    int height_;
    uint64_t id_;
    uint64_t version_ = 1;
    PaintFn paint_;
    mutable std::mutex paint_mutex_;
    std::atomic<bool> painted_{true};  // read without the mutex: asking never waits
    std::vector<uint32_t> packed_;     // (count, pixel) pairs while packed
    std::atomic<bool> packed_flag_{false};
    std::atomic<bool> released_{false};  // dropped after an upload, not needed again since
};

// Keeps painted pictures on disk between runs of this process's program: from now on a deferred
// texture with a cache key is read from `folder` when a file there holds it whole for this
// `maker` (a sum of what paints the pictures: the program and its fonts, sum_of_files()), and
// written there once painted. Each file holds its key, the maker and a sum of its pixels, all
// checked when it is read: a missing, damaged or stale file is painted again and replaced. An
// empty folder turns the cache off (the default: a run without a window paints nothing anyway).
void use_picture_cache(std::filesystem::path folder, uint64_t maker);
// A sum of the contents of these files (a missing one counts as empty).
uint64_t sum_of_files(const std::vector<std::string>& paths);

// A picture as a GPU driver keeps it compressed: blocks of 4 x 4 pixels, every mip level, the
// full size first and each next level half the last (rounded down, at least 1) down to 1 x 1.
struct PictureBlocks {
    uint32_t format = 0;       // the GL internal format the blocks are in
    uint32_t block_bytes = 0;  // bytes of one block: 8 or 16
    std::vector<std::vector<uint8_t>> levels;
};
// Names the driver that packs the compressed textures (its vendor, renderer and version), so
// the picture cache keeps their blocks beside the pictures: blocks another driver packed are
// never read. Empty: a driver that packs none, so none are kept or read. Nothing (the default,
// until a window's renderer names its driver): none are kept or read, but those on disk count
// for has_picture_blocks().
void use_block_driver(std::optional<std::string> driver);
// True when blocks are kept: the picture cache is on and a driver is named.
bool keeps_picture_blocks();
// The blocks kept for the picture under `key` of w x h pixels, packed by the named driver for
// this maker, every level and its sum checked; nothing when no file holds them whole.
std::optional<PictureBlocks> load_picture_blocks(const std::string& key, int w, int h);
// True when a file seems to hold them (its head checked, not its blocks); before a driver is
// named, blocks of any driver count. Quick: for deciding what to paint ahead of the window.
bool has_picture_blocks(const std::string& key, int w, int h);
// Keeps them: written into a file of its own, then renamed over. False (nothing kept) when the
// blocks are not a whole chain for w x h, or the file cannot be written.
bool store_picture_blocks(const std::string& key, int w, int h, const PictureBlocks& blocks);

// How paint_textures() goes about it.
struct PaintPlan {
    int threads = 1;  // threads painting at once, the calling thread included
    // Keep each picture packed until it is needed: for pictures painted ahead of the screens
    // that show them.
    bool pack = false;
    // Smallest first instead: for a single worker behind the play, so that leaving seldom
    // waits for a big picture it has just begun.
    bool smallest_first = false;
    // Once stop is asked for, no further picture is begun (those begun are finished).
    std::stop_token stop;
    // Called on the painting thread after each picture it painted (may be empty).
    std::function<void()> after_each;
};

// Paints ahead (paint_ahead()) every deferred texture in `textures` that is not painted yet,
// largest first unless the plan says otherwise. Returns when all are done (or stop was asked for).
void paint_textures(const std::vector<std::shared_ptr<Texture>>& textures, const PaintPlan& plan);
inline void paint_textures(const std::vector<std::shared_ptr<Texture>>& textures, int threads) {
    PaintPlan plan;
    plan.threads = threads;
    paint_textures(textures, plan);
}

}  // namespace plat
