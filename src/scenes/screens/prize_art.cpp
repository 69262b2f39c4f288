/*
 * Draws the wheels, pointer, prize pictures, icons and spark, and hands them out as shared
 * sprites. A public function turns its request into a cache key, a picture size and a paint
 * function; Cached makes the sprite and leaves the painting for later. The paint functions use
 * fixed pixel positions, so the size given to Cached and the numbers in its painter must change
 * together. Within a painter the order of calls matters, since later shapes cover earlier ones.
 * Angles given to dial_point are in degrees, clockwise from the top.
 */
#include "scenes/screens/prize_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/render/painter.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture_cache.h"
#include "rewards/lucky_spin.h"
#include "scenes/art.h"

namespace scenes::art {
namespace {

using plat::dial_point;

using plat::Painter;

constexpr glm::vec4 kClear{0.0f};
constexpr glm::vec4 kInk{1.0f};
constexpr glm::vec4 kGoldRim{0.86f, 0.70f, 0.36f, 1.0f};
constexpr glm::vec4 kDarkRim{0.30f, 0.20f, 0.06f, 1.0f};

// Painted on first need (a run without a window never paints), once per program.
std::shared_ptr<plat::Sprite> Cached(const std::string& key, glm::ivec2 size,
                                     plat::TextureFilter filter,
                                     std::function<void(Painter&)> paint) {
    // The key must hold whatever changes the painting, as the number in "prizewheel1" does;
    // otherwise two different pictures would share one sprite. The maker borrows the arguments by
    // reference, so it has to run before this call returns.
    return plat::cached_sprite("prize/" + key, size, [&] {
        auto sprite = std::make_shared<plat::Sprite>();
        // The paint function is moved into the texture because it is needed after Cached has
        // returned. For the same reason the callers' lambdas capture their values by copy.
        sprite->texture = plat::paint_later(size.x, size.y, kClear, std::move(paint), filter);
        sprite->texture->name = key;
        sprite->name = key;
        return sprite;
    });
}

plat::TextStyle Ink(float size, glm::vec4 color) {
    plat::TextStyle s;
    s.size = size;
    s.color = color;
    s.weight = plat::FontWeight::Bold;
    return s;
}

// Each ink belongs to the sector colour of the same name, so the two must be changed as a pair to
// stay readable. The rim colour also serves the lines between sectors and the hub's edge.
struct WheelLook {
    glm::vec4 a, b;  // alternate sector colours
    glm::vec4 top;   // the top prize's sector
    glm::vec4 inkA, inkB, inkTop;
    glm::vec4 rim;
};

WheelLook LookOf(int wheel) {
    switch (wheel) {
        case 0:  // the free wheel: casino red and cream
            return {{0.70f, 0.08f, 0.10f, 1},
                    {0.97f, 0.93f, 0.82f, 1},
                    {0.98f, 0.78f, 0.25f, 1},
                    {0.99f, 0.95f, 0.85f, 1},
                    {0.55f, 0.06f, 0.08f, 1},
                    {0.35f, 0.20f, 0.02f, 1},
                    kGoldRim};
        case 1:  // silver: steel blue and silver
            return {{0.20f, 0.30f, 0.48f, 1}, {0.84f, 0.86f, 0.90f, 1}, {0.55f, 0.85f, 0.98f, 1},
                    {0.95f, 0.97f, 1.00f, 1}, {0.16f, 0.22f, 0.36f, 1}, {0.06f, 0.20f, 0.34f, 1},
                    {0.78f, 0.80f, 0.86f, 1}};
        // Wheel 2, and any number without a case of its own.
        default:  // golden: black and gold
            return {{0.10f, 0.09f, 0.08f, 1}, {0.93f, 0.74f, 0.30f, 1}, {0.80f, 0.10f, 0.14f, 1},
                    {0.98f, 0.82f, 0.42f, 1}, {0.22f, 0.14f, 0.02f, 1}, {1.00f, 0.92f, 0.70f, 1},
                    {1.00f, 0.84f, 0.40f, 1}};
    }
}

constexpr int kWheelPixels = 640;

// Paints from the back forward: shadow, rim, sectors, dividing lines, prize texts, bulbs and the
// hub. The texts come from rewards::PrizeOf, so the picture follows the prize table at the time it
// is painted.
void PaintWheel(Painter& p, int wheel) {
    constexpr int kSize = kWheelPixels;
    const glm::vec2 c{kSize * 0.5f, kSize * 0.5f};
    const float R = kSize * 0.5f - 6.0f;
    const WheelLook look = LookOf(wheel);
    p.circle(c + glm::vec2(0, 5), R + 2, {0, 0, 0, 0.45f});
    p.circle(c, R, look.rim);
    p.circle(c, R - 10, kDarkRim);
    // With R at 314 the sectors end at 284, leaving a dark band out to 304 for the bulbs, whose
    // centres lie at 299.
    const float inner = R - 30;
    for (int k = 0; k < rewards::kSectorCount; ++k) {
        // The 45 degrees are written out, so the sectors close the circle only while kSectorCount
        // is 8.
        const float from = 45.0f * static_cast<float>(k);
        // Sector 0 has its own colour, odd sectors take a and the other even ones b. With eight
        // sectors, 7 and 1 both take a, and no two neighbours match.
        const glm::vec4 fill = k == 0 ? look.top : (k % 2 ? look.a : look.b);
        p.ring_sector(c, 0.0f, inner, from, from + 45.0f, fill);
        // A soft shade toward the rim gives the sectors some depth.
        p.ring_sector(c, inner * 0.86f, inner, from, from + 45.0f, {0, 0, 0, 0.10f});
    }
    // A loop of its own: drawn together with the sectors, each line would lose half its width to
    // the next sector's fill. The lines start at 70, under the hub of radius 74, which hides their
    // ends.
    for (int k = 0; k < rewards::kSectorCount; ++k) {
        const float at = 45.0f * static_cast<float>(k);
        p.line(dial_point(c, 70, at), dial_point(c, inner, at), 5, look.rim);
    }
    // The prizes read from the hub outward along each sector's middle.
    for (int k = 0; k < rewards::kSectorCount; ++k) {
        const float mid = 45.0f * static_cast<float>(k) + 22.5f;
        const glm::vec4 ink = k == 0 ? look.inkTop : (k % 2 ? look.inkA : look.inkB);
        const std::string text = rewards::PrizeOf(wheel, k).text;
        // Between the hub and the bulbs, as large as the longest text allows.
        const float from = 86.0f, to = inner - 14.0f;
        // The room is 270 - 86 = 184 pixels, and a character is reckoned at 0.66 of the text size.
        // Ten characters give 184 / 6.6, about 27.9; six would allow 46 and are held to 40. An
        // empty text divides by zero, which in floats gives infinity, and so also ends at 40.
        const float size = std::min(40.0f, (to - from) / (0.66f * static_cast<float>(text.size())));
        const glm::vec2 at = dial_point(c, 0.5f * (from + to), mid);
        // Text lies level when its sector points right, at 90 degrees, hence the subtraction:
        // sector 0, with its middle at 22.5, is turned by -67.5. The dark copy goes first, as a
        // shadow under the coloured one.
        p.text(text, at + glm::vec2(1.5f, 2.0f), Ink(size, {0, 0, 0, 0.25f}), mid - 90.0f);
        p.text(text, at, Ink(size, ink), mid - 90.0f);
    }
    // Bulbs round the rim, one on each sector line and one in each middle.
    for (int k = 0; k < 16; ++k) {
        const glm::vec2 b = dial_point(c, R - 15, 22.5f * static_cast<float>(k));
        p.circle(b, 7, {1.0f, 0.97f, 0.80f, 1});
        p.circle(b, 4, {1, 1, 1, 1});
    }
    // The hub.
    p.circle(c, 74, kDarkRim);
    p.radial_gradient(c, 68, {1.0f, 0.92f, 0.62f, 1}, look.rim);
    std::vector<glm::vec2> star;
    // Ten points 36 degrees apart, by turns 40 and 17 from the centre, make a five-pointed star
    // with one tip straight up.
    for (int k = 0; k < 10; ++k) star.push_back(dial_point(c, k % 2 ? 17.0f : 40.0f, 36.0f * k));
    p.polygon(star, kDarkRim);
}

// The shadow of both shapes comes first, then the dark body, then a smaller gold face that leaves
// the body showing as an outline. The tip is at y 144 and its shadow at 149, just inside the
// picture's height of 150.
void PaintPointer(Painter& p) {
    const glm::vec2 shadow{3, 5};
    const glm::vec2 tip{60, 144}, l{14, 44}, r{106, 44};
    const glm::vec2 s[3] = {tip + shadow, l + shadow, r + shadow};
    p.polygon(s, {0, 0, 0, 0.4f});
    p.circle(glm::vec2(60, 48) + shadow, 46, {0, 0, 0, 0.4f});
    const glm::vec2 body[3] = {tip, l, r};
    p.polygon(body, kDarkRim);
    p.circle({60, 48}, 46, kDarkRim);
    const glm::vec2 face[3] = {tip - glm::vec2(0, 10), l + glm::vec2(8, 2), r + glm::vec2(-8, 2)};
    p.polygon(face, kGoldRim);
    p.radial_gradient({60, 48}, 40, {1.0f, 0.93f, 0.62f, 1}, kGoldRim);
    p.circle({60, 48}, 13, kDarkRim);
}

// Everything but the shadow's offset scales with r, so one routine serves the single coin and the
// stack. At r = 90 the star reaches 40.5 and stays inside the ring, which starts at 59.4.
void PaintCoin(Painter& p, glm::vec2 c, float r) {
    p.circle(c + glm::vec2(2, 4), r, {0, 0, 0, 0.35f});
    p.circle(c, r, {0.62f, 0.42f, 0.12f, 1});
    p.radial_gradient(c - glm::vec2(r * 0.2f), r * 0.92f, {1.0f, 0.93f, 0.62f, 1},
                      {0.82f, 0.58f, 0.18f, 1});
    p.ring(c, r * 0.66f, r * 0.72f, {0.62f, 0.42f, 0.12f, 0.9f});
    std::vector<glm::vec2> star;
    for (int k = 0; k < 10; ++k)
        star.push_back(dial_point(c, k % 2 ? r * 0.2f : r * 0.45f, 36.0f * k));
    p.polygon(star, {0.62f, 0.42f, 0.12f, 1});
}

void PaintPrizePicture(Painter& p, int size) {
    const glm::vec2 c{128, 128};
    if (size <= 0) {
        PaintCoin(p, c, 90);
    } else if (size == 1) {
        PaintCoin(p, c + glm::vec2(-52, 30), 62);
        PaintCoin(p, c + glm::vec2(52, 30), 62);
        // Painted last, so the upper coin overlaps the two below it.
        PaintCoin(p, c + glm::vec2(0, -30), 70);
    } else {
        for (int k = 0; k < 16; ++k) {
            const float a = 22.5f * static_cast<float>(k);
            p.line(dial_point(c, 60, a), dial_point(c, k % 2 ? 104.0f : 122.0f, a), 8,
                   {1.0f, 0.86f, 0.45f, 0.7f});
        }
        std::vector<glm::vec2> star;
        for (int k = 0; k < 10; ++k)
            star.push_back(dial_point(c, k % 2 ? 42.0f : 96.0f, 36.0f * k));
        // The dark star is larger than the face painted over it, 96 against 84 at the tips, and
        // the difference becomes its outline.
        p.polygon(star, kDarkRim);
        std::vector<glm::vec2> face;
        for (int k = 0; k < 10; ++k)
            face.push_back(dial_point(c, k % 2 ? 34.0f : 84.0f, 36.0f * k));
        p.polygon(face, {0.99f, 0.80f, 0.30f, 1});
        // The highlight fades to the same colour at zero alpha, so it ends without a visible edge.
        p.radial_gradient(c - glm::vec2(10, 14), 40, {1, 1, 0.9f, 0.9f}, {1, 1, 0.9f, 0});
    }
}

// Coordinates are for a picture of 128 by 128. A name that matches no branch paints nothing, and
// its sprite stays clear.
void PaintIcon(Painter& p, const std::string& name) {
    const glm::vec2 c{64, 64};
    if (name == "wheel") {
        p.ring(c, 48, 58, kInk);
        for (int k = 0; k < 8; ++k) {
            const float a = 45.0f * static_cast<float>(k);
            p.ring_sector(c, 14, 44, a + 4, a + 22.5f, kInk);
        }
        p.circle(c, 9, kInk);
    } else if (name == "gift") {
        p.rounded_rect({20, 56}, {60, 112}, 5, kInk);
        p.rounded_rect({68, 56}, {108, 112}, 5, kInk);
        p.rounded_rect({14, 38}, {60, 52}, 4, kInk);
        p.rounded_rect({68, 38}, {114, 52}, 4, kInk);
        p.ring(glm::vec2(50, 26), 8, 15, kInk);
        p.ring(glm::vec2(78, 26), 8, 15, kInk);
    } else if (name == "rays") {
        for (int k = 0; k < 12; ++k) {
            const float a = 30.0f * static_cast<float>(k);
            // Each ray is 14 degrees wide and the next begins 30 degrees on, leaving gaps of 16.
            // Its corners lie 64 from the middle, as far as the picture's sides.
            const glm::vec2 tri[3] = {c, dial_point(c, 64, a - 7), dial_point(c, 64, a + 7)};
            p.polygon(tri, kInk);
        }
    } else if (name == "glint") {
        // Both bands move 18 pixels to the right on the way down, which keeps them parallel.
        const glm::vec2 band[4] = {{40, 0}, {70, 0}, {88, 128}, {58, 128}};
        p.polygon(band, {1, 1, 1, 0.9f});
        const glm::vec2 thin[4] = {{14, 0}, {24, 0}, {42, 128}, {32, 128}};
        p.polygon(thin, {1, 1, 1, 0.6f});
    } else if (name == "play") {
        p.ring(c, 48, 58, kInk);
        const glm::vec2 tri[3] = {{50, 38}, {50, 90}, {92, 64}};
        p.polygon(tri, kInk);
    }
}

}  // namespace

std::shared_ptr<plat::Sprite> PrizeWheelSprite(int wheel) {
    // Clamped before the key is made, so a number out of range shares the nearest wheel's picture
    // instead of adding another to the cache.
    wheel = std::clamp(wheel, 0, rewards::kWheelCount - 1);
    return Cached("prizewheel" + std::to_string(wheel), glm::ivec2(kWheelPixels),
                  plat::TextureFilter::Mipmapped, [wheel](Painter& p) { PaintWheel(p, wheel); });
}

std::shared_ptr<plat::Sprite> WheelPointerSprite() {
    return Cached("wheelpointer", {120, 150}, plat::TextureFilter::Linear, PaintPointer);
}

std::shared_ptr<plat::Sprite> PrizePictureSprite(int size) {
    size = std::clamp(size, 0, 2);
    return Cached("prizepicture" + std::to_string(size), {256, 256}, plat::TextureFilter::Linear,
                  [size](Painter& p) { PaintPrizePicture(p, size); });
}

std::shared_ptr<plat::Sprite> PrizeIconSprite(const std::string& name) {
    return Cached("prizeicon_" + name, {128, 128}, plat::TextureFilter::Linear,
                  [name](Painter& p) { PaintIcon(p, name); });
}

std::shared_ptr<plat::Sprite> SparkSprite() {
    return Cached("spark", {48, 48}, plat::TextureFilter::Linear, [](Painter& p) {
        // A radius of 23 about the middle of a 48-pixel picture leaves one clear pixel at each
        // side.
        p.radial_gradient({24, 24}, 23, {1, 1, 1, 1}, {1, 1, 1, 0});
        p.circle({24, 24}, 5, {1, 1, 1, 1});
    });
}

}  // namespace scenes::art
