// The shop's looks: ten wheels and seven tables painted in code, the three wheel effects, and
// the behaviour that has every picture ready before the player asks for it.

#include "scenes/shop_looks.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <vector>

#include "platform/loop/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene.h"
#include "platform/ui/picture_cache.h"
#include "scenes/art.h"
#include "scenes/scene_parts.h"
#include "shell/casino_shop.h"
#include "shell/progress_format.h"
#include "table/game_controller.h"
#include "table/layout.h"
#include "table/pocket_colours.h"
#include "table/wheel/wheel_builder.h"
#include "table/wheel/wheel_geometry.h"
#include "table/wheel/wheel_visuals.h"

namespace scenes {
namespace {

using plat::dial_point;

using plat::Painter;
namespace atlas = wheel_atlas;

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kBlackInk{0.0f, 0.0f, 0.0f, 1.0f};

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) {
    return glm::mix(a, b, t);
}

glm::vec4 WithAlpha(glm::vec4 c, float a) {
    c.a = a;
    return c;
}

// A small repeatable generator for the scattered parts of a pattern (camouflage, stars).
struct Scatter {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float between(float a, float b) { return a + (b - a) * next(); }
};

void Star(Painter& p, glm::vec2 c, float r, glm::vec4 colour, float turn = 0.0f) {
    std::vector<glm::vec2> pts;
    for (int k = 0; k < 10; ++k)
        pts.push_back(dial_point(c, k % 2 ? r * 0.4f : r, turn + 36.0f * k));
    p.polygon(pts, colour);
}

// ---------------------------------------------------------------- wheel looks

// What the bowl and the rotor's cone are covered with, seen from above.
enum class Pattern {
    Wood,       // polished planks
    Lacquer,    // a deep gloss with a soft highlight
    Rays,       // the sunburst of an art deco lobby
    Gold,       // turned gold, fine rings
    Flames,     // tongues of fire licking inwards from the rim
    Leather,    // fine hide with gold pinstripes
    Camo,       // woodland camouflage
    Sunset,     // a neon sunset over the boulevard
    Stripes,    // thirteen red and white stripes
    Stars,      // white stars on the blue field
    UnionJack,  // the crosses of the union flag
};

struct WheelLook {
    Pattern bowl;
    glm::vec4 bowlA, bowlB;
    Pattern cone;
    glm::vec4 coneA, coneB;
    glm::vec4 metal;  // frets, diamonds, hub and trim
    glm::vec4 track;  // the ball track's band over the bowl (alpha: how much covers it)
    glm::vec4 red, black, green, ink;  // pockets and number ring
    float specular, shininess;
};

// The classic pockets; a look with pockets of its own colours spells them out below.
constexpr glm::vec4 kRed = table::kPocketRed;
constexpr glm::vec4 kBlack = table::kPocketBlack;
constexpr glm::vec4 kGreen = table::kPocketGreen;
constexpr glm::vec4 kCream{0.97f, 0.95f, 0.88f, 1};
constexpr glm::vec4 kBrass{0.86f, 0.68f, 0.32f, 1};
constexpr glm::vec4 kChrome{0.82f, 0.83f, 0.86f, 1};

// In the shop's order: CLASSIC, NEW YORK, NOIRE, GOLDEN WHEEL, HELL, GENTLEMAN, ARMY,
// LOS ANGELES, STRIPES & STARS, UNION JACK.
const std::array<WheelLook, kWheelLooks> kWheels{{
    {Pattern::Wood,
     {0.45f, 0.24f, 0.11f, 1},
     {},
     Pattern::Wood,
     {0.40f, 0.20f, 0.09f, 1},
     {},
     kBrass,
     {0.20f, 0.10f, 0.05f, 0.75f},
     kRed,
     kBlack,
     kGreen,
     kCream,
     0.5f,
     64.0f},
    {Pattern::Rays,
     {0.08f, 0.12f, 0.22f, 1},
     {0.55f, 0.60f, 0.70f, 1},
     Pattern::Rays,
     {0.10f, 0.14f, 0.26f, 1},
     {0.70f, 0.74f, 0.82f, 1},
     kChrome,
     {0.04f, 0.05f, 0.09f, 0.85f},
     kRed,
     kBlack,
     kGreen,
     kCream,
     0.7f,
     90.0f},
    {Pattern::Lacquer,
     {0.03f, 0.03f, 0.035f, 1},
     {0.5f, 0.5f, 0.55f, 1},
     Pattern::Lacquer,
     {0.05f, 0.05f, 0.06f, 1},
     {0.6f, 0.6f, 0.65f, 1},
     {0.90f, 0.91f, 0.94f, 1},
     {0.0f, 0.0f, 0.0f, 0.6f},
     {0.62f, 0.03f, 0.06f, 1},
     {0.02f, 0.02f, 0.02f, 1},
     kGreen,
     kWhite,
     0.9f,
     120.0f},
    {Pattern::Gold,
     {1.0f, 0.88f, 0.50f, 1},
     {0.62f, 0.42f, 0.12f, 1},
     Pattern::Gold,
     {1.0f, 0.92f, 0.60f, 1},
     {0.70f, 0.48f, 0.14f, 1},
     {1.0f, 0.84f, 0.42f, 1},
     {0.45f, 0.30f, 0.08f, 0.55f},
     kRed,
     kBlack,
     kGreen,
     kCream,
     0.9f,
     110.0f},
    {Pattern::Flames,
     {0.10f, 0.01f, 0.01f, 1},
     {1.0f, 0.45f, 0.05f, 1},
     Pattern::Flames,
     {0.14f, 0.01f, 0.01f, 1},
     {1.0f, 0.55f, 0.08f, 1},
     {0.22f, 0.20f, 0.20f, 1},
     {0.05f, 0.0f, 0.0f, 0.7f},
     {0.80f, 0.08f, 0.04f, 1},
     {0.04f, 0.03f, 0.03f, 1},
     kGreen,
     {1.0f, 0.90f, 0.70f, 1},
     0.6f,
     60.0f},
    {Pattern::Leather,
     {0.06f, 0.20f, 0.13f, 1},
     {0.86f, 0.68f, 0.32f, 1},
     Pattern::Wood,
     {0.24f, 0.11f, 0.05f, 1},
     {},
     kBrass,
     {0.12f, 0.06f, 0.03f, 0.8f},
     kRed,
     kBlack,
     kGreen,
     kCream,
     0.55f,
     70.0f},
    {Pattern::Camo,
     {0.33f, 0.37f, 0.20f, 1},
     {},
     Pattern::Camo,
     {0.30f, 0.34f, 0.18f, 1},
     {},
     {0.30f, 0.31f, 0.30f, 1},
     {0.13f, 0.14f, 0.09f, 0.7f},
     {0.62f, 0.08f, 0.06f, 1},
     {0.07f, 0.08f, 0.06f, 1},
     {0.10f, 0.40f, 0.16f, 1},
     {0.95f, 0.92f, 0.78f, 1},
     0.3f,
     30.0f},
    {Pattern::Sunset,
     {0.30f, 0.05f, 0.42f, 1},
     {1.0f, 0.50f, 0.20f, 1},
     Pattern::Sunset,
     {0.22f, 0.04f, 0.36f, 1},
     {1.0f, 0.35f, 0.55f, 1},
     {0.35f, 0.95f, 1.0f, 1},
     {0.08f, 0.02f, 0.14f, 0.75f},
     {0.90f, 0.08f, 0.30f, 1},
     {0.07f, 0.04f, 0.12f, 1},
     {0.05f, 0.55f, 0.40f, 1},
     kWhite,
     0.8f,
     96.0f},
    {Pattern::Stripes,
     {0.70f, 0.07f, 0.12f, 1},
     {0.96f, 0.95f, 0.93f, 1},
     Pattern::Stars,
     {0.10f, 0.14f, 0.38f, 1},
     {0.97f, 0.97f, 0.97f, 1},
     kChrome,
     {0.06f, 0.08f, 0.20f, 0.8f},
     kRed,
     kBlack,
     kGreen,
     kCream,
     0.5f,
     64.0f},
    {Pattern::Lacquer,
     {0.06f, 0.12f, 0.36f, 1},
     {0.6f, 0.7f, 0.9f, 1},
     Pattern::UnionJack,
     {0.05f, 0.12f, 0.40f, 1},
     {0.97f, 0.97f, 0.97f, 1},
     kChrome,
     {0.62f, 0.05f, 0.10f, 0.7f},
     kRed,
     kBlack,
     kGreen,
     kCream,
     0.6f,
     80.0f},
}};

void PaintPattern(Painter& p, glm::vec2 c, float r, Pattern pattern, glm::vec4 a, glm::vec4 b,
                  uint32_t seed) {
    const glm::vec2 min = c - glm::vec2(r + 8.0f), max = c + glm::vec2(r + 8.0f);
    p.fill_rect(min, max, a);
    switch (pattern) {
        case Pattern::Wood:
            p.noise(min, max, plat::NoiseKind::WoodGrain, 0.28f, 26.0f, seed);
            break;
        case Pattern::Lacquer:
            p.radial_gradient(c - glm::vec2(0.25f * r), 1.1f * r, WithAlpha(b, 0.22f),
                              WithAlpha(b, 0.0f));
            break;
        case Pattern::Rays:
            for (int k = 0; k < 36; ++k)
                p.ring_sector(c, 0.05f * r, r, 10.0f * k, 10.0f * k + 3.0f, WithAlpha(b, 0.55f));
            for (float f : {0.35f, 0.55f, 0.75f}) p.ring(c, f * r, f * r + 3.0f, b);
            break;
        case Pattern::Gold:
            p.radial_gradient(c - glm::vec2(0.2f * r), 1.3f * r, a, b);
            for (float rr = 6.0f; rr < r; rr += 7.0f)
                p.ring(c, rr, rr + 1.2f, WithAlpha(kBlackInk, 0.08f));
            p.noise(min, max, plat::NoiseKind::Grain, 0.05f, 1.0f, seed);
            break;
        case Pattern::Flames: {
            const glm::vec4 layers[3] = {{0.75f, 0.08f, 0.02f, 1}, b, {1.0f, 0.85f, 0.25f, 1}};
            for (int layer = 0; layer < 3; ++layer) {
                const float reach = 0.62f + 0.12f * layer;  // where the tips stop, inward
                const int tongues = 22;
                for (int k = 0; k < tongues; ++k) {
                    const float at = 360.0f / tongues * (k + 0.5f * (layer % 2));
                    const float w = 360.0f / tongues * (0.55f - 0.12f * layer);
                    const float tip = r * (reach - 0.06f * std::sin(k * 2.3f + layer));
                    const glm::vec2 pts[5] = {
                        dial_point(c, r + 6.0f, at - w), dial_point(c, r * 0.9f, at - 0.3f * w),
                        dial_point(c, tip, at + 0.5f * w), dial_point(c, r * 0.88f, at + 0.6f * w),
                        dial_point(c, r + 6.0f, at + w)};
                    p.polygon(pts, layers[layer]);
                }
            }
            p.radial_gradient(c, 0.7f * r, WithAlpha(kBlackInk, 0.5f), WithAlpha(kBlackInk, 0.0f));
            break;
        }
        case Pattern::Leather:
            p.noise(min, max, plat::NoiseKind::Felt, 0.16f, 3.0f, seed);
            for (float f : {0.30f, 0.62f, 0.70f, 0.96f}) p.ring(c, f * r, f * r + 2.5f, b);
            break;
        case Pattern::Camo: {
            const glm::vec4 blotches[4] = {{0.38f, 0.28f, 0.16f, 1},
                                           {0.17f, 0.23f, 0.11f, 1},
                                           {0.60f, 0.55f, 0.38f, 1},
                                           {0.09f, 0.09f, 0.07f, 1}};
            Scatter s{seed};
            for (int k = 0; k < 150; ++k) {
                const glm::vec2 at = c + glm::vec2(s.between(-r, r), s.between(-r, r));
                const glm::vec4 colour = blotches[k % 4];
                const float size = s.between(16.0f, 38.0f);
                for (int part = 0; part < 4; ++part)
                    p.circle(at + glm::vec2(s.between(-1.4f, 1.4f), s.between(-0.8f, 0.8f)) * size,
                             size * s.between(0.6f, 1.0f), colour);
            }
            p.noise(min, max, plat::NoiseKind::Grain, 0.06f, 1.0f, seed + 1);
            break;
        }
        case Pattern::Sunset:
            p.vertical_gradient(min, {max.x, c.y}, a, Mix(a, b, 0.6f));
            p.vertical_gradient({min.x, c.y}, max, Mix(a, b, 0.6f), b);
            for (int k = 0; k < 7; ++k) {
                const float y = c.y + r * (0.12f + 0.11f * k);
                p.fill_rect({min.x, y}, {max.x, y + 3.0f + k}, WithAlpha(a, 0.8f));
            }
            for (float f : {0.34f, 0.66f, 0.98f}) {
                p.ring(c, f * r - 7.0f, f * r + 7.0f, {0.35f, 0.95f, 1.0f, 0.22f});
                p.ring(c, f * r - 2.0f, f * r + 2.0f, {0.75f, 1.0f, 1.0f, 1});
            }
            break;
        case Pattern::Stripes: {
            const float h = (max.y - min.y) / 13.0f;
            for (int k = 1; k < 13; k += 2)
                p.fill_rect({min.x, min.y + h * k}, {max.x, min.y + h * (k + 1)}, b);
            break;
        }
        case Pattern::Stars: {
            const float rings[4] = {0.28f, 0.45f, 0.62f, 0.80f};
            const int counts[4] = {6, 10, 14, 18};
            for (int ring = 0; ring < 4; ++ring)
                for (int k = 0; k < counts[ring]; ++k) {
                    const float at = 360.0f / counts[ring] * (k + 0.5f * (ring % 2));
                    Star(p, dial_point(c, rings[ring] * r, at), 0.06f * r, b, at);
                }
            Star(p, c, 0.12f * r, b);
            break;
        }
        case Pattern::UnionJack: {
            const glm::vec4 red{0.78f, 0.07f, 0.14f, 1};
            const float d = r * 1.5f;
            for (glm::vec2 dir : {glm::vec2(1, 1), glm::vec2(1, -1)}) {
                p.line(c - dir * d, c + dir * d, 0.30f * r, b);
                p.line(c - dir * d, c + dir * d, 0.11f * r, red);
            }
            p.fill_rect({min.x, c.y - 0.17f * r}, {max.x, c.y + 0.17f * r}, b);
            p.fill_rect({c.x - 0.17f * r, min.y}, {c.x + 0.17f * r, max.y}, b);
            p.fill_rect({min.x, c.y - 0.10f * r}, {max.x, c.y + 0.10f * r}, red);
            p.fill_rect({c.x - 0.10f * r, min.y}, {c.x + 0.10f * r, max.y}, red);
            break;
        }
    }
}

// The number ring and the pocket floors: red, black and green cells, a number on each.
void PaintPocketsAndRing(Painter& p, const WheelLook& look) {
    const float cell = static_cast<float>(atlas::kWidth) / 37.0f;
    for (int slot = 0; slot < 37; ++slot) {
        const int number = kWheelOrder[static_cast<size_t>(slot)];
        const glm::vec4 colour = number == 0            ? look.green
                                 : table::IsRed(number) ? look.red
                                                        : look.black;
        const float x0 = cell * slot, x1 = cell * (slot + 1);
        p.vertical_gradient({x0, atlas::kPocketTop}, {x1, atlas::kPocketBottom},
                            Mix(colour, kBlackInk, 0.25f), colour);
        p.fill_rect({x0, atlas::kRingTop}, {x1, atlas::kRingBottom}, colour);
        p.fill_rect({x0, atlas::kRingTop}, {x0 + 2.0f, atlas::kRingBottom}, look.metal);
        plat::TextStyle style;
        style.size = 34.0f;
        style.weight = plat::FontWeight::Bold;
        style.color = look.ink;
        p.text(std::to_string(number),
               {0.5f * (x0 + x1), 0.5f * (atlas::kRingTop + atlas::kRingBottom)}, style, 180.0f);
    }
}

void PaintWheelLook(Painter& p, int i) {
    using namespace wheel_geometry;
    const WheelLook& look = kWheels[static_cast<size_t>(i)];
    const uint32_t seed = 11u + 7u * static_cast<uint32_t>(i);

    // The bowl: its pattern, the ball track's band, trim at the rim and the apron's edges.
    const glm::vec2 b = atlas::kBowlCentre;
    auto bowl = [](float metres) { return atlas::BowlPixels(metres); };
    PaintPattern(p, b, atlas::kBowlRadius, look.bowl, look.bowlA, look.bowlB, seed);
    p.ring(b, bowl(ApronStart().x), bowl(0.42f), look.track);
    p.ring(b, bowl(0.42f) - 2.0f, bowl(0.42f) + 3.0f, look.metal);
    p.ring(b, bowl(0.445f), atlas::kBowlRadius + 8.0f, Mix(look.metal, kBlackInk, 0.2f));
    p.ring(b, bowl(ApronStart().x) - 3.0f, bowl(ApronStart().x), look.metal);
    p.ring(b, bowl(0.240f), bowl(ApronEnd().x), Mix(look.bowlA, kBlackInk, 0.6f));

    // The rotor: the cone's pattern, a metal hub, trim round the pockets and a rim.
    const glm::vec2 r = atlas::kRotorCentre;
    auto rotor = [](float metres) { return atlas::RotorPixels(metres); };
    PaintPattern(p, r, atlas::kRotorRadius, look.cone, look.coneA, look.coneB, seed + 3);
    p.ring(r, rotor(kPocketInnerR) - 10.0f, rotor(kPocketInnerR) + 6.0f, look.metal);
    p.ring(r, rotor(0.262f), atlas::kRotorRadius + 8.0f, Mix(look.metal, kBlackInk, 0.15f));
    p.circle(r, rotor(0.028f), look.metal);
    p.radial_gradient(r - glm::vec2(rotor(0.008f)), rotor(0.02f), WithAlpha(kWhite, 0.6f),
                      WithAlpha(kWhite, 0.0f));

    p.fill_rect(atlas::kMetalMin - glm::vec2(8.0f), atlas::kMetalMax + glm::vec2(8.0f), look.metal);
    PaintPocketsAndRing(p, look);
}

// ---------------------------------------------------------------- table looks

struct TableLook {
    art::FeltInk felt;
    glm::vec4 rim;      // the rail's colour over its grain
    bool rimWood;       // the rail keeps the table's polished wood
    float rimSpecular;  // how much the rail shines
};

// In the shop's order: CLASSIC, MONTE CARLO, NEVADA, TALVERIN, MIDNIGHT, ARMY, HELL.
const std::array<TableLook, kTableLooks> kTables{{
    {{}, kWhite, true, 0.45f},
    {{{0.34f, 0.03f, 0.06f, 1}, {0.98f, 0.90f, 0.70f, 1}, {0.92f, 0.75f, 0.38f, 1}},
     {0.30f, 0.09f, 0.06f, 1},
     false,
     0.35f},
    {{{0.05f, 0.17f, 0.43f, 1}, {0.96f, 0.96f, 0.98f, 1}, {0.80f, 0.82f, 0.86f, 1}},
     {0.66f, 0.45f, 0.26f, 1},
     false,
     0.3f},
    {{{0.02f, 0.29f, 0.31f, 1}, {0.96f, 0.92f, 0.80f, 1}, {0.86f, 0.70f, 0.36f, 1}},
     {0.78f, 0.62f, 0.50f, 1},
     true,
     0.45f},
    {{{0.035f, 0.045f, 0.09f, 1}, {0.82f, 0.85f, 0.92f, 1}, {0.55f, 0.65f, 0.85f, 1}},
     {0.06f, 0.06f, 0.07f, 1},
     false,
     0.9f},
    {{{0.21f, 0.26f, 0.11f, 1}, {0.91f, 0.87f, 0.66f, 1}, {0.70f, 0.62f, 0.36f, 1}},
     {0.32f, 0.28f, 0.17f, 1},
     false,
     0.2f},
    {{{0.15f, 0.015f, 0.015f, 1}, {1.0f, 0.64f, 0.24f, 1}, {1.0f, 0.38f, 0.10f, 1}},
     {0.55f, 0.05f, 0.03f, 1},
     false,
     0.9f},
}};

// A light hide grain that the rail's colour tints.
std::shared_ptr<plat::Texture> LeatherGrain() {
    return plat::cached_texture("shop/leather", {256, 256}, [] {
        auto t = plat::paint_later(
            256, 256, {0.92f, 0.92f, 0.92f, 1},
            [](Painter& p) {
                p.noise({0, 0}, {256, 256}, plat::NoiseKind::Felt, 0.12f, 2.0f, 17);
            },
            plat::TextureFilter::Mipmapped, plat::TextureWrap::Repeat);
        t->name = "leather";
        return t;
    });
}

}  // namespace

