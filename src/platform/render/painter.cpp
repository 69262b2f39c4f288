/*
 * Paints shapes, gradients, noise, text and images on the CPU into an 8-bit RGBA buffer that can
 * be handed out as a texture. Rounded shapes, rings and lines are given as signed distances,
 * negative inside, which fill_sdf_shaded turns into soft-edged coverage; rectangles, polygons and
 * images work out pixel overlap themselves. Their pixels go through blend, which lays
 * straight-alpha colour over what is there, so the order of calls matters; clear and noise write
 * the bytes directly. Pixel (x, y) has its centre at (x + 0.5, y + 0.5).
 */
#include "platform/render/painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace plat {
namespace {

uint8_t to_byte(float v) {
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float hash01(int x, int y, uint32_t seed) {
    return (hash(x, y, seed) & 0xffffff) / 16777215.0f;
}

// Value noise on a lattice that wraps every `period` cells, so patterns tile.
float value_noise(float x, float y, uint32_t seed, glm::ivec2 period) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int cx, int cy) {
        // The second modulo brings negative cells into range: with a period of 4, cell -1 becomes
        // 3 and cell 4 becomes 0.
        return hash01(((cx % period.x) + period.x) % period.x,
                      ((cy % period.y) + period.y) % period.y, seed);
    };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

// Sums octaves of value noise, each at twice the frequency and half the weight of the last.
// Dividing by the total weight, 0.875 for three octaves, keeps the result in 0..1.
float fbm(float x, float y, uint32_t seed, int octaves, glm::ivec2 period) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += value_noise(x, y, seed + o * 101u, period) * amp;
        norm += amp;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles with the coordinates so that every octave still wraps over the same
        // distance.
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

// A lattice whose cells are about `cell` pixels and fit a whole number of times into `extent`.
struct Lattice {
    glm::vec2 cell;
    glm::ivec2 period;
    Lattice(glm::vec2 want, glm::vec2 extent) {
        // At least one cell, since the period is a divisor. An extent of 64 with a wanted cell of
        // 6 rounds 10.67 to 11 cells, each about 5.82 wide.
        period = glm::max(glm::ivec2(1),
                          glm::ivec2(glm::round(extent / glm::max(want, glm::vec2(1e-3f)))));
        cell = extent / glm::vec2(period);
    }
    float noise(glm::vec2 p, uint32_t seed) const {
        return value_noise(p.x / cell.x, p.y / cell.y, seed, period);
    }
    float fbm3(glm::vec2 p, uint32_t seed) const {
        return fbm(p.x / cell.x, p.y / cell.y, seed, 3, period);
    }
};

// Positive when b lies clockwise from a on a y-down canvas; for a unit a it is b's signed distance
// from the line along a.
float cross2(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Unit vector of a dial angle (degrees clockwise from up) on a y-down canvas.
glm::vec2 dial(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), -std::cos(r)};
}

}  // namespace

namespace {
std::atomic<uint64_t> canvases{0};
}  // namespace

uint64_t Painter::canvases_made() {
    return canvases.load();
}

// Sizes below 1 become 1, so there is always a pixel to address. The buffer holds four bytes per
// pixel, row after row from the top.
Painter::Painter(int width, int height, glm::vec4 background)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    canvases.fetch_add(1, std::memory_order_relaxed);
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    clear(background);
}

void Painter::clear(glm::vec4 c) {
    const uint8_t r = to_byte(c.r), g = to_byte(c.g), b = to_byte(c.b), a = to_byte(c.a);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = r;
        pixels_[i + 1] = g;
        pixels_[i + 2] = b;
        pixels_[i + 3] = a;
    }
}

// Source-over with straight alpha: both colours are weighted by how much of each shows, then
// divided by the resulting alpha. Over an empty pixel dw is 0, so the colour goes in undiluted.
// Coordinates off the canvas are ignored, which upright text relies on.
void Painter::blend(int x, int y, glm::vec4 c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    // Leaving here also keeps out_a above zero for the division.
    if (sa <= 0.0f) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    const float da = p[3] / 255.0f;
    const float out_a = sa + da * (1.0f - sa);
    const float dw = da * (1.0f - sa);
    for (int k = 0; k < 3; ++k) {
        const float d = p[k] / 255.0f;
        p[k] = to_byte((c[k] * sa + d * dw) / out_a);
    }
    p[3] = to_byte(out_a);
}

