#include "platform/render/texture.h"

#include <algorithm>

#include "platform/render/resource_id.h"

namespace plat {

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

glm::u8vec4 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::set_pixel(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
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

}  // namespace plat
