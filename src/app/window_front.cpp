// The window front end: the game as a player sees it, at the real pace.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/session.h"
#include "platform/audio/openal/openal_audio.h"
#include "platform/device/data_dir.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/painter.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality.h"
#include "platform/render/render_registry.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/render/window_state.h"
#include "platform/ui/ui_draw.h"
#include "scenes/art.h"
#include "scenes/icon_art.h"
#include "scenes/sounds.h"

namespace app {

namespace {
// After this many frames that looked like the one on screen, the picture stands still...
constexpr int kStillFrames = 3;
// ...and the loop runs at this rate (frames a second) until something changes.
constexpr double kStillFrameRate = 8.0;
// On a software renderer every frame shown costs a copy of the whole window, however little of
// it changed; a frame in which only a small part of the interface moved (a turning icon, a
// countdown), no more than this share of its pixels...
constexpr float kSmallMotionShare = 1.0f / 32.0f;
// ...is followed at this rate (frames a second) there.
constexpr double kSmallMotionRate = 10.0;
// The window's own icon (title bar, task switcher), pixels.
constexpr int kWindowIconSize = 64;
// While the game rests in the background it still looks for a stop signal this often.
constexpr int kRestWakeMs = 250;

// When a frame reached the screen: the steady clock's reading (the system's monotonic clock, so
// a benchmark that started the process can tell how long it took) and the CPU spent by then.
struct Presented {
    bool seen = false;
    double monotonic = 0, cpu = 0;
    void mark() {
        if (seen) return;
        seen = true;
        monotonic =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
              1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
    }
    void write(plat::Log& log, const char* what) const {
        char line[160];
        std::snprintf(line, sizeof line, "window: %s presented at monotonic %.6f s, %.3f CPU s",
                      what, monotonic, cpu);
        log.write(line);
    }
};

// Where painted pictures are kept between runs: $XDG_CACHE_HOME/roulette/pictures, else
// ~/.cache/roulette/pictures; empty (no cache) when neither is set. A relative XDG_CACHE_HOME
// is invalid by the base-directory rules and is ignored.
std::filesystem::path PictureCacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "roulette" / "pictures";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".cache" / "roulette" / "pictures";
    return {};
}

// Worker threads that paint the pictures of the first frame.
int PaintThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 8);
}

// The pictures the next frame of `world` draws: its meshes', its particles' and its
// interface's (what is shown now, not what a screen still closed will show).
std::vector<std::shared_ptr<plat::Texture>> PicturesShown(plat::World& world) {
    std::vector<std::shared_ptr<plat::Texture>> shown;
    if (const plat::RenderRegistry* reg = plat::RenderRegistry::find(world)) {
        for (const plat::MeshRenderer* mr : reg->mesh_renderers())
            if (mr->material && mr->material->texture) shown.push_back(mr->material->texture);
        for (const plat::ParticleSystem* ps : reg->particle_systems())
            if (ps->texture && !ps->particles().empty()) shown.push_back(ps->texture);
    }
    plat::RecordingOverlay overlay(world.screen_size());
    plat::draw_interface(world, overlay);
    for (const plat::RecordingOverlay::Quad& q : overlay.quads())
        if (q.texture && q.color.a > 0.0f) shown.push_back(q.texture);
    return shown;
}
// Saves the frame on screen as a PNG in the player's pictures folder, named after the device
// clock's moment, and says where (in the log and on stdout); a name taken gets a number.
void SaveScreenshot(plat::Window& window, plat::World& world, int32_t clock_seconds) {
    namespace fs = std::filesystem;
    const fs::path folder = plat::pictures_dir();
    if (folder.empty()) {
        world.log().error("screenshot: no pictures folder and no home to save it in");
        return;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Clock seconds are the local calendar read as UTC.
    const std::time_t t = clock_seconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
    fs::path file = folder / (std::string("roulette-") + stamp + ".png");
    for (int n = 2; fs::exists(file, ec) && n < 100; ++n)
        file = folder / (std::string("roulette-") + stamp + "-" + std::to_string(n) + ".png");
    std::string why;
    if (!window.save_png(file.string(), &why)) {
        world.log().error("screenshot: cannot save " + file.string() + ": " + why);
        return;
    }
    world.log().write("screenshot saved to " + file.string());
    std::cout << "roulette: screenshot saved to " << file.string() << std::endl;
}

}  // namespace