template <class Sdf>
void Painter::fill_sdf(glm::vec2 min, glm::vec2 max, glm::vec4 color, Sdf&& sdf) {
    fill_sdf_shaded(min, max, sdf, [&](glm::vec2) { return color; });
}

// Evaluates sdf at pixel centres. The bounds must enclose the shape, because only a thin margin
// for the soft edge is visited outside them.
template <class Sdf, class Color>
void Painter::fill_sdf_shaded(glm::vec2 min, glm::vec2 max, Sdf&& sdf, Color&& color_at) {
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) + 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            const float d = sdf(p);
            // A pixel's corners are at most 0.71 from its centre, so at a distance of 1 or more
            // the pixel is wholly outside or inside and needs no gradient.
            if (d >= 1.0f) continue;
            if (d <= -1.0f) {
                blend(x, y, color_at(p), 1.0f);
                continue;
            }
            // Near the edge the coverage of the pixel square is the distance over the square's
            // width across the edge, which is exact for straight edges at any slope.
            constexpr float h = 0.25f;
            // Central differences give the edge's direction, and the length is divided out. Where
            // the field is flat, as at a circle's centre, a fixed direction is used.
            const glm::vec2 g{sdf(p + glm::vec2(h, 0)) - sdf(p - glm::vec2(h, 0)),
                              sdf(p + glm::vec2(0, h)) - sdf(p - glm::vec2(0, h))};
            const float len = glm::length(g);
            const glm::vec2 n = len > 1e-6f ? g / len : glm::vec2(1.0f, 0.0f);
            const float across = std::abs(n.x) + std::abs(n.y);
            // For a vertical edge across is 1, and d = 0.25 gives a cover of 0.25; at 45 degrees
            // across is 1.41 and cover reaches 0 at d = 0.71.
            const float cover = std::clamp(0.5f - d / across, 0.0f, 1.0f);
            if (cover > 0.0f) blend(x, y, color_at(p), cover);
        }
}

// A pixel's coverage is its overlap in x times its overlap in y. A rectangle from x = 1.25 to 3
// covers pixel 1 by 0.75 and pixel 2 fully, and does not reach pixel 3.
void Painter::fill_rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) - 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) - 1);
    for (int y = y0; y <= y1; ++y) {
        const float cy =
            std::clamp(std::min(max.y, y + 1.0f) - std::max(min.y, float(y)), 0.0f, 1.0f);
        for (int x = x0; x <= x1; ++x) {
            const float cx =
                std::clamp(std::min(max.x, x + 1.0f) - std::max(min.x, float(x)), 0.0f, 1.0f);
            blend(x, y, color, cx * cy);
        }
    }
}

namespace {
// Folds the point into one quadrant and measures from the box shrunk by r, then takes r off, which
// rounds the corners. The min term serves the inside: with half (10, 5) and r 2, the centre has q
// = (-8, -3) and a distance of -5.
float rounded_box_sdf(glm::vec2 p, glm::vec2 center, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - center) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
}  // namespace

void Painter::rounded_rect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color) {
    const glm::vec2 center = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // Half the shorter side is the largest radius that fits: a 40 by 20 rectangle asked for 50
    // gets 10 and ends in half circles.
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    fill_sdf(min, max, color, [&](glm::vec2 p) { return rounded_box_sdf(p, center, half, r); });
}

void Painter::rounded_rect_gradient(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 top,
                                    glm::vec4 bottom) {
    const glm::vec2 center = (min + max) * 0.5f, half = (max - min) * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    const float height = std::max(max.y - min.y, 1e-3f);
    fill_sdf_shaded(
        min, max, [&](glm::vec2 p) { return rounded_box_sdf(p, center, half, r); },
        [&](glm::vec2 p) {
            return glm::mix(top, bottom, std::clamp((p.y - min.y) / height, 0.0f, 1.0f));
        });
}

void Painter::rounded_rect_outline(glm::vec2 min, glm::vec2 max, float radius, float thickness,
                                   glm::vec4 color) {
    const glm::vec2 center = (min + max) * 0.5f, half = (max - min) * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    fill_sdf(min, max, color, [&](glm::vec2 p) {
        const float d = rounded_box_sdf(p, center, half, r);
        // Keeps only the part of the shape no deeper than thickness, so the band grows inwards
        // from the outer edge. For a thickness of 3, d = -1 stays -1 and is painted, while d = -5
        // becomes 2 and is not.
        return std::max(d, -d - thickness);
    });
}

