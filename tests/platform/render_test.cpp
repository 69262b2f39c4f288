/*
 * Checks the drawing side of the platform library: camera rays and projection, generated solids,
 * the 2D painter, deferred textures, UTF-8 decoding, overlay recording, particles and PNG output.
 * Expected values come from geometry worked out by hand or from a second picture drawn another
 * way, so no reference images are stored. Two fixtures build a new World for each test and set up
 * one object in it. The particle fixture must advance the world before it updates the particles,
 * so its tests step time through one helper.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>
#include <string>

#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/overlay.h"
#include "platform/render/painter.h"
#include "platform/render/particle_system.h"
#include "platform/render/png.h"
#include "platform/render/quality.h"
#include "platform/render/text.h"
#include "platform/scene/scene.h"

namespace {

constexpr glm::ivec2 kScreen{1280, 720};

struct CameraRig : ::testing::Test {
    plat::World world;
    plat::Object& cam_obj = world.scene().create("cam");
    plat::Camera& cam = cam_obj.add<plat::Camera>();
    void SetUp() override {
        // The position goes in first because the aim is the direction from it to the target;
        // moving the object afterwards would leave the camera pointing elsewhere.
        cam_obj.set_position({3.0f, 4.0f, 5.0f});
        plat::aim_at(cam_obj, {0.0f, 0.5f, -1.0f});
    }
};

TEST_F(CameraRig, RayThroughTheScreenCentreRunsAlongTheViewDirection) {
    const plat::Ray ray = cam.screen_point_to_ray(glm::vec2(kScreen) * 0.5f, kScreen);
    const glm::vec3 to_target = glm::normalize(glm::vec3(0.0f, 0.5f, -1.0f) - cam.position());
    EXPECT_NEAR(glm::dot(ray.direction, to_target), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(cam.view_direction(), to_target), 1.0f, 1e-5f);
    // It starts on the near plane, in front of the camera.
    EXPECT_NEAR(glm::dot(ray.origin - cam.position(), to_target), cam.near_plane, 1e-4f);
    // Up on the screen is up in the world: a pixel above the centre aims higher.
    const plat::Ray above = cam.screen_point_to_ray({640.0f, 100.0f}, kScreen);
    // Screen y grows downwards, so row 100 lies above the centre row 360.
    EXPECT_GT(above.direction.y, ray.direction.y);
}

TEST_F(CameraRig, WorldToScreenAndBackLandOnTheSamePoint) {
    for (glm::vec2 pixel :
         {glm::vec2(0, 0), glm::vec2(1280, 720), glm::vec2(100, 650), glm::vec2(977.5f, 12.25f)}) {
        const plat::Ray ray = cam.screen_point_to_ray(pixel, kScreen);
        // The distance 7 is arbitrary: points along one ray share a pixel, so projecting has to
        // give back the pixel the ray was made from.
        const glm::vec3 point = ray.at(7.0f);
        const glm::vec3 back = cam.world_to_screen(point, kScreen);
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        EXPECT_GT(back.z, 0.0f);
    }
    // A point behind the camera says so.
    EXPECT_LT(cam.world_to_screen(cam.position() - cam.view_direction(), kScreen).z, 0.0f);
}

TEST_F(CameraRig, MainCameraIsTheFirstLiveOneMarkedMain) {
    plat::Object& other = world.scene().create("other");
    // A new camera is marked main by default, which is why the lookup falls back to this one once
    // the first object is hidden.
    other.add<plat::Camera>();
    EXPECT_EQ(plat::Camera::main_camera(world), &cam);
    cam_obj.set_active(false);
    EXPECT_EQ(plat::Camera::main_camera(world), other.get<plat::Camera>());
    // With the first camera hidden and this one unmarked, no candidate is left and the lookup
    // gives null.
    other.get<plat::Camera>()->main = false;
    EXPECT_EQ(plat::Camera::main_camera(world), nullptr);
}

// Welds equal positions, then checks every edge is used once in each direction (closed and
// consistently wound), the enclosed volume is positive (faces point out), and the normals are
// unit length on the same side as their faces.
void ExpectClosedOutwardMesh(const plat::Mesh& m, float expected_volume) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // case.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    std::map<std::tuple<long, long, long>, uint32_t> weld;
    std::vector<uint32_t> id(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // A mesh may repeat a position where normals or texture coordinates differ, so corners are
        // matched on a grid of 0.0001: 0.50001 and 0.49999 both round to 5000.
        const glm::vec3 q = glm::round(m.positions[i] * 1e4f);
        id[i] = weld.try_emplace({long(q.x), long(q.y), long(q.z)}, uint32_t(weld.size()))
                    .first->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    double volume = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
        const uint32_t a = id[i0], b = id[i1], c = id[i2];
        // Checked before the face normal is computed, since normalising the zero cross product of
        // a collapsed triangle would give NaN.
        ASSERT_TRUE(a != b && b != c && a != c) << "degenerate triangle " << t / 3;
        // Edges are counted with their direction: neighbours with the same winding run along their
        // shared edge in opposite ways, so a flipped triangle makes one direction count 2.
        ++edges[{a, b}];
        ++edges[{b, c}];
        ++edges[{c, a}];
        const glm::vec3 p0 = m.positions[i0], p1 = m.positions[i1], p2 = m.positions[i2];
        // Signed volume of the tetrahedron from the origin to this triangle. Over a closed surface
        // the parts outside the solid cancel, wherever the origin lies, and inward winding makes
        // the sum negative. The corners (1,0,0), (0,1,0), (0,0,1) add 1/6.
        volume += glm::dot(p0, glm::cross(p1, p2)) / 6.0;
        const glm::vec3 face = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        for (uint32_t i : {i0, i1, i2})
            EXPECT_GT(glm::dot(m.normals[i], face), 0.0f) << "triangle " << t / 3;
    }
    for (const auto& [e, count] : edges) {
        EXPECT_EQ(count, 1) << "edge used twice the same way";
        EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "open edge";
    }
    for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    EXPECT_NEAR(volume, expected_volume, expected_volume * 0.03);
}

TEST(MeshBuilders, SolidsAreClosedWoundOutwardsWithUnitNormals) {
    const float pi = glm::pi<float>();
    // A bowl: a base, an outer wall, a rim, and the inside back down to the axis.
    const std::vector<glm::vec2> bowl = {{0, 0},       {0.6f, 0},     {1.0f, 0.5f}, {1.0f, 0.6f},
                                         {0.9f, 0.6f}, {0.5f, 0.15f}, {0, 0.15f}};
    // Each profile segment sweeps a conical frustum: up the outside adds, down the inside takes
    // away.
    double bowl_volume = 0;
    for (size_t i = 0; i + 1 < bowl.size(); ++i) {
        const glm::vec2 a = bowl[i], b = bowl[i + 1];
        // The height difference carries the sign, and flat segments add nothing. Before the factor
        // pi/3 the sloped wall gives 0.5 * 1.96 = 0.98, the upright one 0.3 and the inside -0.45 *
        // 1.51 = -0.68, for a volume of about 0.63.
        bowl_volume += pi * (b.y - a.y) * (a.x * a.x + a.x * b.x + b.x * b.x) / 3.0;
    }
    const struct {
        const char* name;
        std::function<std::shared_ptr<plat::Mesh>()> build;
        float volume;
    } cases[] = {
        {"box",
         [] {
             return plat::make_box({1, 2, 3});
         },
         6.0f},
        {"cylinder", [] { return plat::make_cylinder(0.5f, 2.0f, {.segments = 64}); },
         pi * 0.25f * 2},
        {"sphere", [] { return plat::make_sphere(1.0f, 64, 32); }, 4.0f / 3 * pi},
        {"torus", [] { return plat::make_torus(2.0f, 0.5f, 64, 32); }, 2 * pi * pi * 2 * 0.25f},
        {"bowl", [&] { return plat::make_lathe(bowl, {.segments = 96}); }, float(bowl_volume)},
        {"merged",
         [] {
             // A unit cube plus a cube stretched to twice its height gives 1 + 2 = 3. The scale of
             // -1 in x flips the winding, so the merge has to reverse those triangles or the
             // signed volume would be 1 - 2.
             const plat::MeshPart parts[] = {
                 {plat::make_box({1, 1, 1}), glm::mat4(1.0f)},
                 // A mirrored part must still face outwards.
                 {plat::make_box({1, 1, 1}),
                  glm::scale(glm::translate(glm::mat4(1), {3, 0, 0}), {-1, 2, 1})},
             };
             return plat::merge_meshes(parts);
         },
         3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.build();
        ExpectClosedOutwardMesh(*mesh, c.volume);
        EXPECT_GT(mesh->version(), 0u);
    }
    // The lathe's bounds hold the profile turned all the way round.
    auto lathe = plat::make_lathe(bowl);
    // The profile's x runs from 0 to 1, so a minimum of -1 can come only from the turned surface.
    EXPECT_NEAR(lathe->bounds().min.x, -1.0f, 1e-3f);
    EXPECT_NEAR(lathe->bounds().max.y, 0.6f, 1e-5f);
}

// Total alpha of the canvas, in pixels fully covered.
float CoveredArea(const plat::Painter& p) {
    double sum = 0;
    for (size_t i = 3; i < p.pixels().size(); i += 4) sum += p.pixels()[i] / 255.0;
    return float(sum);
}

TEST(Painter, ShapesCoverTheirAreaWithSoftEdges) {
    const float pi = glm::pi<float>();
    const glm::vec4 white{1.0f};
    const struct {
        const char* name;
        std::function<void(plat::Painter&)> draw;
        float area;
    } cases[] = {
        {"rect",
         [&](plat::Painter& p) {
             p.fill_rect({10.5f, 20.25f}, {70.5f, 60.25f}, white);
         },
         2400},
        {"disc",
         [&](plat::Painter& p) {
             p.circle({100, 100}, 40, white);
         },
         pi * 1600},
        {"ring",
         [&](plat::Painter& p) {
             p.ring({100, 100}, 30, 50, white);
         },
         pi * (2500 - 900)},
        {"quarter ring",
         [&](plat::Painter& p) {
             p.ring_sector({100, 100}, 30, 50, 80, 170, white);
         },
         pi * (2500 - 900) / 4},
        {"three quarter ring",
         [&](plat::Painter& p) {
             // The end angle is below the start, so the sector runs on through 360: from 90 up to
             // 360 is 270 degrees.
             p.ring_sector({100, 100}, 30, 50, 90, 0, white);
         },
         pi * (2500 - 900) * 3 / 4},
        {"rounded rect",
         [&](plat::Painter& p) {
             // The corners are four 10 by 10 squares in which a full circle of radius 10 stays
             // filled, so 400 - 314 = 86 pixels are lost from 6000.
             p.rounded_rect({20, 20}, {120, 80}, 10, white);
         },
         100 * 60 - (4 - pi) * 100},
        {"line",
         [&](plat::Painter& p) {
             // The length is 100 times the root of 2, the width is 6, and the two round ends make
             // one circle of radius 3.
             p.line({20, 20}, {120, 120}, 6, white);
         },
         std::sqrt(2.0f) * 100 * 6 + pi * 9},
        {"triangle",
         [&](plat::Painter& p) {
             // Half the cross product of the edges (140, 20) and (30, 160) from the first corner:
             // (22400 - 600) / 2 = 10900.
             const glm::vec2 tri[] = {{10, 10}, {150, 30}, {40, 170}};
             p.polygon(tri, white);
         },
         0.5f * std::abs(140.0f * 160 - 20.0f * 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Painter p(200, 200);
        c.draw(p);
        EXPECT_NEAR(CoveredArea(p), c.area, c.area * 0.01f + 2.0f);
    }
    // Edges are antialiased: a disc has partly covered pixels along its rim.
    plat::Painter p(200, 200);
    // The rim lies at x = 140.3, so about 0.3 of pixel 140 is covered.
    p.circle({100, 100}, 40.3f, white);
    const float rim = p.pixel(140, 100).a;
    EXPECT_GT(rim, 0.05f);
    EXPECT_LT(rim, 0.95f);
}

TEST(Painter, NoiseWrapsAcrossItsRectangleWithoutASeam) {
    for (auto kind : {plat::NoiseKind::Felt, plat::NoiseKind::WoodGrain}) {
        plat::Painter p(300, 200, {0.5f, 0.4f, 0.3f, 1.0f});
        p.noise({0, 0}, {300, 200}, kind, 0.4f, 7.0f, 3);
        // Across the wrap (last column to first) the pattern changes no more than between
        // neighbours inside it.
        auto step = [&](int xa, int xb, int ya, int yb) {
            // A negative index means that coordinate runs with i. step(299, 0, -1, -1) compares
            // two columns over the 200 rows; step(-1, -1, 199, 0) compares two rows over the first
            // 200 of the 300 columns.
            double d = 0;
            for (int i = 0; i < 200; ++i) {
                const int y0 = ya < 0 ? i : ya, y1 = yb < 0 ? i : yb;
                const int x0 = xa < 0 ? i : xa, x1 = xb < 0 ? i : xb;
                d += std::abs(p.pixel(x0, y0).r - p.pixel(x1, y1).r);
            }
            return d / 200;
        };
        double inside = 0;
        for (int x = 10; x < 290; x += 40) inside += step(x, x + 1, -1, -1) / 7;
        EXPECT_LT(step(299, 0, -1, -1), inside * 1.6);
        // The rows are held against the same average taken between columns, with a further 0.01
        // allowed because the pattern need not vary equally along both axes.
        EXPECT_LT(step(-1, -1, 199, 0), inside * 1.6 + 0.01);
    }
}

TEST(Painter, TextDrawsCentredOnItsAnchorAndTurnsByQuarters) {
    // Finds the box around pixels with more than 0.2 alpha and returns how many there are. The
    // upper corner is the far side of the last pixel, so hi - lo is a size. With no ink the box
    // stays inverted, so callers check the count first.
    auto ink_box = [](const plat::Painter& p, glm::vec2& lo, glm::vec2& hi) {
        lo = glm::vec2(1e9f);
        hi = glm::vec2(-1e9f);
        int inked = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.pixel(x, y).a > 0.2f) {
                    ++inked;
                    lo = glm::min(lo, glm::vec2(x, y));
                    hi = glm::max(hi, glm::vec2(x + 1, y + 1));
                }
        return inked;
    };
    plat::TextStyle style;
    style.size = 40;
    style.weight = plat::FontWeight::Bold;
    glm::vec2 lo, hi;

    plat::Painter upright(300, 300);
    const glm::vec2 size = upright.text("36", {150, 150}, style);
    ASSERT_GT(ink_box(upright, lo, hi), 100);
    EXPECT_NEAR((lo.x + hi.x) / 2, 150.0f, 3.0f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 150.0f, 4.0f);
    EXPECT_GT(size.x, hi.x - lo.x - 1);
    const glm::vec2 upright_ink = hi - lo;

    plat::Painter turned(300, 300);
    turned.text("36", {150, 150}, style, 90.0f);
    ASSERT_GT(ink_box(turned, lo, hi), 100);
    EXPECT_NEAR(hi.x - lo.x, upright_ink.y, 2.0f);
    EXPECT_NEAR(hi.y - lo.y, upright_ink.x, 2.0f);

    // Unreadable bytes still draw (as a replacement glyph) instead of stopping the line.
    EXPECT_GT(plat::measure_text("a\xff"
                                 "b",
                                 style)
                  .x,
              plat::measure_text("ab", style).x);
}

// A deferred texture paints on first need, once however many threads ask, gives the same
// picture as painting at once, and paints again only after its copy was dropped.
TEST(Texture, DeferredPaintsOnFirstNeedOnceAndAgainAfterRelease) {
    auto paint = [](plat::Painter& p) {
        p.circle({16, 16}, 12, {0.9f, 0.2f, 0.1f, 1});
        p.rounded_rect({2, 20}, {30, 30}, 4, {0.1f, 0.3f, 0.9f, 0.6f});
    };
    plat::Painter now(32, 32, glm::vec4(0));
    paint(now);
    std::atomic<int> paints{0};
    // Declared after paint and paints, which the callbacks hold by reference, so this list is
    // destroyed before them.
    std::vector<std::shared_ptr<plat::Texture>> later;
    for (int i = 0; i < 6; ++i)
        later.push_back(plat::paint_later(32, 32, glm::vec4(0), [&](plat::Painter& p) {
            ++paints;
            paint(p);
        }));
    EXPECT_EQ(paints, 0);
    EXPECT_FALSE(later[0]->has_pixels());
    EXPECT_TRUE(later[0]->pixels.empty());
    EXPECT_EQ(later[0]->width(), 32);
    // Twice each, on four threads: every texture is still painted once.
    std::vector<std::shared_ptr<plat::Texture>> twice = later;
    twice.insert(twice.end(), later.begin(), later.end());
    plat::paint_textures(twice, 4);
    EXPECT_EQ(paints, 6);
    for (const auto& t : later) EXPECT_EQ(t->pixels, now.pixels());
    // The list may hold textures made elsewhere in the process, so the check is that these six are
    // absent, not that it is empty.
    for (const auto& t : plat::Texture::unpainted())
        EXPECT_EQ(std::find(later.begin(), later.end(), t), later.end());
    later[0]->release_pixels();
    EXPECT_TRUE(later[0]->pixels.empty());
    EXPECT_EQ(later[0]->pixels.capacity(), 0u) << "the memory itself is given back";
    // Dropped after its upload, it is not painted ahead again: only a real need paints it.
    plat::paint_textures(later, 2);
    EXPECT_EQ(paints, 6);
    for (const auto& t : plat::Texture::unpainted()) EXPECT_NE(t, later[0]);
    // Reading a pixel needs the data and so paints a seventh time. The canvas gives floats from 0
    // to 1, which are scaled by 255 and rounded to match the stored bytes.
    EXPECT_EQ(later[0]->pixel(16, 16), glm::u8vec4(now.pixel(16, 16) * 255.0f + 0.5f));
    EXPECT_EQ(paints, 7);
}

// A picture painted ahead and kept packed comes back pixel for pixel, without painting again;
// one of noise, which packing would not make smaller, stays as it is.
TEST(Texture, PaintedPackedComesBackTheSame) {
    auto flat = [](plat::Painter& p) {
        p.rounded_rect({2, 2}, {60, 30}, 6, {0.2f, 0.5f, 0.8f, 0.9f});
        p.vertical_gradient({0, 0}, {64, 32}, {1, 1, 1, 0.1f}, {0, 0, 0, 0.2f});
    };
    auto noisy = [](plat::Painter& p) {
        p.noise({0, 0}, {64, 32}, plat::NoiseKind::Grain, 0.5f, 1.0f, 3);
    };
    for (bool packs : {true, false}) {
        SCOPED_TRACE(packs ? "flat" : "noise");
        const auto paint = packs ? std::function<void(plat::Painter&)>(flat) : noisy;
        plat::Painter now(64, 32, glm::vec4(0.5f, 0.5f, 0.5f, 1));
        paint(now);
        int paints = 0;
        auto t = plat::paint_later(64, 32, glm::vec4(0.5f, 0.5f, 0.5f, 1), [&](plat::Painter& p) {
            ++paints;
            paint(p);
        });
        plat::PaintPlan plan;
        plan.threads = 2;
        plan.pack = true;
        // The texture is listed twice for two threads, so the count of 1 also covers two workers
        // meeting on the same one.
        plat::paint_textures({t, t}, plan);
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(t->is_packed(), packs);
        EXPECT_EQ(t->has_pixels(), !packs);
        EXPECT_EQ(t->pixels.empty(), packs);
        for (const auto& u : plat::Texture::unpainted()) EXPECT_NE(u, t);
        // Unpacks the flat picture and leaves the noise as it is; the count still at 1 shows that
        // neither was painted again.
        t->ensure_pixels();
        EXPECT_EQ(t->pixels, now.pixels());
        EXPECT_FALSE(t->is_packed());
        EXPECT_EQ(paints, 1);
    }
}

// Drawing a picture only over part of the canvas changes exactly that part.
TEST(Painter, ImageLimitedToARegionMatchesTheWholeDrawThere) {
    plat::Painter src(20, 20, glm::vec4(0));
    // The disc spans 4 to 16, inside the region 3 to 17 used below. Beyond it the layer is
    // transparent and changes nothing, so the whole canvases can be compared and not just the
    // region.
    src.circle({10, 10}, 6, {1, 0.5f, 0.2f, 1});
    const auto layer = src.to_texture(plat::TextureFilter::Linear);
    plat::Painter whole(20, 20, {0, 0, 0.3f, 1}), part(20, 20, {0, 0, 0.3f, 1});
    whole.image(*layer, {0, 0}, {20, 20});
    part.image(*layer, {0, 0}, {20, 20}, glm::vec4(1), {3, 3}, {17, 17});
    EXPECT_EQ(whole.pixels(), part.pixels());
}

TEST(SoftwareRenderer, IsToldByTheRendererName) {
    EXPECT_TRUE(plat::is_software_renderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(plat::is_software_renderer("softpipe"));
    EXPECT_TRUE(plat::is_software_renderer("Mesa X11 SWRAST"));
    EXPECT_FALSE(plat::is_software_renderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(plat::is_software_renderer(""));
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
    // Bytes that form no character are replaced one for one: the overlong pair gives two
    // replacements, the surrogate's three bytes give three. Decoding picks up at the next byte, so
    // the y after a stray 0x80 survives.
    const struct {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"A\xc3\xa9", U"A\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x8e\xb2", U"\U0001F3B2"},
        {"\xc3", U"\uFFFD"},                      // cut short
        {"\xc0\xaf", U"\uFFFD\uFFFD"},            // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"x\x80y", U"x\uFFFDy"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::decode_utf8(c.in), c.out) << c.in;
}

TEST(Overlay, TransformsTurnClockwiseOnScreenAndRecordingKeepsTheClip) {
    // Overlay y grows downwards. The point 10 to the right of the origin turns to 10 below it, and
    // the offset (100, 50) takes it to (100, 60).
    const glm::mat3 t = plat::overlay_transform({100, 50}, 90.0f);
    const glm::vec3 p = t * glm::vec3(10, 0, 1);
    EXPECT_NEAR(p.x, 100.0f, 1e-4f);
    EXPECT_NEAR(p.y, 60.0f, 1e-4f);  // right turns to down

    plat::RecordingOverlay rec({800, 600});
    rec.push_clip({10, 10}, {500, 500});
    // Nested clips intersect: the two rectangles share x from 400 to 500 and y from 10 to 300.
    // Popping brings back the outer clip, which the text then records.
    rec.push_clip({400, 0}, {700, 300});
    rec.draw_rect({0, 0}, {1, 1}, glm::vec4(1));
    rec.pop_clip();
    const glm::vec2 size = rec.draw_text("Spin", {}, glm::vec2(5, 5));
    EXPECT_EQ(rec.quads()[0].clip, glm::vec4(400, 10, 500, 300));
    EXPECT_EQ(rec.texts()[0].clip, glm::vec4(10, 10, 500, 500));
    EXPECT_GT(size.x, 0.0f);
}

struct Particles : ::testing::Test {
    plat::World world;
    plat::Object& obj = world.scene().create("fireworks");
    plat::ParticleSystem* ps = nullptr;
    void SetUp() override {
        // Hidden before the system is added, so the settings below are in place before it first
        // plays.
        obj.set_active(false);
        ps = &obj.add<plat::ParticleSystem>();
        ps->bursts = {{0.0f, 40}, {0.5f, 20}};
        ps->duration = 1.0f;
        ps->looping = false;
        ps->lifetime = {0.3f, 0.3f};
        ps->seed = 5;
    }
    // The world moves to a new frame first, because update_all acts once per world frame and a
    // repeated call does nothing.
    void frame() {
        world.frame(0.1);
        plat::ParticleSystem::update_all(world, 0.1f);
    }
};

TEST_F(Particles, BurstsFireOnShowLiveTheirLifetimeAndHidingClears) {
    world.device().quality_preset = 2;
    obj.set_active(true);
    frame();
    EXPECT_EQ(ps->particles().size(), 40u);
    // A second tick in the same frame does nothing.
    plat::ParticleSystem::update_all(world, 0.1f);
    EXPECT_EQ(ps->particles()[0].age, 0.1f);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(ps->particles().empty());  // 0.4 s: the first burst has died
    // Six frames in total, 0.6 s: the second burst is about 0.1 s old, short of its 0.3 s
    // lifetime.
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_EQ(ps->particles().size(), 20u);  // the burst at 0.5 s
    obj.set_active(false);
    EXPECT_TRUE(ps->particles().empty());
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_FALSE(ps->playing());
}

TEST_F(Particles, TheLowPresetEmitsHalfAndParticlesLeaveUpTheCone) {
    world.device().quality_preset = 0;
    ps->spread_degrees = 10.0f;
    ps->gravity = glm::vec3(0.0f);
    obj.set_active(true);
    frame();
    ASSERT_EQ(ps->particles().size(), 20u);
    // The y of a unit vector is the cosine of its angle from straight up, so this bound means
    // within 10.5 degrees: the cone of 10 plus half a degree of slack.
    for (const auto& p : ps->particles())
        EXPECT_GT(glm::normalize(p.velocity).y, std::cos(glm::radians(10.5f)));

    // A steady stream is halved too, even when each frame emits only a particle or two.
    ps->bursts.clear();
    ps->stop(true);
    ps->lifetime = {100.0f, 100.0f};
    ps->emission_rate = 15.0f;  // 1.5 per frame of 0.1 s
    ps->looping = true;
    ps->play();
    // 20 frames of 1.5 make 30, halved 15. Halving whole particles in each frame would drift away
    // from that, so fractions have to carry over between frames.
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NEAR(static_cast<float>(ps->particles().size()), 15.0f, 1.0f);
}

TEST(Png, WritesAFileOrSaysWhyNot) {
    // The process id keeps two runs of the tests at once (two builds) off one file.
    const std::string path =
        ::testing::TempDir() + "render_test-" + std::to_string(::getpid()) + ".png";
    plat::Painter p(8, 4, {1, 0, 0, 1});
    ASSERT_TRUE(plat::write_png(path, 8, 4, p.pixels()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    std::remove(path.c_str());
    std::string why;
    // The folder does not exist, so the write returns false and puts a reason in the optional last
    // argument.
    EXPECT_FALSE(
        plat::write_png(::testing::TempDir() + "no/such/dir/x.png", 8, 4, p.pixels(), &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
