#pragma once
// Texture: RGBA8 pixels in memory, shared between materials and sprites
// (std::shared_ptr<Texture>). Row 0 is the top of the picture.
//
// Edit `pixels`, then call mark_changed() so the renderer uploads it again.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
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
    Texture(int width, int height, glm::u8vec4 fill = {255, 255, 255, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    // width * height * 4 bytes, rows top first, sRGB colour with straight alpha.
    std::vector<uint8_t> pixels;
    TextureFilter filter = TextureFilter::Mipmapped;
    TextureWrap wrap = TextureWrap::Clamp;
    std::string name;  // for logs and dumps

    glm::u8vec4 pixel(int x, int y) const;
    void set_pixel(int x, int y, glm::u8vec4 rgba);

    // Call after editing `pixels` or the sampling settings: asks for a re-upload.
    void mark_changed() { ++version_; }
    uint64_t version() const { return version_; }
    uint64_t id() const { return id_; }

    // A 1 x 1 white texture, shared; the stand-in for "no texture".
    static std::shared_ptr<Texture> white();

  private:
    int width_;
    int height_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace plat