void Painter::circle(glm::vec2 center, float radius, glm::vec4 color) {
    fill_sdf(center - radius, center + radius, color,
             [&](glm::vec2 p) { return glm::length(p - center) - radius; });
}

void Painter::ring(glm::vec2 center, float inner, float outer, glm::vec4 color) {
    // The band is held as a middle radius and half a width: for 10 to 14, a point at radius 13 has
    // |13 - 12| - 2 = -1.
    const float mid = (inner + outer) * 0.5f, half = std::abs(outer - inner) * 0.5f;
    fill_sdf(center - outer, center + outer, color,
             [&](glm::vec2 p) { return std::abs(glm::length(p - center) - mid) - half; });
}

void Painter::ring_sector(glm::vec2 center, float inner, float outer, float from_deg, float to_deg,
                          glm::vec4 color) {
    float span = to_deg - from_deg;
    // Brings the span above 0 and up to 360: 350 to 10 is -340 and becomes 20. Equal angles become
    // 360, a full ring, because the small addend lifts ceil to 1.
    if (span <= 0.0f) span += 360.0f * std::ceil(-span / 360.0f + 1e-6f);
    if (span >= 360.0f) return ring(center, inner, outer, color);
    const float mid = (inner + outer) * 0.5f, half = std::abs(outer - inner) * 0.5f;
    // A wedge of at most half a turn is where both edge half-planes agree; a wider one is
    // the outside of the narrower wedge that is left.
    const bool wide = span > 180.0f;
    // For 0 to 270 the wedge left over runs from 270 to 360; negating its distance selects the
    // other three quarters.
    const glm::vec2 u0 = dial(wide ? from_deg + span : from_deg);
    const glm::vec2 u1 = dial(wide ? from_deg + 360.0f : from_deg + span);
    fill_sdf(center - outer, center + outer, color, [&](glm::vec2 p) {
        const glm::vec2 v = p - center;
        const float d_ring = std::abs(glm::length(v) - mid) - half;
        // Each cross product is the distance to one edge's line, negative clockwise of u0 and
        // anticlockwise of u1; max keeps the points that satisfy both.
        float d_wedge = std::max(-cross2(u0, v), cross2(u1, v));
        if (wide) d_wedge = -d_wedge;
        return std::max(d_ring, d_wedge);
    });
}

void Painter::line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color) {
    const float r = thickness * 0.5f;
    const glm::vec2 ab = b - a;
    const float len2 = std::max(glm::dot(ab, ab), 1e-12f);
    fill_sdf(glm::min(a, b) - r, glm::max(a, b) + r, color, [&](glm::vec2 p) {
        // Clamping t to the segment gives round ends that reach half the thickness past a and b.
        // When a equals b, t is 0 and the result is a dot.
        const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        return glm::length(p - (a + ab * t)) - r;
    });
}

// Even-odd scanline fill: the sorted crossings of each sub-scanline are taken in pairs, with the
// inside between them. The points may run in either direction, the last joins the first, and an
// outline that overlaps itself can leave holes.
void Painter::polygon(std::span<const glm::vec2> pts, glm::vec4 color) {
    if (pts.size() < 3) return;
    glm::vec2 lo = pts[0], hi = pts[0];
    for (auto p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(hi.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(hi.y)));
    if (x1 < x0 || y1 < y0) return;
    // Coverage from a few sub-scanlines per row, each with exact horizontal span ends.
    constexpr int kSub = 5;
    std::vector<float> cover(static_cast<size_t>(x1 - x0 + 2));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        for (int s = 0; s < kSub; ++s) {
            const float sy = y + (s + 0.5f) / kSub;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                const glm::vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
                // The half-open tests count a vertex once where the outline passes through it, and
                // skip horizontal edges, whose q.y - p.y would be a zero divisor.
                if ((p.y <= sy && sy < q.y) || (q.y <= sy && sy < p.y))
                    xs.push_back(p.x + (sy - p.y) * (q.x - p.x) / (q.y - p.y));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                // Crossings are clamped, not dropped, because losing one off the canvas would
                // shift the pairing of the rest.
                const float a = std::clamp(xs[i], float(x0), float(x1 + 1));
                const float b = std::clamp(xs[i + 1], float(x0), float(x1 + 1));
                for (int x = static_cast<int>(std::floor(a)); x < b && x <= x1; ++x) {
                    // A stretch from 2.25 to 4 adds 0.75 / 5 = 0.15 to pixel 2 and 0.2 to pixel 3.
                    const float w = std::min(b, x + 1.0f) - std::max(a, float(x));
                    if (w > 0) cover[x - x0] += w / kSub;
                }
            }
        }
        for (int x = x0; x <= x1; ++x)
            if (cover[x - x0] > 0) blend(x, y, color, std::min(cover[x - x0], 1.0f));
    }
}