namespace {

// ---------------------------------------------------------------- pictures in the background

enum class Kind { Wheel, Table };

std::shared_ptr<plat::Texture> LookTexture(Kind kind, int i) {
    return kind == Kind::Wheel ? WheelLookTexture(i) : TableLookTexture(i);
}

int Count(Kind kind) {
    return kind == Kind::Wheel ? kWheelLooks : kTableLooks;
}

// The selected item of a kind as the saved progress holds it (0 when it holds none), so its
// picture can be painted with the scene's before the progress is read at wake.
int StoredSelection(plat::World& world, const char* key, int count) {
    const auto list =
        progress::ReadOwnershipList(world.prefs().get_string(key, "2"), static_cast<size_t>(count));
    int selected = 0;
    for (size_t i = 0; i < list.marks.size(); ++i)
        if (list.marks[i] == '2') selected = static_cast<int>(i);
    return selected;
}

// Gives each look's material its picture when it may be shown: the selected looks at once,
// and in the shop the looked-at item and its two neighbours, so a tap on next or previous
// finds its picture there. In a window (a GPU to draw with) those pictures are painted on a
// worker thread at once, so showing one only uploads it (unless the picture cache keeps the
// GPU's blocks of it: then nothing is painted); a run without a window never paints.
class LookPictures : public plat::Cloneable<LookPictures, plat::Behaviour> {
  public:
    CasinoShop* shop = nullptr;

