// A window test of the compressed blocks the picture cache keeps: a scene picture uploaded
// compressed from its pixels has the driver's blocks kept on disk; a later upload of it takes
// those blocks without painting, and the GPU then holds the very same blocks. A damaged, short,
// stale or other driver's file is not trusted: the picture is painted and the file rewritten.
//   picture_blocks_check FOLDER   exits 0 when all holds (needs a display); FOLDER is emptied
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/gl_resources.h"
#include "platform/render/gl/window.h"
#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;

int g_failures = 0;
int g_paints = 0;
fs::path g_folder;

// The pictures' own files go, so that a picture needed is painted (and counted).
void ForgetPixels() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_folder, ec))
        if (e.path().extension() == ".pic") fs::remove(e.path(), ec);
}

void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++g_failures;
}

// A deferred scene picture that counts its paintings: noise (nothing a block format packs
// without loss), see-through in part when `translucent` (packed in the other format).
std::shared_ptr<plat::Texture> Picture(const std::string& key, int w, int h, bool translucent) {
    auto t = plat::Texture::deferred(w, h, [w, h, translucent] {
        ++g_paints;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        uint32_t s = 12345;
        for (size_t i = 0; i < px.size(); ++i) {
            s = s * 1664525u + 1013904223u;
            px[i] = static_cast<uint8_t>(s >> 24);
        }
        for (size_t i = 3; i < px.size(); i += 4)
            if (!translucent || (i / 4) % 3) px[i] = 255;
        return px;
    });
    t->cache_key = key;
    return t;
}

// What the GPU holds of a texture: its format and every level's blocks.
plat::PictureBlocks Held(unsigned name) {
    plat::PictureBlocks held;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    held.format = static_cast<uint32_t>(format);
    for (GLint n = 0;; ++n) {
        GLint w = 0, h = 0, compressed = 0, bytes = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_COMPRESSED, &compressed);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &bytes);
        if (w == 0 || compressed != GL_TRUE || bytes <= 0) break;
        std::vector<uint8_t>& level = held.levels.emplace_back(static_cast<size_t>(bytes));
        glGetCompressedTexImage(GL_TEXTURE_2D, n, level.data());
        if (w == 1 && h == 1) break;
    }
    return held;
}

// One run's upload of the picture: a renderer's resources made and gone (so what it keeps is
// written), and what the GPU held of it.
plat::PictureBlocks Upload(const std::string& key, int w, int h, bool translucent) {
    ForgetPixels();
    plat::GlResources resources;
    auto t = Picture(key, w, h, translucent);
    const plat::PictureBlocks held = Held(resources.texture(t));
    check(glGetError() == GL_NO_ERROR, key + ": a GL error");
    check(!t->has_pixels(), key + ": its pixels are still held after the upload");
    return held;
}

fs::path BlocksFile(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".blk") return e.path();
    return {};
}

// The first run paints and keeps; a later run takes what was kept.
void KeptAndTaken(const fs::path& folder, const std::string& key, int w, int h, bool translucent,
                  unsigned format) {
    fs::remove_all(folder);
    g_paints = 0;
    const plat::PictureBlocks first = Upload(key, w, h, translucent);
    check(g_paints == 1, key + ": not painted on the first run");
    check(first.format == format, key + ": held in format " + std::to_string(first.format));
    check(!first.levels.empty(), key + ": no levels held");
    const auto kept = plat::load_picture_blocks(key, w, h);
    check(kept && kept->levels == first.levels && kept->format == first.format,
          key + ": the kept blocks are not the driver's");
    const plat::PictureBlocks again = Upload(key, w, h, translucent);
    check(g_paints == 1, key + ": painted again though its blocks were kept");
    check(again.format == first.format && again.levels == first.levels,
          key + ": the GPU holds other blocks from the kept ones");
}

// A file spoilt by `spoil` is refused: the picture is painted and the file made good again.
template <class Spoil>
void Refused(const fs::path& folder, const std::string& what, Spoil spoil) {
    fs::remove_all(folder);
    g_paints = 0;
    const plat::PictureBlocks first = Upload("spoilt", 256, 128, false);
    spoil(BlocksFile(folder));
    const plat::PictureBlocks again = Upload("spoilt", 256, 128, false);
    check(g_paints == 2, what + ": the file was trusted");
    check(again.levels == first.levels, what + ": painted again, the picture differs");
    Upload("spoilt", 256, 128, false);
    check(g_paints == 2, what + ": the file was not rewritten");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_blocks_check FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    g_folder = folder;
    plat::WindowConfig wc;
    wc.hidden = true;
    std::string error;
    auto window = plat::Window::open(wc, &error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 2;
    }
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) {
        std::printf("the driver packs no S3TC blocks: nothing to check\n");
        return 0;
    }
    plat::use_picture_cache(folder, 41);
    // Odd sizes on the way down (1896 x 948 as the felt: 237, 59, ...), both formats.
    KeptAndTaken(folder, "opaque", 1896, 948, false, 0x83F0);
    KeptAndTaken(folder, "see-through", 128, 64, true, 0x83F3);

    Refused(folder, "a changed block", [](const fs::path& file) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-100, std::ios::end);
        const int c = f.peek();
        f.put(static_cast<char>(c ^ 0x40));
    });
    Refused(folder, "a short file",
            [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 8); });
    Refused(folder, "another program's",
            [&](const fs::path&) { plat::use_picture_cache(folder, 42); });
    Refused(folder, "another driver's", [](const fs::path& file) {
        // The same blocks, as another driver would have written them.
        auto blocks = plat::load_picture_blocks("spoilt", 256, 128);
        plat::use_block_driver("Another vendor\nAnother renderer\n9.9\n");
        if (blocks) plat::store_picture_blocks("spoilt", 256, 128, *blocks);
        check(fs::exists(file), "the other driver's file");
    });
    // A picture changed since it was made is never taken for the one kept, nor kept.
    fs::remove_all(folder);
    g_paints = 0;
    const plat::PictureBlocks painted = Upload("changed", 256, 128, false);
    {
        plat::GlResources resources;
        auto t = Picture("changed", 256, 128, false);
        ForgetPixels();
        t->ensure_pixels();
        t->pixels[0] ^= 0xff;
        t->mark_changed();
        resources.texture(t);
    }
    check(g_paints == 2, "a changed picture was taken from its kept blocks");
    check(Upload("changed", 256, 128, false).levels == painted.levels && g_paints == 2,
          "a changed picture's blocks were kept in place of the painted ones");

    fs::remove_all(folder);
    if (g_failures) return 1;
    std::printf("kept blocks: all good\n");
    return 0;
}
