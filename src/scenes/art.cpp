/*
 * Paints the table's and interface's pictures in code: felt, wood, carpet, marker, chips, boxes
 * and icons. A public function settles its index or size, builds a cache key and hands Cached a
 * maker, which wraps a paint callback in a texture or sprite. The callback may run after that
 * function has returned, so it copies its arguments or refers to data that lives as long as the
 * program. The felt for a given ink is the exception: it bypasses the cache and gives a new
 * texture each call. Painters work back to front, so the order of their calls matters.
 */
#include "scenes/art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/render/painter.h"
#include "platform/ui/graphic.h"
#include "platform/ui/picture_cache.h"
#include "scenes/felt_geometry.h"
#include "table/chip_kinds.h"
#include "table/layout.h"
#include "table/pocket_colours.h"

namespace scenes::art {
namespace {

using plat::dial_point;

using plat::FontWeight;
using plat::Painter;

// Pixels per metre of the felt: numbers stay crisp in the table view.
constexpr float kFeltPixelsPerMetre = 1200.0f;
// Felt left around the printed layout, metres (x, z).
constexpr glm::vec2 kFeltMargin{0.09f, 0.1f};

// What shades a face or a rim; the pockets' own black is table::kPocketBlack.
constexpr glm::vec4 kShade{0.06f, 0.06f, 0.07f, 1.0f};
constexpr glm::vec4 kCreamInk{0.97f, 0.95f, 0.88f, 1.0f};
constexpr glm::vec4 kClear{0.0f};

constexpr float kPi = 3.14159265f;

// Every picture here is painted once per program, under its name in the picture cache.
template <class T>
std::shared_ptr<T> Cached(const std::string& key, glm::ivec2 size,
                          const std::function<std::shared_ptr<T>()>& make) {
    // The branch must be chosen at compile time: the two calls return different pointer types, so
    // with an ordinary if one of them would not compile for a given T.
    if constexpr (std::is_same_v<T, plat::Texture>)
        return plat::cached_texture("art/" + key, size, make);
    else
        return plat::cached_sprite("art/" + key, size, make);
}

std::shared_ptr<plat::Sprite> SpriteOf(std::shared_ptr<plat::Texture> texture, std::string name) {
    auto sprite = std::make_shared<plat::Sprite>();
    texture->name = name;
    sprite->texture = std::move(texture);
    sprite->name = std::move(name);
    return sprite;
}

plat::TextStyle Ink(float size, glm::vec4 color, FontWeight weight = FontWeight::Bold) {
    plat::TextStyle s;
    s.size = size;
    s.color = color;
    s.weight = weight;
    return s;
}

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) {
    return glm::mix(a, b, t);
}

// ---------------------------------------------------------------- chips

int ChipIndex(int i) {
    // An index outside the table takes the nearest chip, so -1 gives the first one. The table must
    // not be empty, since clamp needs its lower bound not above its upper.
    return std::clamp(i, 0, static_cast<int>(kChipKinds.size()) - 1);
}

// Brightness from 0 to 1 for colours in that range, as the weights add up to 1. The all-in gold
// gives 0.27 + 0.42 + 0.03 = 0.72, over the 0.55 at which a chip counts as light.
float Luma(glm::vec4 c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// The all-in chip: it carries whatever the balance left was when it was placed, so its face
// says ALL IN instead of a value.
constexpr ChipKind kAllInKind{0, "ALL IN", {0.90f, 0.72f, 0.25f, 1}};

// The face of a chip: rim with eight inserts, a fine inner ring, and the value (or ALL IN on
// two lines).
void PaintChipFace(Painter& p, glm::vec2 c, float r, const ChipKind& kind) {
    // Lengths are shares of `r`, so the 127-pixel face of the texture and the 90-pixel one of the
    // sprite have the same design. Light chips get blue inserts and dark ink, dark chips cream for
    // both, which keeps the value readable on either.
    const glm::vec4 base = kind.color;
    const bool light = Luma(base) > 0.55f;
    const glm::vec4 insert = light ? glm::vec4(0.16f, 0.30f, 0.62f, 1) : kCreamInk;
    p.circle(c, r, Mix(base, kShade, 0.25f));
    p.circle(c, r * 0.97f, base);
    for (int k = 0; k < 8; ++k) {
        // The half step of 22.5 keeps the inserts off the vertical: the first spans 14.5 to 30.5
        // degrees, and 29 degrees of base colour follow before the next.
        const float a = 45.0f * static_cast<float>(k) + 22.5f;
        p.ring_sector(c, r * 0.74f, r * 0.97f, a - 8.0f, a + 8.0f, insert);
    }
    p.ring(c, r * 0.64f, r * 0.68f, Mix(insert, base, 0.2f));
    p.circle(c, r * 0.64f, Mix(base, light ? kShade : glm::vec4(1.0f), 0.12f));
    // Fine dashes round the inner disc, as on printed chip inlays.
    for (int k = 0; k < 36; ++k) {
        const float a = 10.0f * static_cast<float>(k);
        p.line(dial_point(c, r * 0.58f, a), dial_point(c, r * 0.61f, a), r * 0.012f,
               Mix(insert, base, 0.5f));
    }
    const glm::vec4 ink = light ? glm::vec4(0.10f, 0.10f, 0.12f, 1) : kCreamInk;
    auto label = [&](const std::string& text, glm::vec2 at, float size) {
        p.text(text, at + glm::vec2(r * 0.02f, r * 0.03f), Ink(size, {0, 0, 0, 0.35f}));
        p.text(text, at, Ink(size, ink));
    };
    const std::string text = kind.text;
    // The all-in chip is known by its address, not its text, so callers must pass kAllInKind
    // itself; a copy would get its text on a single line.
    if (&kind == &kAllInKind) {
        label("ALL", c - glm::vec2(0, r * 0.19f), r * 0.36f);
        label("IN", c + glm::vec2(0, r * 0.19f), r * 0.36f);
        return;
    }
    // Longer values shrink to fit the inner disc: at a radius of 90, one or two characters get
    // size 55.8, three 46.8, and four or more 37.8.
    label(text, c, r * (text.size() >= 4 ? 0.42f : text.size() == 3 ? 0.52f : 0.62f));
}

void PaintChipFace(Painter& p, glm::vec2 c, float r, int i) {
    // No range check here: `i` has to come through ChipIndex first, as it does in ChipSprite.
    PaintChipFace(p, c, r, kChipKinds[static_cast<size_t>(i)]);
}

// A chip's picture: the face on the left half, the edge (the colour with the inserts showing
// through), once round the chip, on the right half.
std::shared_ptr<plat::Texture> ChipPicture(const std::string& key, const ChipKind& kind) {
    // `kind` is captured by reference through both callbacks, so it must outlive the painting. The
    // callers pass an entry of the global chip table or kAllInKind; a temporary would dangle. The
    // reference also keeps the address that PaintChipFace compares.
    return Cached<plat::Texture>(key, {512, 256}, [&kind] {
        auto t = plat::paint_later(512, 256, kClear, [&kind](Painter& p) {
            PaintChipFace(p, {128, 128}, 127, kind);
            const glm::vec4 base = kind.color;
            const bool light = Luma(base) > 0.55f;
            const glm::vec4 insert = light ? glm::vec4(0.16f, 0.30f, 0.62f, 1) : kCreamInk;
            p.fill_rect({256, 0}, {512, 256}, Mix(base, kShade, 0.1f));
            for (int k = 0; k < 8; ++k) {
                // Eight inserts of 14 pixels at a pitch of 32 fill the 256-pixel edge exactly. The
                // first covers 265 to 279 and the last 489 to 503, so the 9 pixels left at each
                // end join into the usual gap of 18 where the band closes round the chip.
                const float x = 256.0f + 32.0f * k + 16.0f;
                p.fill_rect({x - 7, 0}, {x + 7, 256}, insert);
            }
            p.vertical_gradient({256, 0}, {512, 256}, {1, 1, 1, 0.12f}, {0, 0, 0, 0.2f});
        });
        t->name = std::string("chip ") + kind.text;
        // A stack's edge is one band that shows this picture once a chip.
        t->wrap = plat::TextureWrap::Repeat;
        return t;
    });
}

// ---------------------------------------------------------------- felt

struct FeltCanvas {
    // Converts felt metres to picture pixels for one painting, with felt z running down the
    // picture. It borrows the painter, which must outlive it.
    Painter& p;
    glm::vec2 origin;  // felt (x, z) of the texture's top left corner
    glm::vec2 px(glm::vec2 felt) const { return (felt - origin) * kFeltPixelsPerMetre; }
    float len(float metres) const { return metres * kFeltPixelsPerMetre; }

    void outline(const FeltRect& r, float thickness, glm::vec4 color) {
        // The line straddles the rectangle's edge, half its thickness on each side, so two
        // neighbouring boxes draw their shared edge over the same pixels instead of side by side.
        // The bars run on by that half, which closes the corners.
        const glm::vec2 a = px(r.min), b = px(r.max);
        const float h = len(thickness) * 0.5f;
        p.fill_rect({a.x - h, a.y - h}, {b.x + h, a.y + h}, color);
        p.fill_rect({a.x - h, b.y - h}, {b.x + h, b.y + h}, color);
        p.fill_rect({a.x - h, a.y - h}, {a.x + h, b.y + h}, color);
        p.fill_rect({b.x - h, a.y - h}, {b.x + h, b.y + h}, color);
    }
    void text(const std::string& s, glm::vec2 felt, float metres, glm::vec4 color,
              FontWeight weight = FontWeight::Bold, float rotation = 0.0f) {
        p.text(s, px(felt), Ink(len(metres), color, weight), rotation);
    }
    void diamond(glm::vec2 centre, glm::vec2 half, glm::vec4 color) {
        const glm::vec2 c = px(centre);
        const glm::vec2 h = half * kFeltPixelsPerMetre;
        const glm::vec2 pts[4] = {
            {c.x - h.x, c.y}, {c.x, c.y - h.y}, {c.x + h.x, c.y}, {c.x, c.y + h.y}};
        p.polygon(pts, color);
    }
};

// The cloth colour is already there as the texture's ground, and the layers follow from below
// upwards: grain, light, tiles, chalk lines, lettering, gold border. The shading has to come
// before the print, or it would dim tiles and numbers.
void PaintFelt(Painter& p, const FeltInk& ink) {
    const glm::vec2 size = FeltSize();
    const int w = p.width(), h = p.height();
    const glm::vec2 wh{static_cast<float>(w), static_cast<float>(h)};
    p.noise({0, 0}, wh, plat::NoiseKind::Felt, 0.09f, 2.5f, 7);
    // A pool of light on the layout and darker cloth towards the rail.
    glm::vec4 pool = Mix(ink.cloth, glm::vec4(1.0f), 0.6f);
    pool.a = 0.07f;
    p.radial_gradient(wh * 0.5f, wh.x * 0.62f, pool, {0, 0, 0, 0.0f});
    // One width for all four sides, taken from the height. The bands overlap in the corners, where
    // two layers of 0.28 black at the very edge add up to about 0.48.
    const float edge = 0.09f * wh.y;
    p.vertical_gradient({0, 0}, {wh.x, edge}, {0, 0, 0, 0.28f}, {0, 0, 0, 0});
    p.vertical_gradient({0, wh.y - edge}, wh, {0, 0, 0, 0}, {0, 0, 0, 0.28f});
    p.linear_gradient({0, 0}, {edge, wh.y}, {0, 0}, {edge, 0}, {0, 0, 0, 0.28f}, {0, 0, 0, 0});
    p.linear_gradient({wh.x - edge, 0}, wh, {wh.x - edge, 0}, {wh.x, 0}, {0, 0, 0, 0},
                      {0, 0, 0, 0.28f});

    // The texture shares its centre with the layout, so its top left corner lies the margin of
    // 0.09 m (108 pixels) left of the print and 0.1 m (120 pixels) above it.
    FeltCanvas f{p, LayoutBounds().centre() - size * 0.5f};
    constexpr float kLine = 0.0042f;
    const float inset = 0.0115f;

    // The numbers on red and black tiles, read from the player's side.
    for (int n = 1; n <= 36; ++n) {
        const FeltRect cell = NumberCell(n);
        // The inset of 13.8 pixels is measured from the middle of the chalk line, which covers
        // about 2.5 of them, so some 11 pixels of cloth stay visible round each tile.
        const glm::vec2 a = f.px(cell.min + glm::vec2(inset)),
                        b = f.px(cell.max - glm::vec2(inset));
        const glm::vec4 tile = table::PocketColour(n);
        p.rounded_rect(a + glm::vec2(2, 3), b + glm::vec2(2, 3), f.len(0.008f), {0, 0, 0, 0.35f});
        p.rounded_rect(a, b, f.len(0.008f), tile);
        p.vertical_gradient({a.x + 4, a.y + 3}, {b.x - 4, a.y + (b.y - a.y) * 0.45f},
                            {1, 1, 1, 0.10f}, {1, 1, 1, 0.0f});
        f.text(std::to_string(n), cell.centre(), 0.052f, kCreamInk);
    }

    // The zero: a green field pointed at the head of the table.
    {
        const FeltRect z = NumberCell(0);
        const float i = inset;
        // Corners in order round the field from the tip on the left. The tip is inset by 0.006 m,
        // and the digit sits 0.008 m right of the centre because the point takes room away on the
        // left.
        const glm::vec2 pts[5] = {
            f.px({z.min.x + 0.006f, z.centre().y}), f.px({z.min.x + 0.04f, z.min.y + i}),
            f.px({z.max.x - i, z.min.y + i}), f.px({z.max.x - i, z.max.y - i}),
            f.px({z.min.x + 0.04f, z.max.y - i})};
        p.polygon(pts, table::kPocketGreen);
        f.text("0", z.centre() + glm::vec2(0.008f, 0.0f), 0.06f, kCreamInk);
    }

    // The lines between the areas; the zero's box is drawn by its pointed side.
    for (const auto& area : table::BetAreas()) {
        const auto kind = area.kind;
        if (kind == table::BetKind::Number && area.numbers.front() != 0)
            f.outline(NumberCell(area.numbers.front()), kLine, ink.chalk);
        if (kind == table::BetKind::Dozen || kind == table::BetKind::Column ||
            kind == table::BetKind::EvenMoney)
            f.outline(HitBoxOf(area).rect, kLine, ink.chalk);
    }
    {
        const FeltRect z = NumberCell(0);
        const glm::vec2 tip = f.px({z.min.x, z.centre().y});
        const glm::vec2 top = f.px({z.min.x + 0.035f, z.min.y});
        const glm::vec2 bottom = f.px({z.min.x + 0.035f, z.max.y});
        const glm::vec2 right_top = f.px({z.max.x, z.min.y});
        const glm::vec2 right_bottom = f.px({z.max.x, z.max.y});
        const float t = f.len(kLine);
        p.line(tip, top, t, ink.chalk);
        p.line(tip, bottom, t, ink.chalk);
        p.line(top, right_top, t, ink.chalk);
        p.line(bottom, right_bottom, t, ink.chalk);
        p.line(right_top, right_bottom, t, ink.chalk);
    }

    for (int c = 0; c < 3; ++c)
        f.text("2 to 1", ColumnBox(c).centre(), 0.026f, ink.chalk, FontWeight::Bold, -90.0f);
    const char* dozens[3] = {"1st 12", "2nd 12", "3rd 12"};
    for (int d = 0; d < 3; ++d) f.text(dozens[d], DozenBox(d).centre(), 0.042f, ink.chalk);
    const char* evens[6] = {"1-18", "EVEN", "", "", "ODD", "19-36"};
    for (int i = 0; i < 6; ++i)
        if (*evens[i]) f.text(evens[i], EvenMoneyBox(i).centre(), 0.036f, ink.chalk);
    const glm::vec2 dh{0.05f, 0.034f};
    // Boxes 2 and 3 hold colours instead of words. Each chalk diamond reaches 6 pixels further at
    // every tip and is painted before the coloured one, which leaves a rim of chalk.
    f.diamond(EvenMoneyBox(2).centre(), dh + glm::vec2(0.005f), ink.chalk);
    f.diamond(EvenMoneyBox(2).centre(), dh, table::kPocketRed);
    f.diamond(EvenMoneyBox(3).centre(), dh + glm::vec2(0.005f), ink.chalk);
    f.diamond(EvenMoneyBox(3).centre(), dh, table::kPocketBlack);

    // A gold double border round the printed layout.
    FeltRect border = LayoutBounds();
    // The two gold lines run 0.016 m and 0.024 m outside the layout; `border` keeps growing, so
    // the second offset is added to the first. Both fit in the felt margin.
    border.min -= glm::vec2(0.016f);
    border.max += glm::vec2(0.016f);
    f.outline(border, 0.003f, ink.gold);
    border.min -= glm::vec2(0.008f);
    border.max += glm::vec2(0.008f);
    f.outline(border, 0.0015f, Mix(ink.gold, ink.cloth, 0.3f));
    // The house's mark on the cloth beyond the layout, on the croupier's side.
    f.text(FeltWordmark(), {LayoutBounds().centre().x, LayoutBounds().min.y - 0.058f}, 0.03f,
           {ink.gold.r, ink.gold.g, ink.gold.b, 0.55f}, FontWeight::Regular);
}

// Fills a shape with a colour that varies over it: `shape` paints the shape's coverage (any
// colour) on a clear canvas of the destination's size, `colour` gives the fill at each point
// (uv 0..1 over the canvas, v down). Gradients thus keep rounded corners.
// The work stays on the shape's bounds: the shade is computed only where the shape covers,
// and the layer is laid over those pixels and the one-pixel rim its filtering reaches.
void ShapeFill(Painter& dst, const std::function<void(Painter&)>& shape,
               const std::function<glm::vec4(glm::vec2)>& colour) {
    const int w = dst.width(), h = dst.height();
    Painter mask(w, h, kClear);
    shape(mask);
    const std::vector<uint8_t>& m = mask.pixels();
    // Starts inverted, so the first covered pixel sets both corners and an empty mask leaves hi at
    // -1.
    glm::ivec2 lo{w, h}, hi{-1, -1};
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &m[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 0) {
                lo = glm::min(lo, glm::ivec2(x, y));
                hi = glm::max(hi, glm::ivec2(x, y));
            }
    }
    if (hi.x < 0) return;
    // The shaded layer is made in the mask's own pixels (each is read before it is written),
    // so a big picture needs one canvas beside its own, not two.
    plat::Texture layer(w, h, std::move(mask).take_pixels());
    // The pixels have moved out of the mask, so `m` must not be read from here on.
    std::vector<uint8_t>& px = layer.pixels;
    // The rim is cleared too: its filtering reads it, and a clear mask pixel may keep a colour.
    const glm::ivec2 from = glm::max(lo - 1, glm::ivec2(0)),
                     to = glm::min(hi + 1, glm::ivec2(w - 1, h - 1));
    for (int y = from.y; y <= to.y; ++y)
        for (int x = from.x; x <= to.x; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            const float a = p[3] / 255.0f;
            glm::u8vec4 out{0, 0, 0, 0};
            if (a > 0.0f) {
                // The colour is asked for at the pixel's centre. Multiplying its alpha by the
                // coverage keeps the smooth edge: a coverage byte of 128 and a colour alpha of
                // 0.97 give 0.487, stored as 124. The added 0.5 rounds to the nearest byte.
                glm::vec4 c = colour({(x + 0.5f) / w, (y + 0.5f) / h});
                c.a *= a;
                out = glm::u8vec4(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            p[0] = out.r;
            p[1] = out.g;
            p[2] = out.b;
            p[3] = out.a;
        }
    // The end of the area is exclusive, hence hi + 2 for a rim of one pixel: a shape on pixels 10
    // to 20 is laid over 9 to 21.
    dst.image(layer, {0, 0}, {static_cast<float>(w), static_cast<float>(h)}, glm::vec4(1), lo - 1,
              hi + 2);
}

// ---------------------------------------------------------------- icons

void Arrow(Painter& p, glm::vec2 c, float r, float from, float to, float thickness, glm::vec4 ink) {
    p.ring_sector(c, r - thickness * 0.5f, r + thickness * 0.5f, from, to, ink);
    // Head at `to`, pointing on round the circle (clockwise).
    const float a = glm::radians(to);
    const glm::vec2 tip = dial_point(c, r, to);
    // With `to` at 90 the tip is at the right and `along` points down, so the head follows the
    // arc. For a thickness of 10 the head is 19.5 long and 30 wide at its base.
    const glm::vec2 along{std::cos(a), std::sin(a)};
    const glm::vec2 out{std::sin(a), -std::cos(a)};
    const float s = thickness * 1.5f;
    const glm::vec2 pts[3] = {tip + along * s * 1.3f, tip + out * s, tip - out * s};
    p.polygon(pts, ink);
}

constexpr int kIconSize = 128;

// Draws one icon on a clear 128 by 128 canvas, white except for the coin, which brings its own
// colours. A name without a branch paints nothing and leaves the picture clear.
void PaintIcon(Painter& p, const std::string& name) {
    const glm::vec2 c{64, 64};
    const glm::vec4 ink{1, 1, 1, 1};
    if (name == "stats") {
        p.rounded_rect({22, 70}, {42, 104}, 4, ink);
        p.rounded_rect({54, 46}, {74, 104}, 4, ink);
        p.rounded_rect({86, 24}, {106, 104}, 4, ink);
        p.line({16, 112}, {112, 112}, 5, ink);
    } else if (name == "undo") {
        // The arc runs clockwise from 250 over the top to 470, that is 110 degrees: 220 degrees in
        // all. The head sits at the start, pointing left, so the arrow turns back against the
        // clock.
        p.ring_sector(c, 30, 40, 250, 470, ink);
        const glm::vec2 tip = dial_point(c, 35, 250);
        const glm::vec2 pts[3] = {tip + glm::vec2(-4, -22), tip + glm::vec2(-4, 22),
                                  tip + glm::vec2(-30, 0)};
        p.polygon(pts, ink);
    } else if (name == "repeat") {
        Arrow(p, c, 36, 20, 150, 10, ink);
        Arrow(p, c, 36, 200, 330, 10, ink);
    } else if (name == "clear" || name == "close") {
        const float t = name == "clear" ? 12.0f : 10.0f;
        p.line({34, 34}, {94, 94}, t, ink);
        p.line({94, 34}, {34, 94}, t, ink);
    } else if (name == "more") {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) p.circle({34.0f + 30 * x, 34.0f + 30 * y}, 10, ink);
    } else if (name == "history") {
        p.ring(c, 38, 48, ink);
        p.line(c, {64, 34}, 8, ink);
        p.line(c, {86, 76}, 8, ink);
    } else if (name == "coin") {
        p.circle(c + glm::vec2(2, 3), 56, {0, 0, 0, 0.3f});
        p.circle(c, 62, {0.62f, 0.42f, 0.12f, 1});
        ShapeFill(
            p, [&](Painter& m) { m.circle(c, 57, glm::vec4(1)); },
            [&](glm::vec2 uv) {
                // Shades from a highlight 16 pixels up and left of the centre. The middle gets
                // 0.23 of the way to the dark gold and the lower right rim about 0.80, so the far
                // limit is not reached.
                const float d = glm::length(uv * 128.0f - (c - glm::vec2(16))) / 100.0f;
                return Mix({1.0f, 0.93f, 0.62f, 1}, {0.80f, 0.56f, 0.18f, 1},
                           glm::clamp(d, 0.0f, 1.0f));
            });
        p.ring(c, 40, 44, {0.62f, 0.42f, 0.12f, 0.9f});
        std::vector<glm::vec2> star;
        for (int k = 0; k < 10; ++k)
            star.push_back(dial_point(c, k % 2 ? 12.0f : 28.0f, 36.0f * k));
        p.polygon(star, {0.62f, 0.42f, 0.12f, 1});
    } else if (name == "settings") {
        p.ring(c, 17, 38, ink);
        for (int k = 0; k < 8; ++k) {
            const float a = 45.0f * k;
            // The teeth begin at radius 34, inside the ring's outer 38, so no seam shows between
            // them. Each narrows from 28 degrees at its root to 18 at its tip.
            const glm::vec2 tooth[4] = {dial_point(c, 34, a - 14), dial_point(c, 52, a - 9),
                                        dial_point(c, 52, a + 9), dial_point(c, 34, a + 14)};
            p.polygon(tooth, ink);
        }
    } else if (name == "music") {
        p.circle({44, 92}, 15, ink);
        p.circle({90, 82}, 15, ink);
        p.line({57, 92}, {57, 30}, 7, ink);
        p.line({103, 82}, {103, 20}, 7, ink);
        p.line({57, 32}, {103, 22}, 12, ink);
    } else if (name == "sound") {
        p.rounded_rect({18, 50}, {42, 78}, 3, ink);
        const glm::vec2 cone[4] = {{40, 50}, {66, 26}, {66, 102}, {40, 78}};
        p.polygon(cone, ink);
        p.ring_sector({66, 64}, 18, 26, 45, 135, ink);
        p.ring_sector({66, 64}, 36, 44, 45, 135, ink);
    } else if (name == "shop") {
        p.ring_sector({64, 46}, 16, 24, -90, 90, ink);
        p.rounded_rect({24, 44}, {104, 110}, 10, ink);
    } else if (name == "left" || name == "right") {
        const float d = name == "left" ? -1.0f : 1.0f;
        p.line({64 - 12 * d, 28}, {64 + 18 * d, 64}, 14, ink);
        p.line({64 + 18 * d, 64}, {64 - 12 * d, 100}, 14, ink);
    } else if (name == "star") {
        // The centre is lowered by 6 because a five-pointed star reaches further up than down:
        // this one spans about 12 to 117 of the 128 pixels.
        std::vector<glm::vec2> star;
        for (int k = 0; k < 10; ++k)
            star.push_back(dial_point(c + glm::vec2(0, 6), k % 2 ? 24.0f : 58.0f, 36.0f * k));
        p.polygon(star, ink);
    }
}

// ---------------------------------------------------------------- boxes

void PaintBox(Painter& p, Look look, glm::ivec2 size) {
    const glm::vec2 s{static_cast<float>(size.x), static_cast<float>(size.y)};
    // The largest radius the box can take, which rounds the short sides fully. The looks with a
    // fixed radius are capped by it, so a panel 40 high gets 20 and not 26.
    const float pill = 0.5f * std::min(s.x, s.y);
    const glm::vec2 o{0, 0};
    const glm::vec4 gold{0.86f, 0.70f, 0.36f, 1};
    switch (look) {
        case Look::Panel: {
            const float r = std::min(26.0f, pill);
            // The whole box in gold, of which the body, set in by 2 pixels, leaves a border.
            // Reducing the radius by the same 2 keeps the curves parallel.
            p.rounded_rect(o, s, r, {0.78f, 0.62f, 0.32f, 0.85f});
            ShapeFill(
                p,
                [&](Painter& m) {
                    m.rounded_rect(o + glm::vec2(2), s - glm::vec2(2), r - 2, glm::vec4(1));
                },
                [](glm::vec2 uv) {
                    return Mix({0.14f, 0.16f, 0.17f, 0.97f}, {0.05f, 0.055f, 0.065f, 0.97f}, uv.y);
                });
            p.rounded_rect_outline(o + glm::vec2(5), s - glm::vec2(5), r - 5, 1.5f,
                                   {1, 1, 1, 0.06f});
            break;
        }
        case Look::Well:
        case Look::Tab: {
            // Wells and tabs share the translucent fill and differ only in the outline: gold for a
            // tab, faint white for a well.
            const float r = std::min(18.0f, pill);
            ShapeFill(
                p, [&](Painter& m) { m.rounded_rect(o, s, r, glm::vec4(1)); },
                [](glm::vec2 uv) {
                    return Mix({0.0f, 0.0f, 0.0f, 0.55f}, {0.04f, 0.05f, 0.05f, 0.75f}, uv.y);
                });
            p.rounded_rect_outline(o, s, r, 2,
                                   look == Look::Tab ? glm::vec4(0.78f, 0.62f, 0.32f, 0.55f)
                                                     : glm::vec4(1, 1, 1, 0.10f));
            break;
        }
        case Look::Row: {
            const float r = std::min(18.0f, pill);
            ShapeFill(
                p, [&](Painter& m) { m.rounded_rect(o, s, r, glm::vec4(1)); },
                [](glm::vec2 uv) {
                    return Mix({0.08f, 0.09f, 0.10f, 1}, {0.03f, 0.035f, 0.04f, 1}, uv.y);
                });
            p.rounded_rect_outline(o, s, r, 2, {1, 1, 1, 0.10f});
            break;
        }
        case Look::GoldButton:
        case Look::DarkButton:
        case Look::RedButton: {
            glm::vec4 top, bottom, edge = gold;
            if (look == Look::GoldButton) {
                top = {0.99f, 0.87f, 0.52f, 1};
                bottom = {0.76f, 0.53f, 0.18f, 1};
                edge = {0.50f, 0.34f, 0.10f, 1};
            } else if (look == Look::DarkButton) {
                top = {0.24f, 0.26f, 0.28f, 1};
                bottom = {0.08f, 0.09f, 0.10f, 1};
            } else {
                top = {0.88f, 0.18f, 0.14f, 1};
                bottom = {0.48f, 0.03f, 0.05f, 1};
            }
            // The body stops 5 pixels short of the bottom to leave room for the shadow, which is
            // as tall but starts 5 lower.
            const glm::vec2 body = s - glm::vec2(0, 5);
            p.rounded_rect(o + glm::vec2(0, 5), s, pill, {0, 0, 0, 0.4f});
            p.rounded_rect(o, body, pill, edge);
            ShapeFill(
                p,
                [&](Painter& m) {
                    m.rounded_rect(o + glm::vec2(3), body - glm::vec2(3), pill - 3, glm::vec4(1));
                },
                [&](glm::vec2 uv) {
                    // uv covers the whole canvas, the body only its upper part, so v is stretched:
                    // in a button 60 high the body ends at v = 0.917, which becomes 1, the full
                    // bottom colour.
                    return Mix(top, bottom, glm::clamp(uv.y * s.y / body.y, 0.0f, 1.0f));
                });
            const float gloss = body.y * 0.42f;
            p.rounded_rect({pill * 0.7f, 5}, {s.x - pill * 0.7f, 5 + gloss}, gloss * 0.5f,
                           {1, 1, 1, look == Look::DarkButton ? 0.05f : 0.14f});
            break;
        }
        case Look::RoundButton: {
            const glm::vec2 c = s * 0.5f;
            const float r = 0.5f * std::min(s.x, s.y);
            p.circle(c + glm::vec2(0, 3), r - 2, {0, 0, 0, 0.4f});
            p.circle(c, r - 3, gold);
            ShapeFill(
                p, [&](Painter& m) { m.circle(c, r - 6, glm::vec4(1)); },
                [&](glm::vec2 uv) {
                    const float d =
                        glm::length((uv * s) - (c - glm::vec2(0, r * 0.35f))) / (1.3f * r);
                    return Mix({0.26f, 0.28f, 0.30f, 1}, {0.06f, 0.07f, 0.08f, 1},
                               glm::clamp(d, 0.0f, 1.0f));
                });
            break;
        }
        case Look::Frame: {
            const float r = std::min(22.0f, pill);
            // The glow is four overlapping outlines: from the first to the last the inset falls
            // from 6 to 1.5 pixels, the thickness grows from 2 to 8 and the alpha from 0.10 to
            // 0.34. The crisp line comes last, on top.
            for (int k = 0; k < 4; ++k) {
                const float g = 6.0f - 1.5f * k;
                p.rounded_rect_outline(o + glm::vec2(g), s - glm::vec2(g), r - g, 2.0f + 2.0f * k,
                                       {1.0f, 0.85f, 0.45f, 0.10f + 0.08f * k});
            }
            p.rounded_rect_outline(o + glm::vec2(4), s - glm::vec2(4), r - 4, 3,
                                   {1.0f, 0.88f, 0.52f, 1});
            break;
        }
    }
}

}  // namespace

glm::vec2 FeltSize() {
    return LayoutBounds().size() + 2.0f * kFeltMargin;
}

std::string FeltWordmark() {
    std::string mark = ROULETTE_NAME;
    // toupper is undefined for negative values, which plain char can hold, hence the cast. It
    // works byte by byte, so it suits a name in ASCII letters.
    for (char& c : mark) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return mark;
}

namespace {
glm::ivec2 FeltPixels() {
    const glm::vec2 size = FeltSize();
    return {static_cast<int>(std::lround(size.x * kFeltPixelsPerMetre)),
            static_cast<int>(std::lround(size.y * kFeltPixelsPerMetre))};
}
}  // namespace

std::shared_ptr<plat::Texture> FeltTexture(const FeltInk& ink) {
    const glm::ivec2 px = FeltPixels();
    return plat::paint_later(
        px.x, px.y, ink.cloth, [ink](Painter& p) { PaintFelt(p, ink); },
        plat::TextureFilter::Mipmapped);
}

std::shared_ptr<plat::Texture> FeltTexture() {
    return Cached<plat::Texture>("felt", FeltPixels(), [] {
        auto t = FeltTexture(FeltInk{});
        t->name = "felt";
        return t;
    });
}

std::shared_ptr<plat::Texture> WoodTexture() {
    return Cached<plat::Texture>("wood", {512, 256}, [] {
        auto t = plat::paint_later(
            512, 256, {0.34f, 0.15f, 0.07f, 1},
            [](Painter& p) {
                p.noise({0, 0}, {512, 256}, plat::NoiseKind::WoodGrain, 0.32f, 6.0f, 3);
                p.vertical_gradient({0, 0}, {512, 256}, {1, 0.9f, 0.8f, 0.06f}, {0, 0, 0, 0.12f});
            },
            plat::TextureFilter::Mipmapped, plat::TextureWrap::Repeat);
        t->name = "wood";
        return t;
    });
}

std::shared_ptr<plat::Texture> CarpetTexture() {
    return Cached<plat::Texture>("carpet", {256, 256}, [] {
        auto t = plat::paint_later(
            256, 256, {0.20f, 0.035f, 0.05f, 1},
            [](Painter& p) {
                constexpr float s = 256.0f;
                p.noise({0, 0}, {s, s}, plat::NoiseKind::Grain, 0.10f, 1.0f, 5);
                const glm::vec4 gold{0.80f, 0.60f, 0.28f, 0.09f};
                // The strokes join the middles of the sides into a diamond, and the corner dots
                // are quarters that neighbouring tiles complete, so the repeated tile reads as one
                // lattice.
                p.line({0, s * 0.5f}, {s * 0.5f, 0}, 3, gold);
                p.line({s * 0.5f, 0}, {s, s * 0.5f}, 3, gold);
                p.line({s, s * 0.5f}, {s * 0.5f, s}, 3, gold);
                p.line({s * 0.5f, s}, {0, s * 0.5f}, 3, gold);
                p.circle({s * 0.5f, s * 0.5f}, 12, {0.80f, 0.60f, 0.28f, 0.08f});
                for (glm::vec2 c :
                     {glm::vec2(0, 0), glm::vec2(s, 0), glm::vec2(0, s), glm::vec2(s, s)})
                    p.circle(c, 9, {0.80f, 0.60f, 0.28f, 0.08f});
            },
            plat::TextureFilter::Mipmapped, plat::TextureWrap::Repeat);
        t->name = "carpet";
        return t;
    });
}

std::shared_ptr<plat::Texture> MarkerTexture() {
    return Cached<plat::Texture>("marker", {128, 128}, [] {
        auto t = plat::paint_later(128, 128, kClear, [](Painter& p) {
            constexpr float s = 128.0f;
            p.rounded_rect({0, 0}, {s, s}, 16, {1, 1, 1, 0.30f});
            // The outlines are 3 to 15 pixels thick and overlap most at the border, so their faint
            // white adds up there and fades inwards.
            for (int k = 0; k < 5; ++k)
                p.rounded_rect_outline({0, 0}, {s, s}, 16, 3.0f + 3.0f * k, {1, 1, 1, 0.16f});
            p.rounded_rect_outline({0, 0}, {s, s}, 16, 3.0f, {1, 1, 1, 0.9f});
        });
        t->name = "marker";
        return t;
    });
}

void PaintTableArt(int threads) {
    // The getters return the cached textures, so what is painted here is what later callers
    // receive. Chips, boxes and icons are not among them.
    plat::paint_textures({FeltTexture(), WoodTexture(), CarpetTexture(), MarkerTexture()}, threads);
}

std::string ChipText(int i) {
    return kChipKinds[static_cast<size_t>(ChipIndex(i))].text;
}

std::shared_ptr<plat::Texture> ChipTexture(int i) {
    // Clamped before the key is made, so indices past the end share the last chip's entry instead
    // of adding copies of it.
    i = ChipIndex(i);
    return ChipPicture("chip" + std::to_string(i), kChipKinds[static_cast<size_t>(i)]);
}

std::shared_ptr<plat::Texture> AllInChipTexture() {
    return ChipPicture("chipallin", kAllInKind);
}

std::shared_ptr<plat::Sprite> BoxSprite(Look look, glm::vec2 size) {
    // The least size of 4 keeps a zero or negative size paintable. Since rounding precedes the
    // key, 199.8 and 200.3 both share the 200-pixel picture, while each other size gets an entry
    // of its own.
    const glm::ivec2 px{std::max(4, static_cast<int>(std::lround(size.x))),
                        std::max(4, static_cast<int>(std::lround(size.y)))};
    const std::string key = "box" + std::to_string(static_cast<int>(look)) + "_" +
                            std::to_string(px.x) + "x" + std::to_string(px.y);
    return Cached<plat::Sprite>(key, px, [&] {
        return SpriteOf(plat::paint_later(
                            px.x, px.y, kClear, [look, px](Painter& p) { PaintBox(p, look, px); },
                            plat::TextureFilter::Linear),
                        key);
    });
}

std::shared_ptr<plat::Sprite> ChipSprite(int i) {
    i = ChipIndex(i);
    const std::string key = "chipsprite" + std::to_string(i);
    return Cached<plat::Sprite>(key, {192, 192}, [&] {
        return SpriteOf(plat::paint_later(
                            192, 192, kClear,
                            [i](Painter& p) {
                                // Shadow first, 2 pixels right and 5 down; with a radius of 90 it
                                // ends at 188 and 191, inside the 192-pixel picture.
                                p.circle({98, 101}, 90, {0, 0, 0, 0.4f});
                                PaintChipFace(p, {96, 96}, 90, i);
                                p.radial_gradient({70, 62}, 80, {1, 1, 1, 0.16f}, {1, 1, 1, 0});
                            },
                            plat::TextureFilter::Linear),
                        key);
    });
}

std::shared_ptr<plat::Sprite> NumberCircleSprite(int colour) {
    // 0 is green, 1 red and 2 a near black; the clamp keeps the index inside the three fills.
    colour = std::clamp(colour, 0, 2);
    const std::string key = "numbercircle" + std::to_string(colour);
    return Cached<plat::Sprite>(key, {256, 256}, [&] {
        auto paint = [colour](Painter& p) {
            const glm::vec4 fills[3] = {table::kPocketGreen, table::kPocketRed,
                                        glm::vec4(0.10f, 0.10f, 0.11f, 1)};
            const glm::vec2 c{128, 128};
            p.circle(c + glm::vec2(2, 5), 122, {0, 0, 0, 0.4f});
            p.circle(c, 124, {0.86f, 0.70f, 0.36f, 1});
            p.circle(c, 114, {0.55f, 0.40f, 0.15f, 1});
            const glm::vec4 fill = fills[colour];
            ShapeFill(
                p, [&](Painter& m) { m.circle(c, 111, glm::vec4(1)); },
                [&](glm::vec2 uv) {
                    const float d = glm::length(uv * 256.0f - (c - glm::vec2(0, 40))) / 170.0f;
                    return Mix(Mix(fill, glm::vec4(1), 0.22f), Mix(fill, kShade, 0.4f),
                               glm::clamp(d, 0.0f, 1.0f));
                });
            p.ring(c, 110, 124, {0.86f, 0.70f, 0.36f, 1});
            p.ring(c, 108, 111, {0.55f, 0.40f, 0.15f, 1});
        };
        return SpriteOf(plat::paint_later(256, 256, kClear, paint, plat::TextureFilter::Linear),
                        key);
    });
}

std::shared_ptr<plat::Sprite> RingSprite() {
    return Cached<plat::Sprite>("ring", {160, 160}, [] {
        auto paint = [](Painter& p) {
            const glm::vec2 c{80, 80};
            // Five rings of alpha 0.12, each 2 pixels wider on both sides than the last, overlap
            // to about 0.47 in the middle and fade outwards.
            for (int k = 0; k < 5; ++k)
                p.ring(c, 62.0f - 2 * k, 70.0f + 2 * k, {1.0f, 0.85f, 0.45f, 0.12f});
            p.ring(c, 64, 69, {1.0f, 0.88f, 0.52f, 1});
        };
        return SpriteOf(plat::paint_later(160, 160, kClear, paint, plat::TextureFilter::Linear),
                        "ring");
    });
}

std::shared_ptr<plat::Sprite> WhiteSprite() {
    return Cached<plat::Sprite>("white", {4, 4}, [] {
        return SpriteOf(plat::paint_later(
                            4, 4, glm::vec4(1), [](Painter&) {}, plat::TextureFilter::Linear),
                        "white");
    });
}

std::shared_ptr<plat::Sprite> IconSprite(const std::string& name) {
    // The name is part of the key, and the paint callback holds its own copy of it.
    return Cached<plat::Sprite>("icon_" + name, glm::ivec2(kIconSize), [&] {
        return SpriteOf(
            plat::paint_later(
                kIconSize, kIconSize, kClear, [name](Painter& p) { PaintIcon(p, name); },
                plat::TextureFilter::Linear),
            "icon_" + name);
    });
}

}  // namespace scenes::art