// t is the pixel centre's projection on the line between the two points, held to 0..1, so c0 and
// c1 extend beyond the ends. Partly touched pixels are painted at full coverage, unlike in
// fill_rect. If the points coincide, t is 0 and all is c0.
void Painter::linear_gradient(glm::vec2 min, glm::vec2 max, glm::vec2 from, glm::vec2 to,
                              glm::vec4 c0, glm::vec4 c1) {
    const glm::vec2 d = to - from;
    const float len2 = std::max(glm::dot(d, d), 1e-12f);
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) - 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float t =
                std::clamp(glm::dot(glm::vec2(x + 0.5f, y + 0.5f) - from, d) / len2, 0.0f, 1.0f);
            blend(x, y, glm::mix(c0, c1, t), 1.0f);
        }
}

void Painter::vertical_gradient(glm::vec2 min, glm::vec2 max, glm::vec4 top, glm::vec4 bottom) {
    linear_gradient(min, max, {min.x, min.y}, {min.x, max.y}, top, bottom);
}

void Painter::radial_gradient(glm::vec2 center, float radius, glm::vec4 inner, glm::vec4 outer) {
    const float r = std::max(radius, 1e-3f);
    const int x0 = std::max(0, static_cast<int>(std::floor(center.x - r)));
    const int y0 = std::max(0, static_cast<int>(std::floor(center.y - r)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(center.x + r)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(center.y + r)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - center);
            // The rim fades over one pixel centred on the radius: a pixel centre exactly at r gets
            // a cover of 0.5.
            const float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cover > 0) blend(x, y, glm::mix(inner, outer, std::min(d / r, 1.0f)), cover);
        }
}

// Scales the brightness of the pixels already there and leaves alpha alone, so the colour to be
// textured must be painted first. The same seed, rectangle and settings repeat the same pattern.
void Painter::noise(glm::vec2 min, glm::vec2 max, NoiseKind kind, float strength, float scale,
                    uint32_t seed) {
    const float s = std::max(scale, 0.5f);
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) - 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) - 1);
    // Every pattern repeats exactly across the rectangle, so a texture painted edge to edge
    // wraps round a lathe or tiles a floor without a seam.
    const glm::vec2 extent = glm::max(max - min, glm::vec2(1.0f));
    const Lattice blotch({s * 6, s * 6}, extent), fibre({s * 0.35f, s * 0.9f}, extent);
    const Lattice warp({s * 12, s * 3}, extent), streak({s * 4, s * 0.25f}, extent);
    // A whole number of rings makes the sine meet itself at the bottom edge: a height of 256 with
    // s = 8 gives 8.66, rounded to 9.
    const float ring_cycles =
        std::max(1.0f, std::round(extent.y * 1.7f / (glm::two_pi<float>() * s)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p = glm::vec2(x, y) - min;
            const int gx = static_cast<int>(std::fmod(p.x, extent.x)),
                      gy = static_cast<int>(std::fmod(p.y, extent.y));
            float n = 0.5f;  // 0..1, 0.5 leaves the pixel as it is
            switch (kind) {
                case NoiseKind::Felt:
                    n = 0.45f * blotch.fbm3(p, seed) + 0.35f * fibre.noise(p, seed + 7) +
                        0.2f * hash01(gx, gy, seed + 13);
                    break;
                case NoiseKind::WoodGrain: {
                    const float w = warp.fbm3(p, seed);
                    // The warp bends the rings by up to 6 * 1.7 / 2 pi, about 1.6 cycles; it wraps
                    // too, so the edges still meet.
                    const float phase =
                        p.y / extent.y * ring_cycles + w * 6.0f * 1.7f / glm::two_pi<float>();
                    const float rings = 0.5f + 0.5f * std::sin(phase * glm::two_pi<float>());
                    n = 0.6f * rings * rings + 0.3f * streak.noise(p, seed + 5) +
                        0.1f * hash01(gx, gy, seed + 3);
                    break;
                }
                case NoiseKind::Grain:
                    n = hash01(gx, gy, seed);
                    break;
            }
            uint8_t* px = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            // With a strength of 0.2, n = 0 scales by 0.8 and n = 1 by 1.2; to_byte clamps any
            // excess.
            const float f = 1.0f + strength * (n * 2.0f - 1.0f);
            for (int k = 0; k < 3; ++k) px[k] = to_byte(px[k] / 255.0f * f);
        }
}

