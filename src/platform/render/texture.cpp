#include "platform/render/texture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/device/cache_file.h"
#include "platform/render/resource_id.h"

namespace plat {
namespace {
// The deferred textures made so far, for the background painter.
std::mutex g_deferred_mutex;
std::vector<std::weak_ptr<Texture>>& deferred_list() {
    static std::vector<std::weak_ptr<Texture>> list;
    return list;
}

// Runs of equal pixels as (count, pixel) pairs; empty when that would not be smaller than
// the pixels themselves (noise, photographs). The runs are counted first and kept in an array
// of their exact size: one that grew as it went would leave its old copies as holes in the heap.
std::vector<uint32_t> pack_runs(const std::vector<uint8_t>& pixels) {
    const size_t n = pixels.size() / 4;
    auto pixel_at = [&](size_t i) {
        uint32_t v;
        std::memcpy(&v, &pixels[i * 4], 4);
        return v;
    };
    size_t runs = 0;
    for (size_t i = 0; i < n; ++runs) {
        const uint32_t v = pixel_at(i);
        while (++i < n && pixel_at(i) == v) {
        }
        if (2 * runs + 2 >= n / 2) return {};
    }
    std::vector<uint32_t> packed;
    packed.reserve(2 * runs);
    for (size_t i = 0; i < n;) {
        const uint32_t v = pixel_at(i);
        const size_t from = i;
        while (++i < n && pixel_at(i) == v) {
        }
        packed.push_back(static_cast<uint32_t>(i - from));
        packed.push_back(v);
    }
    return packed;
}

std::vector<uint8_t> unpack_runs(const std::vector<uint32_t>& runs, size_t bytes) {
    std::vector<uint8_t> pixels(bytes);
    size_t at = 0;
    for (size_t r = 0; r + 1 < runs.size(); r += 2)
        for (uint32_t k = 0; k < runs[r] && at + 4 <= bytes; ++k, at += 4)
            std::memcpy(&pixels[at], &runs[r + 1], 4);
    return pixels;
}

// The picture cache's folder and the sum of what made its pictures; an empty folder is off.
std::mutex g_cache_mutex;
std::filesystem::path g_cache_folder;
uint64_t g_cache_maker = 0;
// Who packs the blocks kept: empty for a driver that packs none, nothing until it is known.
std::optional<std::string> g_block_driver;

constexpr uint32_t kPictureFileMagic = 0x31434950;  // "PIC1"

struct PictureFileHead {
    uint32_t magic, width, height, key_bytes;
    uint64_t maker, pixel_sum, runs;  // runs: (count, pixel) pairs that follow; 0: plain pixels
};

std::filesystem::path picture_file(const std::filesystem::path& folder, uint64_t maker,
                                   const std::string& key, int w, int h) {
    Sum64 name;
    name.mix(maker);
    name.bytes(key.data(), key.size());
    name.mix(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
    char file[32];
    std::snprintf(file, sizeof file, "%016llx.pic", static_cast<unsigned long long>(name.h));
    return folder / file;
}

bool cache_on(std::filesystem::path& folder, uint64_t& maker) {
    std::lock_guard lock(g_cache_mutex);
    folder = g_cache_folder;
    maker = g_cache_maker;
    return !folder.empty();
}

// Opens a picture's file and reads its head: true when the file is there for this key, size and
// maker (its pixels are checked only when they are read).
bool open_picture(std::ifstream& in, PictureFileHead& head, const std::string& key, int w, int h) {
    std::filesystem::path folder;
    uint64_t maker = 0;
    if (!cache_on(folder, maker)) return false;
    in.open(picture_file(folder, maker, key, w, h), std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
    const size_t need = static_cast<size_t>(w) * h * 4;
    if (head.magic != kPictureFileMagic || head.width != static_cast<uint32_t>(w) ||
        head.height != static_cast<uint32_t>(h) || head.maker != maker ||
        head.key_bytes != key.size() || head.runs > need / 2)
        return false;
    std::string stored(head.key_bytes, '\0');
    return in.read(stored.data(), static_cast<std::streamsize>(stored.size())) && stored == key;
}

// A picture as its file holds it: its pixels, or its runs of equal pixels.
struct StoredPicture {
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> runs;
    bool empty() const { return pixels.empty() && runs.empty(); }
};

// The picture from its file, or nothing when the file is missing or does not check out. The
// sum covers what the file stores, so runs are checked without being unpacked.
StoredPicture load_picture(const std::string& key, int w, int h) {
    std::ifstream in;
    PictureFileHead head{};
    if (!open_picture(in, head, key, w, h)) return {};
    const size_t need = static_cast<size_t>(w) * h * 4;
    StoredPicture picture;
    Sum64 sum;
    if (head.runs > 0) {
        picture.runs.resize(static_cast<size_t>(head.runs) * 2);
        if (!in.read(reinterpret_cast<char*>(picture.runs.data()),
                     static_cast<std::streamsize>(picture.runs.size() * 4)))
            return {};
        size_t total = 0;
        for (size_t r = 0; r < picture.runs.size(); r += 2) total += picture.runs[r];
        if (total * 4 != need) return {};
        sum.bytes(picture.runs.data(), picture.runs.size() * 4);
    } else {
        picture.pixels.resize(need);
        if (!in.read(reinterpret_cast<char*>(picture.pixels.data()),
                     static_cast<std::streamsize>(need)))
            return {};
        sum.bytes(picture.pixels.data(), picture.pixels.size());
    }
    if (sum.h != head.pixel_sum) return {};
    return picture;
}

// Writes a cache file whole or not at all: into a file of its own (of this process and
// thread), then renamed over. `body` writes what it holds.
bool write_whole(const std::filesystem::path& file,
                 const std::function<void(std::ofstream&)>& body) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld-%zu.part", static_cast<long>(getpid()),
                  std::hash<std::thread::id>{}(std::this_thread::get_id()));
    std::filesystem::path part = file;
    part += suffix;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        body(out);
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (!ec) return true;
    std::filesystem::remove(part, ec);
    return false;
}

void store_picture(const std::string& key, int w, int h, const std::vector<uint8_t>& pixels) {
    std::filesystem::path folder;
    uint64_t maker = 0;
    if (!cache_on(folder, maker)) return;
    const std::vector<uint32_t> runs = pack_runs(pixels);
    Sum64 sum;
    if (runs.empty())
        sum.bytes(pixels.data(), pixels.size());
    else
        sum.bytes(runs.data(), runs.size() * 4);
    const PictureFileHead head{kPictureFileMagic,
                               static_cast<uint32_t>(w),
                               static_cast<uint32_t>(h),
                               static_cast<uint32_t>(key.size()),
                               maker,
                               sum.h,
                               runs.size() / 2};
    write_whole(picture_file(folder, maker, key, w, h), [&](std::ofstream& out) {
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        if (runs.empty())
            out.write(reinterpret_cast<const char*>(pixels.data()),
                      static_cast<std::streamsize>(pixels.size()));
        else
            out.write(reinterpret_cast<const char*>(runs.data()),
                      static_cast<std::streamsize>(runs.size() * 4));
    });
}

// ---- compressed blocks: one file a picture, beside its pixels' file

constexpr uint32_t kBlocksFileMagic = 0x314B4C42;  // "BLK1"
// Longer keys or driver names than these mean a damaged file, not a big allocation.
constexpr uint32_t kMaxNameBytes = 4096;

struct BlocksFileHead {
    uint32_t magic, width, height, format, block_bytes, levels, key_bytes, driver_bytes;
    uint64_t maker, block_sum;  // block_sum: of the format and every level's blocks
};

// The bytes of each level of a whole mipmap chain of w x h pixels in blocks of this size.
std::vector<size_t> chain_bytes(int w, int h, uint32_t block_bytes) {
    std::vector<size_t> levels;
    for (;;) {
        levels.push_back(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * block_bytes);
        if (w == 1 && h == 1) return levels;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

// Named like the picture's own file (the driver is in the head: one picture, one file).
std::filesystem::path blocks_file(const std::filesystem::path& folder, uint64_t maker,
                                  const std::string& key, int w, int h) {
    std::filesystem::path file = picture_file(folder, maker, key, w, h);
    file.replace_extension(".blk");
    return file;
}

uint64_t sum_of_blocks(uint32_t format, const std::vector<std::vector<uint8_t>>& levels) {
    Sum64 sum;
    sum.mix(format);
    for (const auto& level : levels) sum.bytes(level.data(), level.size());
    return sum.h;
}

// Opens a picture's blocks file and reads its head: true when it is there whole in size for
// this key, size and maker, and packed by `driver` (any driver when that is nothing).
bool open_blocks(std::ifstream& in, BlocksFileHead& head, const std::string& key, int w, int h,
                 const std::optional<std::string>& driver) {
    if (driver && driver->empty()) return false;
    std::filesystem::path folder;
    uint64_t maker = 0;
    if (!cache_on(folder, maker) || w < 1 || h < 1) return false;
    const std::filesystem::path file = blocks_file(folder, maker, key, w, h);
    in.open(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return false;
    if (head.magic != kBlocksFileMagic || head.width != static_cast<uint32_t>(w) ||
        head.height != static_cast<uint32_t>(h) || head.maker != maker ||
        (head.block_bytes != 8 && head.block_bytes != 16) || head.key_bytes != key.size() ||
        head.driver_bytes > kMaxNameBytes)
        return false;
    const std::vector<size_t> levels = chain_bytes(w, h, head.block_bytes);
    if (head.levels != levels.size()) return false;
    size_t total = sizeof head + head.key_bytes + head.driver_bytes;
    for (size_t n : levels) total += n;
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) != total || ec) return false;
    std::string stored(head.key_bytes, '\0');
    std::string packer(head.driver_bytes, '\0');
    if (!in.read(stored.data(), static_cast<std::streamsize>(stored.size())) || stored != key ||
        !in.read(packer.data(), static_cast<std::streamsize>(packer.size())))
        return false;
    return !driver || packer == *driver;
}

std::optional<std::string> block_driver() {
    std::lock_guard lock(g_cache_mutex);
    return g_block_driver;
}
}  // namespace

void use_block_driver(std::optional<std::string> driver) {
    std::lock_guard lock(g_cache_mutex);
    g_block_driver = std::move(driver);
}

bool keeps_picture_blocks() {
    std::lock_guard lock(g_cache_mutex);
    return !g_cache_folder.empty() && g_block_driver && !g_block_driver->empty();
}

std::optional<PictureBlocks> load_picture_blocks(const std::string& key, int w, int h) {
    const std::optional<std::string> driver = block_driver();
    if (!driver || driver->empty()) return std::nullopt;
    std::ifstream in;
    BlocksFileHead head{};
    if (!open_blocks(in, head, key, w, h, driver)) return std::nullopt;
    PictureBlocks blocks;
    blocks.format = head.format;
    blocks.block_bytes = head.block_bytes;
    for (size_t n : chain_bytes(w, h, head.block_bytes)) {
        std::vector<uint8_t>& level = blocks.levels.emplace_back(n);
        if (!in.read(reinterpret_cast<char*>(level.data()), static_cast<std::streamsize>(n)))
            return std::nullopt;
    }
    if (sum_of_blocks(blocks.format, blocks.levels) != head.block_sum) return std::nullopt;
    return blocks;
}

bool has_picture_blocks(const std::string& key, int w, int h) {
    std::ifstream in;
    BlocksFileHead head{};
    return open_blocks(in, head, key, w, h, block_driver());
}

bool store_picture_blocks(const std::string& key, int w, int h, const PictureBlocks& blocks) {
    std::filesystem::path folder;
    uint64_t maker = 0;
    const std::string driver = block_driver().value_or("");
    if (!cache_on(folder, maker) || driver.empty() || w < 1 || h < 1) return false;
    if (blocks.block_bytes != 8 && blocks.block_bytes != 16) return false;
    if (key.size() > kMaxNameBytes || driver.size() > kMaxNameBytes) return false;
    const std::vector<size_t> levels = chain_bytes(w, h, blocks.block_bytes);
    if (blocks.levels.size() != levels.size()) return false;
    for (size_t i = 0; i < levels.size(); ++i)
        if (blocks.levels[i].size() != levels[i]) return false;
    const BlocksFileHead head{kBlocksFileMagic,
                              static_cast<uint32_t>(w),
                              static_cast<uint32_t>(h),
                              blocks.format,
                              blocks.block_bytes,
                              static_cast<uint32_t>(levels.size()),
                              static_cast<uint32_t>(key.size()),
                              static_cast<uint32_t>(driver.size()),
                              maker,
                              sum_of_blocks(blocks.format, blocks.levels)};
    return write_whole(blocks_file(folder, maker, key, w, h), [&](std::ofstream& out) {
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        out.write(driver.data(), static_cast<std::streamsize>(driver.size()));
        for (const auto& level : blocks.levels)
            out.write(reinterpret_cast<const char*>(level.data()),
                      static_cast<std::streamsize>(level.size()));
    });
}

void use_picture_cache(std::filesystem::path folder, uint64_t maker) {
    std::lock_guard lock(g_cache_mutex);
    g_cache_folder = std::move(folder);
    g_cache_maker = maker;
}

uint64_t sum_of_files(const std::vector<std::string>& paths) {
    Sum64 sum;
    std::vector<char> buffer(1 << 16);
    for (const std::string& path : paths) {
        sum.bytes(path.data(), path.size());
        std::ifstream in(path, std::ios::binary);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            sum.bytes(buffer.data(), static_cast<size_t>(in.gcount()));
        }
    }
    return sum.h;
}

std::vector<uint8_t> Texture::make_pixels(std::vector<uint32_t>* runs) const {
    const size_t need = static_cast<size_t>(width_) * height_ * 4;
    if (!cache_key.empty()) {
        StoredPicture stored = load_picture(cache_key, width_, height_);
        if (!stored.runs.empty()) {
            // Kept packed as it was stored when the caller keeps it packed anyway.
            if (runs) {
                *runs = std::move(stored.runs);
                return {};
            }
            return unpack_runs(stored.runs, need);
        }
        if (!stored.pixels.empty()) return std::move(stored.pixels);
    }
    std::vector<uint8_t> painted = paint_();
    if (!cache_key.empty() && painted.size() == need)
        store_picture(cache_key, width_, height_, painted);
    return painted;
}

Texture::Texture(int width, int height, glm::u8vec4 fill)
    : width_(std::max(1, width)), height_(std::max(1, height)), id_(next_render_resource_id()) {
    pixels.resize(static_cast<size_t>(width_) * height_ * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Texture::Texture(int width, int height, std::vector<uint8_t> taken)
    : width_(std::max(1, width)), height_(std::max(1, height)), id_(next_render_resource_id()) {
    pixels = std::move(taken);
    pixels.resize(static_cast<size_t>(width_) * height_ * 4, 255);
}

Texture::Texture(DeferTag, int width, int height, PaintFn paint)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      id_(next_render_resource_id()),
      paint_(std::move(paint)),
      painted_(false) {}

std::shared_ptr<Texture> Texture::deferred(int width, int height, PaintFn paint,
                                           TextureFilter filter, TextureWrap wrap) {
    auto t = std::shared_ptr<Texture>(new Texture(DeferTag{}, width, height, std::move(paint)));
    t->filter = filter;
    t->wrap = wrap;
    std::lock_guard lock(g_deferred_mutex);
    auto& list = deferred_list();
    std::erase_if(list, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    list.push_back(t);
    return t;
}

std::vector<std::shared_ptr<Texture>> Texture::unpainted() {
    std::vector<std::shared_ptr<Texture>> out;
    std::lock_guard lock(g_deferred_mutex);
    for (const auto& w : deferred_list())
        if (auto t = w.lock(); t && !t->has_pixels() && !t->is_packed() && !t->released_)
            out.push_back(std::move(t));
    return out;
}

void Texture::ensure_pixels() const {
    if (!paint_) return;
    std::lock_guard lock(paint_mutex_);
    if (painted_) return;
    // Painting fills the texture's own pixels; the texture is shared but never truly const.
    auto* self = const_cast<Texture*>(this);
    const size_t need = static_cast<size_t>(width_) * height_ * 4;
    if (packed_flag_) {
        self->pixels = unpack_runs(packed_, need);
        std::vector<uint32_t>().swap(self->packed_);
        self->packed_flag_.store(false);
        self->painted_.store(true);
        return;
    }
    self->pixels = make_pixels();
    // A painter that gave the wrong size would make the upload read past the end.
    if (self->pixels.size() != need) self->pixels.resize(need, 255);
    self->painted_.store(true);
    self->released_.store(false);
}

bool Texture::has_pixels() const {
    return !paint_ || painted_.load();
}

void Texture::release_pixels() {
    if (!paint_) return;
    std::lock_guard lock(paint_mutex_);
    // Swapped with empty ones: assigning {} would keep the capacity, and so the memory.
    std::vector<uint8_t>().swap(pixels);
    std::vector<uint32_t>().swap(packed_);
    packed_flag_.store(false);
    painted_.store(false);
    released_.store(true);
}

void Texture::paint_ahead(bool pack) {
    if (!paint_) return;
    std::lock_guard lock(paint_mutex_);
    if (painted_ || packed_flag_ || released_) return;
    // Uploaded from its blocks, the picture itself is never needed.
    if (!cache_key.empty() && has_picture_blocks(cache_key, width_, height_)) return;
    // A picture the cache holds is read when it is needed, which is quick: holding it ahead of
    // a screen not open yet would only hold its memory.
    if (pack && !cache_key.empty()) {
        std::ifstream in;
        PictureFileHead head{};
        if (open_picture(in, head, cache_key, width_, height_)) return;
    }
    if (pack) {
        std::vector<uint32_t> stored;
        pixels = make_pixels(&stored);
        if (!stored.empty()) {
            packed_ = std::move(stored);
            packed_flag_.store(true);
            return;
        }
    } else {
        pixels = make_pixels();
    }
    const size_t need = static_cast<size_t>(width_) * height_ * 4;
    if (pixels.size() != need) pixels.resize(need, 255);
    painted_.store(true);
    if (!pack) return;
    std::vector<uint32_t> runs = pack_runs(pixels);
    if (runs.empty()) return;
    packed_ = std::move(runs);
    std::vector<uint8_t>().swap(pixels);
    packed_flag_.store(true);
    painted_.store(false);
}

glm::u8vec4 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    ensure_pixels();
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::set_pixel(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    ensure_pixels();
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = rgba.r;
    p[1] = rgba.g;
    p[2] = rgba.b;
    p[3] = rgba.a;
}

std::shared_ptr<Texture> Texture::white() {
    static const std::shared_ptr<Texture> tex = [] {
        auto t = std::make_shared<Texture>(1, 1);
        t->filter = TextureFilter::Nearest;
        t->name = "white";
        return t;
    }();
    return tex;
}

void paint_textures(const std::vector<std::shared_ptr<Texture>>& textures, const PaintPlan& plan) {
    std::vector<Texture*> todo;
    for (const auto& t : textures)
        if (t && !t->has_pixels() && !t->is_packed()) todo.push_back(t.get());
    // The largest first, so one big picture does not start last and finish alone.
    std::sort(todo.begin(), todo.end(), [&](const Texture* a, const Texture* b) {
        const size_t sa = static_cast<size_t>(a->width()) * a->height();
        const size_t sb = static_cast<size_t>(b->width()) * b->height();
        return plan.smallest_first ? sa < sb : sa > sb;
    });
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < todo.size() && !plan.stop.stop_requested(); i = next++) {
            todo[i]->paint_ahead(plan.pack);
            if (plan.after_each) plan.after_each();
        }
    };
    const int helpers =
        std::clamp(plan.threads, 1, static_cast<int>(std::max<size_t>(todo.size(), 1))) - 1;
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<size_t>(helpers));
    for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
    work();
}

}  // namespace plat
