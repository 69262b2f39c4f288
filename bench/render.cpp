// Render costs: painting the game's art on the CPU, building meshes, laying out text, and (with
// a display) one drawn frame of a small scene.
//
// With `--shot FILE.png [--frames N] [--quality 0|1|2] [--eye X,Y,Z] [--target X,Y,Z]` it
// instead draws the demo scene in a window and saves the last frame, to look at the renderer:
//   xvfb-run -s "-screen 0 1280x720x24" build/bench/bench_render --shot demo.png
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/constants.hpp>
#include <string>

#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window.h"
#include "platform/render/light.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/painter.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"

namespace {

constexpr glm::vec4 kRed{0.78f, 0.08f, 0.10f, 1.0f};
constexpr glm::vec4 kBlack{0.08f, 0.08f, 0.09f, 1.0f};
constexpr glm::vec4 kGold{0.95f, 0.78f, 0.35f, 1.0f};
// A single argument to the vector fills all four components, so the alpha is 1 here too.
constexpr glm::vec4 kWhite{1.0f};

// True for the eighteen red pockets of a roulette wheel. Any other number gives false, 0 included,
// so a caller must treat zero apart; `paint_felt` does, by painting its zero without a coloured
// disc.
bool is_red(int n) {
    static const int reds[] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    for (int r : reds)
        if (r == n) return true;
    return false;
}

// Green felt with a grid of numbered cells, the way the table's layout is painted.
std::shared_ptr<plat::Texture> paint_felt(int w, int h) {
    plat::Painter p(w, h, {0.05f, 0.36f, 0.18f, 1.0f});
    p.noise({0, 0}, {float(w), float(h)}, plat::NoiseKind::Felt, 0.10f, 2.0f, 3);
    // Fourteen columns across: one for the zero, twelve for the numbers and one left empty on the
    // right. At 1792 by 768 a cell is 128 pixels and the grid starts 138 pixels down.
    const float cell = w / 14.0f, top = h * 0.18f;
    plat::TextStyle style;
    style.size = cell * 0.42f;
    style.weight = plat::FontWeight::Bold;
    for (int col = 0; col < 12; ++col)
        for (int row = 0; row < 3; ++row) {
            // Row 0 is the top row and holds the multiples of three, as on a real layout. Column 0
            // gives 3, 2, 1 from top to bottom; column 11 gives 36, 35, 34.
            const int n = col * 3 + (3 - row);
            const glm::vec2 a{cell * (col + 1), top + row * cell}, b = a + glm::vec2(cell);
            p.rounded_rect_outline(a, b, 4, 2.5f, {1, 1, 1, 0.85f});
            p.circle((a + b) * 0.5f, cell * 0.36f, is_red(n) ? kRed : kBlack);
            p.text(std::to_string(n), (a + b) * 0.5f, style,
                   row == 1 ? 0.0f : (row == 0 ? -90.0f : 90.0f));
        }
    // The zero is one box as tall as the three rows, kept inside column 0 by small margins so that
    // its outline does not touch the cells of 1, 2 and 3.
    const glm::vec2 z0{cell * 0.1f, top}, z1{cell * 0.95f, top + 3 * cell};
    p.rounded_rect_outline(z0, z1, 10, 2.5f, {1, 1, 1, 0.85f});
    style.size = cell * 0.5f;
    p.text("0", (z0 + z1) * 0.5f, style, 90.0f);
    // Copied after the size was changed for the zero, so only the weight is still wanted from
    // `style`; size and colour are set again.
    plat::TextStyle big = style;
    big.size = cell * 0.38f;
    big.color = {1.0f, 0.92f, 0.6f, 1.0f};
    p.text("PLACE YOUR BETS", {w * 0.5f, top + 3.6f * cell}, big);
    return p.to_texture();
}

std::shared_ptr<plat::Texture> paint_wood(int w, int h) {
    plat::Painter p(w, h, {0.45f, 0.24f, 0.11f, 1.0f});
    p.noise({0, 0}, {float(w), float(h)}, plat::NoiseKind::WoodGrain, 0.25f, 6.0f, 9);
    auto t = p.to_texture();
    // Repeat lets texture coordinates beyond 0 to 1 tile the grain instead of stopping at the
    // picture's edge.
    t->wrap = plat::TextureWrap::Repeat;
    return t;
}

// A ball texture: stripes of red and black with numbers, like a wheel's number ring unrolled.
std::shared_ptr<plat::Texture> paint_ball(int w, int h) {
    plat::Painter p(w, h, kWhite);
    // Keep the count even: the picture's left and right edges meet on the sphere, and with eight
    // stripes the red of stripe 7 meets the black of stripe 0. Colours follow the stripe's parity
    // and not `is_red`, so the numbers 1, 5 and so on up to 29 are only decoration.
    const int n = 8;
    plat::TextStyle style;
    style.size = h * 0.22f;
    style.weight = plat::FontWeight::Bold;
    for (int i = 0; i < n; ++i) {
        const float x0 = w * float(i) / n, x1 = w * float(i + 1) / n;
        p.fill_rect({x0, h * 0.3f}, {x1, h * 0.7f}, i % 2 ? kRed : kBlack);
        p.text(std::to_string(i * 4 + 1), {(x0 + x1) * 0.5f, h * 0.5f}, style);
    }
    // The two bands use the same pair of colours in swapped order, so they mirror each other about
    // the striped belt.
    p.vertical_gradient({0, 0}, {float(w), h * 0.3f}, kGold, {1.0f, 0.97f, 0.85f, 1.0f});
    p.vertical_gradient({0, h * 0.7f}, {float(w), float(h)}, {1.0f, 0.97f, 0.85f, 1.0f}, kGold);
    return p.to_texture();
}

// A chip: its face on the left half, its striped edge on the right half.
std::shared_ptr<plat::Texture> paint_chip(int size, glm::vec4 color, const char* value) {
    // Twice as wide as high, so that one texture serves the whole chip. The texture coordinates in
    // `Demo` that split it at 0.5 depend on this layout.
    plat::Painter p(size * 2, size, color);
    const glm::vec2 c{size * 0.5f, size * 0.5f};
    // Eight marks, one every 45 degrees and each 22 degrees wide: 10 to 32, 55 to 77, and on to
    // 325 to 347.
    for (int i = 0; i < 8; ++i)
        p.ring_sector(c, size * 0.38f, size * 0.5f, i * 45.0f + 10, i * 45.0f + 32, kWhite);
    p.ring(c, size * 0.3f, size * 0.33f, {1, 1, 1, 0.9f});
    plat::TextStyle style;
    style.size = size * 0.26f;
    style.weight = plat::FontWeight::Bold;
    p.text(value, c, style);
    // Each stripe fills half its pitch. For size 256 the pitch is 16 and the stripe 8 pixels,
    // starting at x = 256, so none runs into the face; the last covers 496 to 504 of 512.
    for (int i = 0; i < 16; ++i)
        p.fill_rect({size + i * size / 16.0f, 0},
                    {size + i * size / 16.0f + size / 32.0f, float(size)}, kWhite);
    return p.to_texture();
}

std::shared_ptr<plat::Texture> paint_button(int w, int h) {
    plat::Painter p(w, h);
    // The dark shape goes down first and reaches the bottom edge, while the green face ends 4
    // pixels higher. The strip left showing below reads as a shadow.
    p.rounded_rect({2, 4}, {w - 2.0f, h - 0.0f}, h * 0.35f, {0, 0, 0, 0.35f});
    p.rounded_rect_gradient({2, 0}, {w - 2.0f, h - 4.0f}, h * 0.35f, {0.30f, 0.68f, 0.30f, 1},
                            {0.12f, 0.42f, 0.15f, 1});
    p.rounded_rect_outline({2, 0}, {w - 2.0f, h - 4.0f}, h * 0.35f, 3, kGold);
    return p.to_texture(plat::TextureFilter::Linear);
}

// The scene shared by `run_shot` and `BM_DrawDemoFrame`. The constructor builds and wakes it; each
// frame then steps `world`, draws it with the renderer and calls `draw_overlay` before presenting.
// `ball` and `bowl` point at objects of the scene inside `world`, so they must not be used once it
// is gone.
struct Demo {
    plat::World world;
    std::shared_ptr<plat::Texture> chip_face;
    std::shared_ptr<plat::Texture> button;
    plat::Object* ball = nullptr;
    plat::Object* bowl = nullptr;