// Returns the layout's unturned size whether or not the text is turned. Upright glyphs are blended
// one by one; turned text goes through a buffer so that the whole string is resampled as one
// picture.
glm::vec2 Painter::text(std::string_view utf8, glm::vec2 anchor, const TextStyle& style,
                        float rotation_degrees) {
    const TextLayout layout = layout_text(utf8, style);
    if (layout.glyphs.empty()) return layout.size;
    const glm::vec2 origin = glm::round(anchor);
    const float turn = std::fmod(std::fmod(rotation_degrees, 360.0f) + 360.0f, 360.0f);
    if (turn < 1e-4f || turn > 360.0f - 1e-4f) {
        for (const auto& g : layout.glyphs) {
            const GlyphBitmap& b = *g.bitmap;
            const int gx = static_cast<int>(origin.x + g.position.x);
            const int gy = static_cast<int>(origin.y + g.position.y);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const uint8_t c = b.coverage[static_cast<size_t>(y) * b.width + x];
                    if (c) blend(gx + x, gy + y, style.color, c / 255.0f);
                }
        }
        return layout.size;
    }
    // Turned text: paint the coverage upright into a buffer, then sample it turned.
    glm::ivec2 lo{INT32_MAX}, hi{INT32_MIN};
    for (const auto& g : layout.glyphs) {
        lo = glm::min(lo, glm::ivec2(g.position));
        hi = glm::max(hi, glm::ivec2(g.position) + glm::ivec2(g.bitmap->width, g.bitmap->height));
    }
    const glm::ivec2 size = hi - lo;
    std::vector<float> buf(static_cast<size_t>(size.x) * size.y, 0.0f);
    for (const auto& g : layout.glyphs) {
        const GlyphBitmap& b = *g.bitmap;
        const glm::ivec2 at = glm::ivec2(g.position) - lo;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                float& d = buf[static_cast<size_t>(at.y + y) * size.x + at.x + x];
                // Overlapping glyphs add up to at most full coverage, and the canvas is then
                // blended once per pixel, so overlaps don't thicken translucent text.
                d = std::min(1.0f, d + b.coverage[static_cast<size_t>(y) * b.width + x] / 255.0f);
            }
    }
    auto sample = [&](int x, int y) {
        return (x < 0 || y < 0 || x >= size.x || y >= size.y)
                   ? 0.0f
                   : buf[static_cast<size_t>(y) * size.x + x];
    };
    const float r = glm::radians(turn), c = std::cos(r), s = std::sin(r);
    // Clockwise on a y-down canvas: screen = anchor + R * local.
    auto to_screen = [&](glm::vec2 l) {
        return origin + glm::vec2(c * l.x - s * l.y, s * l.x + c * l.y);
    };
    glm::vec2 smin{1e9f}, smax{-1e9f};
    for (glm::vec2 corner :
         {glm::vec2(lo), glm::vec2(hi.x, lo.y), glm::vec2(hi), glm::vec2(lo.x, hi.y)}) {
        smin = glm::min(smin, to_screen(corner));
        smax = glm::max(smax, to_screen(corner));
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(smin.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(smin.y)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(smax.x)) + 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(smax.y)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - origin;
            // Maps canvas pixels back into the text with the inverse rotation, the transpose of
            // the one in to_screen, so the turned picture has no gaps.
            const glm::vec2 l{c * d.x + s * d.y, -s * d.x + c * d.y};
            const glm::vec2 b = l - glm::vec2(lo) - 0.5f;
            const int bx = static_cast<int>(std::floor(b.x)),
                      by = static_cast<int>(std::floor(b.y));
            const float fx = b.x - bx, fy = b.y - by;
            const float v = glm::mix(glm::mix(sample(bx, by), sample(bx + 1, by), fx),
                                     glm::mix(sample(bx, by + 1), sample(bx + 1, by + 1), fx), fy);
            if (v > 0.0f) blend(x, y, style.color, v);
        }
    return layout.size;
}