    void start() override {
        Give(Kind::Wheel, shop->_iCurrentWheel);
        Give(Kind::Table, shop->_iCurrentTable);
    }

    void update() override {
        GameController* game = GameController::Instance();
        if (game && game->currentState == CurrentState::CASINO &&
            (shop->myCasinoIndex == 0 || shop->myCasinoIndex == 2)) {
            const Kind kind = shop->myCasinoIndex == 0 ? Kind::Wheel : Kind::Table;
            const int n = Count(kind);
            const int at = kind == Kind::Wheel ? shop->_iRouletteIndex : shop->_iTableIndex;
            for (int d : {0, 1, -1}) Give(kind, ((at + d) % n + n) % n);
        }
        std::erase_if(painting_, [](const std::shared_future<void>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }

    void Give(Kind kind, int i) {
        auto& list = kind == Kind::Wheel ? shop->rouletteMaterials : shop->tableMaterials;
        if (i < 0 || static_cast<size_t>(i) >= list.size()) return;
        plat::Material& m = *list[static_cast<size_t>(i)];
        if (m.texture) return;
        m.texture = LookTexture(kind, i);
        m.color = kWhite;
        if (!world().device().gpu_name.empty() && !m.texture->has_pixels())
            painting_.push_back(
                std::async(std::launch::async, [t = m.texture] { t->paint_ahead(false); }).share());
    }

  private:
    std::vector<std::shared_future<void>> painting_;
};

// ---------------------------------------------------------------- effects

// One of the wheel effects: how each of its emitters round the rim behaves.
struct Effect {
    const char* wheel;  // the wheel it belongs to, for the reader
    float rate;         // particles per second, per emitter
    int most;           // particles alive at once, per emitter
    glm::vec2 lifetime, speed;
    float spread;
    glm::vec3 gravity;
    glm::vec4 startColour, endColour;
    float startSize, endSize;
};

// In the order of rouletteParticles: 0 of wheel 6, 1 of wheel 7, 2 of wheel 4.
const std::array<Effect, 3> kEffects{{
    // Smoke drifting up from the rim.
    {"ARMY",
     9.0f,
     60,
     {2.0f, 3.2f},
     {0.05f, 0.12f},
     30.0f,
     {0.01f, 0.03f, 0.0f},
     {0.62f, 0.68f, 0.48f, 0.6f},
     {0.30f, 0.34f, 0.24f, 0.0f},
     0.08f,
     0.30f},
    // Neon sparkles rising round the wheel.
    {"LOS ANGELES",
     10.0f,
     40,
     {0.9f, 1.6f},
     {0.10f, 0.25f},
     40.0f,
     {0.0f, 0.05f, 0.0f},
     {1.0f, 0.30f, 0.80f, 1.0f},
     {0.30f, 0.90f, 1.0f, 0.0f},
     0.035f,
     0.008f},
    // Flames licking up the rim.
    {"HELL",
     24.0f,
     60,
     {0.4f, 0.8f},
     {0.12f, 0.30f},
     18.0f,
     {0.0f, 0.35f, 0.0f},
     {1.0f, 0.62f, 0.16f, 0.9f},
     {0.80f, 0.08f, 0.02f, 0.0f},
     0.05f,
     0.012f},
}};

// Each effect has eight emitters round the bowl's rim, so it rings the wheel and leaves the
// numbers in view.
void BuildEffects(SceneContext& ctx, WheelObjects& wheel) {
    plat::Scene& s = ctx.scene;
    CasinoShop& shop = ctx.shop;
    shop.rouletteParticles.clear();
    const float rim = wheel_geometry::kBowlOuterR - 0.02f;
    const float top = wheel_geometry::RimY() + 0.01f;
    for (size_t e = 0; e < kEffects.size(); ++e) {
        const Effect& look = kEffects[e];
        plat::Object& effect = s.create("rouletteParticles[" + std::to_string(e) + "]", wheel.root);
        for (int k = 0; k < 8; ++k) {
            const float a = glm::radians(45.0f * k + 22.5f);
            plat::Object& o = s.create("Emitter" + std::to_string(k), &effect);
            o.set_local_position({rim * std::cos(a), top, rim * std::sin(a)});
            auto& ps = o.add<plat::ParticleSystem>();
            ps.world_space = true;
            ps.emission_rate = look.rate;
            ps.max_particles = look.most;
            ps.lifetime = look.lifetime;
            ps.start_speed = look.speed;
            ps.spread_degrees = look.spread;
            ps.gravity = look.gravity;
            ps.emit_radius = 0.03f;
            ps.start_color = look.startColour;
            ps.end_color = look.endColour;
            ps.start_size = look.startSize;
            ps.end_size = look.endSize;
        }
        effect.set_active(false);
        shop.rouletteParticles.push_back(&effect);
    }
}

}  // namespace

std::shared_ptr<plat::Texture> WheelLookTexture(int i) {
    i = std::clamp(i, 0, kWheelLooks - 1);
    const std::string name = "wheel look " + std::to_string(i);
    return plat::cached_texture("shop/" + name, {atlas::kWidth, atlas::kHeight}, [&] {
        auto t =
            plat::paint_later(atlas::kWidth, atlas::kHeight, kWheels[static_cast<size_t>(i)].bowlA,
                              [i](Painter& p) { PaintWheelLook(p, i); });
        t->name = name;
        return t;
    });
}

std::shared_ptr<plat::Texture> TableLookTexture(int i) {
    i = std::clamp(i, 0, kTableLooks - 1);
    if (i == 0) return art::FeltTexture();
    const std::string name = "felt look " + std::to_string(i);
    const auto classic = art::FeltTexture();
    return plat::cached_texture("shop/" + name, {classic->width(), classic->height()}, [&] {
        auto t = art::FeltTexture(kTables[static_cast<size_t>(i)].felt);
        t->name = name;
        return t;
    });
}

void BuildShopLooks(SceneContext& ctx, WheelObjects& wheel) {
    CasinoShop& shop = ctx.shop;

    // Wheels: one material per look, its picture filled in when painted.
    shop.rouletteMaterials.clear();
    for (int i = 0; i < kWheelLooks; ++i) {
        const WheelLook& look = kWheels[static_cast<size_t>(i)];
        // Until its picture is painted a look shows its main colour.
        auto m = plat::Material::make("wheel look " + std::to_string(i), look.bowlA);
        m->specular = look.specular;
        m->shininess = look.shininess;
        shop.rouletteMaterials.push_back(std::move(m));
    }
    shop.rouletteRenderer = wheel.bowlRenderer;
    shop.rouletteInsideRenderer = wheel.rotorRenderer;

    // Tables: the felt, with its layout, and the rail around it.
    plat::Object* felt = ctx.scene.find("Felt");
    plat::Object* rail = ctx.scene.find("Rail");
    shop.tableRenderer = felt ? felt->get<plat::MeshRenderer>() : nullptr;
    shop.tableRimRenderer = rail ? rail->get<plat::MeshRenderer>() : nullptr;
    shop.tableMaterials.clear();
    shop.tableRimMaterials.clear();
    for (int i = 0; i < kTableLooks; ++i) {
        const TableLook& look = kTables[static_cast<size_t>(i)];
        auto m = plat::Material::make("felt look " + std::to_string(i), look.felt.cloth);
        if (shop.tableRenderer && shop.tableRenderer->material) {
            m->specular = shop.tableRenderer->material->specular;
            m->shininess = shop.tableRenderer->material->shininess;
        }
        shop.tableMaterials.push_back(std::move(m));
        auto rim = plat::Material::make("rim look " + std::to_string(i), look.rim,
                                        look.rimWood ? art::WoodTexture() : LeatherGrain());
        rim->specular = look.rimSpecular;
        rim->shininess = look.rimSpecular > 0.6f ? 96.0f : 40.0f;
        shop.tableRimMaterials.push_back(std::move(rim));
    }

    shop.turrets.clear();
    for (plat::Object* turret : wheel.turrets->children()) shop.turrets.push_back(turret);
    BuildEffects(ctx, wheel);

    auto& pictures = ctx.scene.create("LookPictures").add<LookPictures>();
    pictures.shop = &shop;
    // The stored selection's pictures join the scene's, which a window paints before its
    // first frame.
    pictures.Give(Kind::Wheel, StoredSelection(ctx.world, CasinoShop::kRoulettesKey, kWheelLooks));
    pictures.Give(Kind::Table, StoredSelection(ctx.world, CasinoShop::kTablesKey, kTableLooks));
}

}  // namespace scenes