    Demo() {
        // Only a starting value: both users set their own preset after construction.
        world.device().quality_preset = 2;
        plat::Scene& s = world.scene();
        plat::Object& cam = s.create("camera");
        auto& c = cam.add<plat::Camera>();
        c.fov_degrees = 45;
        c.clear_color = {0.06f, 0.05f, 0.08f, 1};
        cam.set_position({0, 3.6f, 6.4f});
        // Aimed after it is placed, because the direction depends on where the camera stands. The
        // key light below follows the same order.
        plat::aim_at(cam, {0, 0.5f, 0});

        plat::Object& key = s.create("key light");
        auto& k = key.add<plat::Light>();
        k.color = {1.0f, 0.95f, 0.85f};
        k.intensity = 1.1f;
        key.set_position({-3, 6, 4});
        plat::aim_at(key, {0, 0, 0});
        plat::Object& fill = s.create("lamp");
        auto& f = fill.add<plat::Light>();
        f.type = plat::LightType::Point;
        f.color = {0.6f, 0.7f, 1.0f};
        f.intensity = 0.8f;
        f.range = 9;
        fill.set_position({3.5f, 2.5f, 1.5f});

        // The picture's shape, 1792 / 768 = 2.33, matches the plane's, 9.0 / 3.86 = 2.33, so the
        // cells stay square and the discs round. Change both together.
        auto felt = plat::Material::make("felt", kWhite, paint_felt(1792, 768));
        felt->specular = 0.03f;
        felt->shininess = 8;
        s.create("table").add<plat::MeshRenderer>(plat::make_plane(9.0f, 3.86f), felt);

        auto wood = plat::Material::make("wood", kWhite, paint_wood(512, 512));
        wood->specular = 0.5f;
        wood->shininess = 48;
        // A wheel-like bowl: a thick rim, a sloped inside and a raised centre.
        const glm::vec2 profile[] = {{0, 0},        {1.2f, 0},      {1.35f, 0.1f}, {1.35f, 0.42f},
                                     {1.22f, 0.5f}, {1.1f, 0.45f},  {0.6f, 0.2f},  {0.35f, 0.22f},
                                     {0.2f, 0.45f}, {0.06f, 0.55f}, {0, 0.55f}};
        bowl = &s.create("bowl");
        // Each profile point is a radius and a height. The outline starts and ends at radius 0, so
        // the turned surface closes on its axis.
        bowl->add<plat::MeshRenderer>(plat::make_lathe(profile, {.segments = 64}), wood);
        bowl->set_position({-2.6f, 0.0f, 0.3f});

        auto wood_box = plat::Material::make("box", {0.9f, 0.8f, 0.7f, 1}, paint_wood(256, 256));
        wood_box->specular = 0.3f;
        plat::Object& box = s.create("box");
        box.add<plat::MeshRenderer>(plat::make_box({0.9f, 0.9f, 0.9f}), wood_box);
        // Half the box's 0.9 edge, which sets its base on the table at height 0.
        box.set_position({2.6f, 0.45f, 0.4f});
        box.rotate({0, 25, 0});

        auto ball_mat = plat::Material::make("ball", kWhite, paint_ball(1024, 512));
        ball_mat->specular = 0.8f;
        ball_mat->shininess = 96;
        ball = &s.create("ball");
        ball->add<plat::MeshRenderer>(plat::make_sphere(0.6f, 48, 24), ball_mat);
        ball->set_position({0, 0.75f, 1.1f});

        auto gold = plat::Material::make("gold", kGold);
        gold->specular = 1.0f;
        gold->shininess = 64;
        plat::Object& ring = s.create("ring");
        ring.add<plat::MeshRenderer>(plat::make_torus(0.5f, 0.08f), gold);
        ring.set_position({2.6f, 1.2f, 0.4f});
        ring.rotate({60, 0, 0});

        // Kept as a member because the overlay's turned badge draws the same texture.
        chip_face = paint_chip(256, {0.15f, 0.3f, 0.85f, 1}, "500");
        auto chip_mat = plat::Material::make("chip", kWhite, chip_face);
        chip_mat->specular = 0.4f;
        plat::CylinderOptions chip_opt;
        chip_opt.segments = 48;
        // Left half of the texture for both caps, right half for the side, matching what
        // `paint_chip` paints.
        chip_opt.top_uv = chip_opt.bottom_uv = {0, 0, 0.5f, 1};
        chip_opt.side_uv = {0.5f, 0, 1, 1};
        // One mesh and one material serve all four chips.
        auto chip_mesh = plat::make_cylinder(0.3f, 0.07f, chip_opt);
        for (int i = 0; i < 4; ++i) {
            plat::Object& chip = s.create("chip");
            chip.add<plat::MeshRenderer>(chip_mesh, chip_mat);
            // Chips are 0.07 thick but stacked 0.072 apart, so neighbouring faces never share a
            // plane and cannot flicker against each other. The first centre, 0.035, rests it on
            // the table; the fourth is at 0.251, shifted 0.06 sideways and turned 69 degrees.
            chip.set_position({-0.9f + 0.02f * i, 0.035f + 0.072f * i, 1.6f});
            chip.rotate({0, i * 23.0f, 0});
        }

        auto glass = plat::Material::make("glass", {0.6f, 0.85f, 1.0f, 0.35f});
        glass->transparent = true;
        glass->specular = 1.0f;
        glass->shininess = 128;
        plat::Object& dome = s.create("dome");
        dome.add<plat::MeshRenderer>(plat::make_sphere(0.45f), glass);
        dome.set_position({1.2f, 0.45f, 1.6f});

        plat::Object& fx = s.create("fireworks");
        fx.set_position({0.4f, 2.6f, -0.4f});
        auto& ps = fx.add<plat::ParticleSystem>();
        // Well above the single burst of 220, so the cap does not cut it short.
        ps.max_particles = 600;
        ps.bursts = {{0.0f, 220}};
        ps.spread_degrees = 180;
        ps.start_speed = {1.5f, 2.6f};
        // The default shot saves its picture after 30 steps of 1/30 s, about 1 s in, before even
        // the shortest-lived particle is due to vanish. A much longer `--frames` may show none.
        ps.lifetime = {1.1f, 1.6f};
        ps.gravity = {0, -1.8f, 0};
        ps.drag = 0.6f;
        ps.start_color = {1.0f, 0.75f, 0.3f, 1};
        ps.end_color = {0.9f, 0.2f, 0.5f, 0};
        ps.start_size = 0.12f;
        ps.end_size = 0.05f;
        // A fixed seed, so that repeated runs show the same spray.
        ps.seed = 11;

        button = paint_button(360, 110);
        // Last, once every object and its settings are in place.
        world.wake();
    }