void Painter::image(const Texture& src, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    image(src, min, max, tint, {0, 0}, {width_, height_});
}

// only_min and only_max (exclusive) limit which pixels are written, not how the picture is placed,
// so an image painted in separate areas matches one painted whole. A flipped or empty rectangle
// draws nothing.
void Painter::image(const Texture& src, glm::vec2 min, glm::vec2 max, glm::vec4 tint,
                    glm::ivec2 only_min, glm::ivec2 only_max) {
    const glm::vec2 size = max - min;
    if (size.x <= 0 || size.y <= 0) return;
    src.ensure_pixels();
    const int x0 = std::max({0, only_min.x, static_cast<int>(std::floor(min.x))});
    const int y0 = std::max({0, only_min.y, static_cast<int>(std::floor(min.y))});
    const int x1 = std::min({width_ - 1, only_max.x - 1, static_cast<int>(std::ceil(max.x)) - 1});
    const int y1 = std::min({height_ - 1, only_max.y - 1, static_cast<int>(std::ceil(max.y)) - 1});
    auto texel = [&](int x, int y) {
        // Clamping repeats the border texels whatever the texture's wrap, so the opposite edge
        // doesn't bleed in.
        const glm::u8vec4 p =
            src.pixel(std::clamp(x, 0, src.width() - 1), std::clamp(y, 0, src.height() - 1));
        return glm::vec4(p) / 255.0f;
    };
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 uv = (glm::vec2(x + 0.5f, y + 0.5f) - min) / size;
            // Texel centres lie at half units: 2 texels over 4 pixels put the first pixel at 0.25
            // - 0.5 = -0.25, between texel -1, clamped to 0, and texel 0.
            const glm::vec2 t = uv * glm::vec2(src.width(), src.height()) - 0.5f;
            const int tx = static_cast<int>(std::floor(t.x)),
                      ty = static_cast<int>(std::floor(t.y));
            const float fx = t.x - tx, fy = t.y - ty;
            const glm::vec4 c =
                glm::mix(glm::mix(texel(tx, ty), texel(tx + 1, ty), fx),
                         glm::mix(texel(tx, ty + 1), texel(tx + 1, ty + 1), fx), fy);
            const float cx =
                std::clamp(std::min(max.x, x + 1.0f) - std::max(min.x, float(x)), 0.0f, 1.0f);
            const float cy =
                std::clamp(std::min(max.y, y + 1.0f) - std::max(min.y, float(y)), 0.0f, 1.0f);
            blend(x, y, c * tint, cx * cy);
        }
}

glm::vec4 Painter::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Texture> Painter::to_texture(TextureFilter filter, TextureWrap wrap) const {
    auto t = std::make_shared<Texture>(width_, height_);
    t->pixels = pixels_;
    t->filter = filter;
    t->wrap = wrap;
    return t;
}

// Packs the size, background and paint into a function for Texture to run. Whatever paint captures
// by reference must still exist when that happens, and canvases_made counts the canvas only then.
std::shared_ptr<Texture> paint_later(int width, int height, glm::vec4 background,
                                     std::function<void(Painter&)> paint, TextureFilter filter,
                                     TextureWrap wrap) {
    return Texture::deferred(
        width, height,
        [width, height, background, paint = std::move(paint)] {
            Painter p(width, height, background);
            paint(p);
            return std::move(p).take_pixels();
        },
        filter, wrap);
}

// Replaces the pixels of an existing texture, whose filter and wrap stay as they were. A texture
// of another size is left untouched and gives false.
bool Painter::copy_to(Texture& texture) const {
    if (texture.width() != width_ || texture.height() != height_) return false;
    texture.pixels = pixels_;
    texture.mark_changed();
    return true;
}

}  // namespace plat