int RunWindow(const Options& options) {
#ifdef __GLIBC__
    // The pictures are painted on worker threads into buffers of a megabyte or more that live
    // a moment. With glibc's moving threshold those would come from per-thread heaps that keep
    // the memory after it is freed; a fixed threshold maps each big buffer and unmaps it when
    // freed, and few heaps are made.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
    // Claimed before the window opens, so a second copy says so without flashing a window.
    int status = 0;
    auto folder = ClaimDataFolder(options, status);
    if (!folder) return status;
    // Pictures are painted once and kept: what paints them is this program and its fonts.
    {
        std::vector<std::string> makers = plat::Font::files();
        makers.insert(makers.begin(), "/proc/self/exe");
        plat::use_picture_cache(PictureCacheFolder(), plat::sum_of_files(makers));
    }
    // The sounds take the longest to make and need nothing else: they start first, so the
    // music is ready (or nearly) when the scene wakes and starts it.
    std::jthread sounds([] { scenes::sounds::MakeAll(); });
    // So does the felt, the largest picture of the first frame: it is painted while the
    // window opens and the scene is built.
    std::jthread tableArt([] { scenes::art::PaintTableArt(2); });
    // The window opens as the player left it: size, place and mode, from the data folder.
    const std::filesystem::path placementFile =
        std::filesystem::path(folder->state_dir) / plat::kWindowFile;
    std::vector<std::string> ignored;
    const plat::WindowPlacement placed = plat::read_window_placement(placementFile, &ignored);
    plat::WindowConfig wc;
    wc.size = placed.size;
    wc.position = placed.position;
    wc.fullscreen = options.fullscreen || placed.fullscreen;
    wc.maximized = placed.maximized;
    wc.min_size = plat::kMinWindowSize;
    wc.app_id = ROULETTE_APP_ID;
    wc.icon_size = kWindowIconSize;
    {
        plat::Painter icon(kWindowIconSize, kWindowIconSize);
        scenes::PaintIcon(icon);
        wc.icon = icon.pixels();
    }
    std::string error;
    auto window = plat::Window::open(wc, &error);
    if (!window) {
        std::cerr << "roulette: cannot open the window: " << error << "\n";
        return 1;
    }
    plat::DeviceInfo device;
    window->describe(device);
    if (!options.gpu_name.empty()) device.gpu_name = options.gpu_name;
    Presented firstFrame, tableFrame;
    // The loading scene shows the game's name while the game is built.
    auto session = LoadThroughLoadingScene(
        [&] {
            return MakeSession(
                options, std::move(*folder),
                [](plat::Log& log) { return std::make_unique<plat::OpenAlAudio>(&log); }, device);
        },
        device,
        // The window's events wait in their queue for the game: the load takes two frames.
        [&](plat::World& loading) {
            loading.frame(1.0 / loading.time().target_frame_rate());
            window->renderer().draw(loading);
            plat::draw_interface(loading, window->renderer().overlay());
            if (window->present()) firstFrame.mark();
        });
    plat::World& world = *session->world;
    for (const std::string& line : ignored)
        world.log().write("window: ignored a saved setting: " + line);
    world.wake();
    // The pictures the first frame shows are painted on every core the painting may take,
    // while the first frame is prepared; its upload waits only for those not done yet. Most
    // of the rest wait for a screen the player has not opened: then one worker paints them,
    // one at a time, smallest first (leaving seldom waits for a big one), and keeps them
    // packed until they are shown. Painting a big panel takes twice its pixels for a moment:
    // a pool of them made the peak of the start's memory. Leaving stops it: what was not
    // painted yet is painted if ever needed.
    std::jthread painting([shown = PicturesShown(world)](std::stop_token stop) {
        plat::PaintPlan now;
        now.threads = PaintThreads();
        now.stop = stop;
        plat::paint_textures(shown, now);
        plat::PaintPlan ahead;
        ahead.pack = true;
        ahead.smallest_first = true;
        ahead.stop = stop;
#ifdef __GLIBC__
        // Each picture's canvases, gone, go back to the system before the next is begun.
        ahead.after_each = [] { malloc_trim(0); };
#endif
        plat::paint_textures(plat::Texture::unpainted(), ahead);
    });
    auto savePlacement = [&] {
        std::string why;
        if (!plat::write_window_placement(placementFile, window->placement(), &why))
            world.log().write("window: its size and place are not kept: " + why);
    };
    const bool software = plat::is_software_renderer(window->renderer().gpu_name());
    // A script drives the frames itself, at its own pace, whatever the window's focus.
    const bool interactive = options.script.empty();

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // One real frame: events, the world, drawing, then a sleep to the frame-rate cap.
    auto frame = [&] {
        const auto begun = clock::now();
        const plat::WindowEvents ev = window->poll(world);
        if (ev.focus_lost) {
            world.focus(false);
            savePlacement();
        }
        if (ev.focus_gained) world.focus(true);
        if (ev.toggle_fullscreen) window->set_fullscreen(!window->fullscreen());
        if (ev.screenshot) SaveScreenshot(*window, world, session->clock->clock_seconds());
        if (ev.close_requested || g_stop_requested.load()) {
            world.quit();
            return;
        }
        // Behind another window or minimised, the game rests: the music holds, nothing is
        // drawn (but a picture the desktop lost), and the loop sleeps until an event, so the
        // round waits where it was. The time away still counts toward the device clock.
        if (interactive && !window->active()) {
            world.audio().set_suspended(true);
            if (ev.exposed && !window->minimized()) {
                window->renderer().draw(world);
                plat::draw_interface(world, window->renderer().overlay());
                window->present();
            }
            window->rest_until_event(kRestWakeMs);
            return;
        }
        world.audio().set_suspended(false);
        world.frame(std::chrono::duration<double>(begun - last).count());
        last = begun;
        window->renderer().draw(world);
        plat::draw_interface(world, window->renderer().overlay());
        if (window->present() && !tableFrame.seen) {
            tableFrame.mark();
            firstFrame.write(world.log(), "the first frame");
            tableFrame.write(world.log(), "the table's first frame");
        }
        // While the picture stands still (or only a small part of it moves, on a software
        // renderer) the loop slows, and any input wakes it at once; the first frame that
        // changes more brings the full rate back.
        const plat::GlRenderer& drawn = window->renderer();
        const bool still = drawn.frames_unchanged() >= kStillFrames;
        const bool small = software && drawn.stats().scene_from_cache &&
                           drawn.stats().drawn_share <= kSmallMotionShare;
        const double rate =
            still   ? kStillFrameRate
            : small ? std::min<double>(kSmallMotionRate, world.time().target_frame_rate())
                    : world.time().target_frame_rate();
        const auto until = begun + std::chrono::duration_cast<clock::duration>(
                                       std::chrono::duration<double>(1.0 / rate));
        if (still || small)
            window->wait_for_event(std::chrono::duration<double>(until - clock::now()).count());
        else
            std::this_thread::sleep_until(until);
    };

    if (!options.script.empty()) {
        ScriptHost host = GameScriptHost(*session);
        host.frame = frame;
        host.pointer = [&](plat::PointerAction a, glm::vec2 p) { window->inject_pointer(a, p); };
        host.back = [&] { window->inject_back(); };
        host.key = [&](const plat::KeyPress& k) { window->inject_key(k); };
        host.pad = [&](plat::PadButton b, bool down, std::string& err) {
            return window->inject_pad(b, down, &err);
        };
        host.screenshot = [&](const std::string& path, std::string& err) {
            return window->save_png(path, &err);
        };
        host.render = [&] {
            const plat::RenderStats& s = window->renderer().stats();
            return RenderFigures{s.draw_calls, s.triangles, s.frame_ms};
        };
        status = RunScript(options.script, world, std::move(host));
    } else {
        while (!world.quitting()) frame();
    }
    world.quit();
    savePlacement();
    return status;
}

}  // namespace app