    // Rotations are set from the time itself, not added up, so the same `t` gives the same pose
    // whatever the frame rate. Angles are in radians: the ball turns once in about 7.9 s, the bowl
    // in about 12.6 s.
    void animate(double t) {
        // The right-hand rotation applies first: the ball is tilted 0.3 radians, then spun about
        // the vertical, so its tilted axis sweeps round.
        ball->set_rotation(glm::angleAxis(float(t) * 0.8f, glm::vec3(0, 1, 0)) *
                           glm::angleAxis(0.3f, glm::vec3(1, 0, 0)));
        bowl->set_rotation(glm::angleAxis(float(t) * 0.5f, glm::vec3(0, 1, 0)));
    }

    // Positions are measured from the overlay's edges, with y growing downwards, so the layout
    // follows the window's size. Later calls lie over earlier ones: bars and buttons come before
    // their labels.
    void draw_overlay(plat::OverlaySink& o) {
        const glm::vec2 size = o.size();
        o.draw_rect({0, 0}, {size.x, 64}, {0, 0, 0, 0.55f});
        plat::TextStyle title;
        title.size = 34;
        title.weight = plat::FontWeight::Bold;
        title.color = kGold;
        title.align = plat::HAlign::Left;
        o.draw_text("Roulette", title, glm::vec2(24, 32));
        plat::TextStyle coins = title;
        coins.align = plat::HAlign::Right;
        coins.color = kWhite;
        coins.weight = plat::FontWeight::Regular;
        coins.size = 28;
        o.draw_text("Coins: 5 000  \xe2\x80\xa2  Bet: 1 500", coins, glm::vec2(size.x - 24, 32));
        // The same 360 by 110 as the painted button, so the picture is not stretched.
        const glm::vec2 b0{size.x * 0.5f - 180, size.y - 140}, b1 = b0 + glm::vec2(360, 110);
        o.draw_rect(b0, b1, kWhite, button);
        plat::TextStyle spin = title;
        spin.align = plat::HAlign::Center;
        spin.color = kWhite;
        spin.size = 44;
        // Raised by 2 because the green face takes only the top 106 of the button's 110 units: its
        // middle is at 53, not 55.
        o.draw_text("SPIN", spin, glm::vec2((b0.x + b1.x) * 0.5f, (b0.y + b1.y) * 0.5f - 2));
        // A turned badge with a chip face, as the prize wheels and the lucky-spin icon turn.
        const glm::vec2 c{120, size.y - 110};
        const float r = 70, a = glm::radians(20.0f);
        // Turns an offset from the badge's centre by `a`. With 20 degrees, the offset (70, -70)
        // becomes about (89.7, -41.8).
        auto corner = [&](float x, float y) {
            return c +
                   glm::vec2(std::cos(a) * x - std::sin(a) * y, std::sin(a) * x + std::cos(a) * y);
        };
        // The corners go round in order from the top left, and the texture rectangle takes only
        // the left half, the chip's face.
        o.draw_quad({corner(-r, -r), corner(r, -r), corner(r, r), corner(-r, r)}, chip_face,
                    {0, 0, 0.5f, 1}, kWhite);
        plat::TextStyle note;
        note.size = 22;
        note.color = {1, 1, 1, 0.8f};
        o.draw_text("turned 20\xc2\xb0", note, plat::overlay_transform(c + glm::vec2(0, 95), 0));
        plat::TextStyle side = note;
        side.size = 20;
        o.draw_text("vertical label", side,
                    plat::overlay_transform({size.x - 30, size.y * 0.5f}, 90));
        // The box is 300 by 30 and the text is placed at its middle, (150, 15) from its corner.
        // Each push needs its pop, or whatever is drawn next is clipped as well.
        o.push_clip({size.x - 330, 90}, {size.x - 30, 120});
        o.draw_text("clipped: this line is cut at the box edge", note,
                    glm::vec2(size.x - 330 + 150, 105));
        o.pop_clip();
    }
};

// Returns the process's exit code: 1 when the window does not open or the picture cannot be saved,
// with the reason on stderr, otherwise 0.
int run_shot(const char* path, int frames, int quality, const char* eye, const char* target) {
    std::string error;
    auto window = plat::Window::open({}, &error);
    if (!window) {
        std::fprintf(stderr, "window: %s\n", error.c_str());
        return 1;
    }
    Demo demo;
    // Replaces the preset from the constructor, so it has to follow `Demo demo`.
    demo.world.device().quality_preset = quality;
    window->describe(demo.world.device());
    // A null `text` stops before `sscanf` and leaves `out` as it was, which is how the target
    // keeps its default when no option is given.
    auto vec = [](const char* text, glm::vec3& out) {
        return text && std::sscanf(text, "%f,%f,%f", &out.x, &out.y, &out.z) == 3;
    };
    glm::vec3 e, t{0, 0.5f, 0};
    // The name must match the one given in the `Demo` constructor; the result is used below
    // without a check.
    plat::Object* cam = demo.world.scene().find("camera");
    if (vec(eye, e)) cam->set_position(e);
    vec(target, t);
    // Aimed again even when only the eye moved, since the old direction belonged to the old
    // position.
    plat::aim_at(*cam, t);
    std::printf("gpu: %s%s\n", window->gpu_name().c_str(), window->es() ? " (ES)" : "");
    for (int i = 0; i < frames; ++i) {
        window->poll(demo.world);
        // A fixed step rather than the clock, so the saved picture depends on the frame count and
        // not on the machine's speed. `animate` reads the time after the step, so the poses belong
        // to the frame being drawn.
        demo.world.frame(1.0 / 30);
        demo.animate(demo.world.time().time());
        window->renderer().draw(demo.world);
        demo.draw_overlay(window->renderer().overlay());
        window->present();
    }
    const plat::RenderStats& st = window->renderer().stats();
    std::printf(
        "draw calls %d, triangles %d, culled %d, particles %d, overlay batches %d, msaa %d\n",
        st.draw_calls, st.triangles, st.culled, st.particles, st.overlay_batches, st.msaa_samples);
    if (!window->save_png(path, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("saved %s\n", path);
    return 0;
}

void BM_PaintFeltWithNumbers(benchmark::State& state) {
    // Each pass creates and frees its own painter and texture, so allocation is part of the
    // figure.
    for (auto _ : state) benchmark::DoNotOptimize(paint_felt(1792, 768));
}
BENCHMARK(BM_PaintFeltWithNumbers)->Unit(benchmark::kMillisecond);

void BM_PaintChip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(paint_chip(256, kRed, "1K"));
}
BENCHMARK(BM_PaintChip)->Unit(benchmark::kMillisecond);

void BM_LatheBowl(benchmark::State& state) {
    const glm::vec2 profile[] = {{0, 0},        {1.2f, 0},    {1.35f, 0.4f},
                                 {1.1f, 0.45f}, {0.3f, 0.2f}, {0, 0.5f}};
    // A simpler outline than the demo's bowl, 6 points against 11, but turned in 96 segments
    // instead of 64.
    for (auto _ : state) benchmark::DoNotOptimize(plat::make_lathe(profile, {.segments = 96}));
}
BENCHMARK(BM_LatheBowl)->Unit(benchmark::kMicrosecond);

void BM_LayoutLabel(benchmark::State& state) {
    plat::TextStyle style;
    style.size = 36;
    // The text is the same on every pass, so the figure is for a repeated label, not for one seen
    // the first time.
    for (auto _ : state) benchmark::DoNotOptimize(plat::layout_text("Total bet: 1 234 500", style));
}
BENCHMARK(BM_LayoutLabel);

// A whole frame of the demo scene in a real window; skipped without a display.
void BM_DrawDemoFrame(benchmark::State& state) {
    // Either variable will do, for X11 or Wayland. A set variable does not prove that the display
    // answers, so a failed open below is reported separately. Even a hidden window needs a
    // display.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    std::string error;
    auto window = plat::Window::open({.hidden = true}, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    Demo demo;
    // The preset comes from the registered argument, 0 or 2; each value runs with a window and
    // scene of its own.
    demo.world.device().quality_preset = static_cast<int>(state.range(0));
    window->describe(demo.world.device());
    // The first frames upload meshes and textures; the figure is for the frames after.
    auto frame = [&] {
        window->poll(demo.world);
        // `animate` is not called here, so the ball and bowl keep their pose, while the world's
        // time still advances.
        demo.world.frame(1.0 / 60);
        window->renderer().draw(demo.world);
        demo.draw_overlay(window->renderer().overlay());
        window->present();
    };
    for (int i = 0; i < 3; ++i) frame();
    for (auto _ : state) {
        frame();
        // Waiting for the GPU makes the figure the frame's real cost.
        int w = 0, h = 0;
        // The figure therefore includes copying the picture back, and is comparable only with
        // figures taken the same way.
        benchmark::DoNotOptimize(window->read_pixels(w, h));
    }
}
BENCHMARK(BM_DrawDemoFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

// `--shot` is looked for before the benchmark library sees the arguments. Without a file name
// after it, it is passed over and the benchmarks run.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            int frames = 30, quality = 2;
            const char *eye = nullptr, *target = nullptr;
            // Scans from the first argument again, so the options may stand before or after
            // `--shot`. If one is repeated, the last wins; one without a value at the end is
            // passed over.
            for (int j = 1; j + 1 < argc; ++j) {
                if (std::strcmp(argv[j], "--frames") == 0) frames = std::atoi(argv[j + 1]);
                if (std::strcmp(argv[j], "--quality") == 0) quality = std::atoi(argv[j + 1]);
                if (std::strcmp(argv[j], "--eye") == 0) eye = argv[j + 1];
                if (std::strcmp(argv[j], "--target") == 0) target = argv[j + 1];
            }
            return run_shot(argv[i + 1], frames, quality, eye, target);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
