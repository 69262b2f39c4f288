// The pictures painted in code: one of each per process whoever asks for it, and the pixels the
// game has always painted. A change to the art on purpose updates the sums below; the pictures
// chosen carry no text, so the sums do not depend on the fonts installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/painter.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture_cache.h"
#include "scenes/art.h"
#include "scenes/screens/prize_art.h"
#include "scenes/shop_looks.h"

namespace {

namespace art = scenes::art;

uint64_t PixelSum(const plat::Texture& t) {
    t.ensure_pixels();
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : t.pixels) h = (h ^ b) * 1099511628211ull;
    return h;
}

std::shared_ptr<plat::Texture> Of(const std::shared_ptr<plat::Sprite>& s) {
    return s->texture;
}

struct Painted {
    const char* name;
    std::shared_ptr<plat::Texture> (*texture)();
    uint64_t sum;
};

const Painted kPainted[] = {
    {"wood", [] { return art::WoodTexture(); }, 0xf54780e06296a2adull},
    {"carpet", [] { return art::CarpetTexture(); }, 0xca7a9d43779b393cull},
    {"marker", [] { return art::MarkerTexture(); }, 0x69d511e9092e04b3ull},
    {"gold button",
     [] {
         return Of(art::BoxSprite(art::Look::GoldButton, {300, 96}));
     },
     0x3bbde44c2c2bdfdbull},
    {"number circle", [] { return Of(art::NumberCircleSprite(1)); }, 0x997f631266395f25ull},
    {"ring", [] { return Of(art::RingSprite()); }, 0x765b50fab438a09bull},
    {"icon", [] { return Of(art::IconSprite("settings")); }, 0xeccd94ccee5e2c33ull},
    {"prize picture", [] { return Of(art::PrizePictureSprite(1)); }, 0x7586b46ba5de637dull},
    {"prize icon", [] { return Of(art::PrizeIconSprite("gift")); }, 0x597562330a899a6bull},
};

TEST(PaintedPictures, EachIsPaintedAsBeforeAndOnceForEveryAsker) {
    for (const Painted& p : kPainted) {
        const auto first = p.texture();
        EXPECT_EQ(PixelSum(*first), p.sum) << p.name;
        EXPECT_EQ(p.texture(), first) << p.name << " is painted again";
        EXPECT_FALSE(first->cache_key.empty()) << p.name << " is not kept on disk";
    }
    // The shop's looks and the prize wheels come from the same cache.
    EXPECT_EQ(scenes::WheelLookTexture(3), scenes::WheelLookTexture(3));
    EXPECT_EQ(scenes::TableLookTexture(0), art::FeltTexture());
    EXPECT_EQ(art::PrizeWheelSprite(1), art::PrizeWheelSprite(1));
}

TEST(PaintedPictures, ThreadsAskingAtOnceShareOnePicture) {
    std::vector<std::shared_ptr<plat::Sprite>> got(8);
    int made = 0;
    std::mutex counting;
    {
        std::vector<std::jthread> askers;
        for (auto& g : got)
            askers.emplace_back([&g, &made, &counting] {
                g = plat::cached_sprite("test/shared", {8, 8}, [&] {
                    std::lock_guard lock(counting);
                    ++made;
                    auto s = std::make_shared<plat::Sprite>();
                    s->texture = plat::paint_later(8, 8, glm::vec4(1), [](plat::Painter&) {});
                    return s;
                });
            });
    }
    for (const auto& g : got) EXPECT_EQ(g, got[0]);
    EXPECT_GE(made, 1);
    EXPECT_EQ(got[0]->texture->cache_key, "test/shared");
    // The same name at another size, or as a texture, is another picture.
    auto other = plat::cached_sprite("test/shared", {16, 16},
                                     [] { return std::make_shared<plat::Sprite>(); });
    EXPECT_NE(other, got[0]);
    auto texture = plat::cached_texture("test/shared", {8, 8}, [] {
        return plat::paint_later(8, 8, glm::vec4(0), [](plat::Painter&) {});
    });
    EXPECT_NE(texture, got[0]->texture);
}

}  // namespace
