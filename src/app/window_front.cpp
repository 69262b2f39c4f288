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
#include <memory>
#include <optional>
#include <thread>

#include "app/session.h"
#include "platform/audio/audio_clip.h"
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

// Where painted pictures and made sounds are kept between runs: $XDG_CACHE_HOME/roulette, else
// ~/.cache/roulette; empty (no cache) when neither is set. A relative XDG_CACHE_HOME is invalid
// by the base-directory rules and is ignored.
std::filesystem::path CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "roulette";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".cache" / "roulette";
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

// The game in its window, in the phases of its life: open() claims the data folder and opens
// the window, start() builds the game behind the loading scene, loop() plays it (by the script,
// or until the player leaves) and close() keeps the window's place. The members are let go in
// the reverse of their order: the painting stops before the game goes, the game before the
// window, and the window before the sound and felt makers are joined.
class WindowGame {
  public:
    explicit WindowGame(const Options& options) : options_(options) {}

    // False when the game cannot go on; the exit status says why.
    bool open();
    void start();
    void loop();
    int close();
    int status() const { return status_; }

  private:
    using clock = std::chrono::steady_clock;

    void tune_allocator();
    void start_makers();
    plat::WindowConfig window_config();
    void start_painting();
    // One real frame: events, the world, drawing, then a sleep to the frame-rate cap.
    void frame();
    // Acts on the window's events; false when the frame ends there (the game quits or rests).
    bool answer(const plat::WindowEvents& ev);
    void draw();
    void pace(clock::time_point begun);
    ScriptHost script_host();
    void save_placement();

    const Options& options_;
    int status_ = 0;
    std::optional<DataFolder> folder_;
    std::jthread sounds_, table_art_;
    std::filesystem::path placement_file_;
    std::vector<std::string> ignored_;
    std::unique_ptr<plat::Window> window_;
    Presented first_frame_, table_frame_;
    std::unique_ptr<Session> session_;
    plat::World* world_ = nullptr;
    std::jthread painting_;
    bool software_ = false;
    // A script drives the frames itself, at its own pace, whatever the window's focus.
    bool interactive_ = true;
    clock::time_point last_;
};

void WindowGame::tune_allocator() {
#ifdef __GLIBC__
    // The pictures are painted on worker threads into buffers of a megabyte or more that live
    // a moment. With glibc's moving threshold those would come from per-thread heaps that keep
    // the memory after it is freed; a fixed threshold maps each big buffer and unmaps it when
    // freed, and few heaps are made.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

void WindowGame::start_makers() {
    // Pictures are painted once and kept, and so are sounds: what makes them is this program
    // and its fonts.
    std::vector<std::string> makers = plat::Font::files();
    makers.insert(makers.begin(), "/proc/self/exe");
    const uint64_t maker = plat::sum_of_files(makers);
    const std::filesystem::path cache = CacheFolder();
    plat::use_picture_cache(cache.empty() ? cache : cache / "pictures", maker);
    plat::use_sound_cache(cache.empty() ? cache : cache / "sounds", maker);
    // The sounds take the longest to make and need nothing else: they start first, so the
    // music is ready (or nearly) when the scene wakes and starts it.
    sounds_ = std::jthread([] { scenes::sounds::MakeAll(); });
    // So does the felt, the largest picture of the first frame: it is painted while the
    // window opens and the scene is built.
    table_art_ = std::jthread([] { scenes::art::PaintTableArt(2); });
}

// The window opens as the player left it: size, place and mode, from the data folder.
plat::WindowConfig WindowGame::window_config() {
    placement_file_ = std::filesystem::path(folder_->state_dir) / plat::kWindowFile;
    const plat::WindowPlacement placed = plat::read_window_placement(placement_file_, &ignored_);
    plat::WindowConfig wc;
    wc.size = placed.size;
    wc.position = placed.position;
    wc.fullscreen = options_.fullscreen || placed.fullscreen;
    wc.maximized = placed.maximized;
    wc.min_size = plat::kMinWindowSize;
    wc.app_id = ROULETTE_APP_ID;
    wc.icon_size = kWindowIconSize;
    plat::Painter icon(kWindowIconSize, kWindowIconSize);
    scenes::PaintIcon(icon);
    wc.icon = icon.pixels();
    return wc;
}

bool WindowGame::open() {
    tune_allocator();
    // Claimed before the window opens, so a second copy says so without flashing a window.
    auto claimed = ClaimDataFolder(options_, status_);
    if (!claimed) return false;
    folder_.emplace(std::move(*claimed));
    start_makers();
    std::string error;
    window_ = plat::Window::open(window_config(), &error);
    if (!window_) {
        std::cerr << "roulette: cannot open the window: " << error << "\n";
        status_ = 1;
        return false;
    }
    return true;
}

void WindowGame::start() {
    plat::DeviceInfo device;
    window_->describe(device);
    if (!options_.gpu_name.empty()) device.gpu_name = options_.gpu_name;
    // The loading scene shows the game's name while the game is built.
    session_ = LoadThroughLoadingScene(
        [&] {
            return MakeSession(
                options_, std::move(*folder_),
                [](plat::Log& log) { return std::make_unique<plat::OpenAlAudio>(&log); }, device);
        },
        device,
        // The window's events wait in their queue for the game: the load takes two frames.
        [&](plat::World& loading) {
            loading.frame(1.0 / loading.time().target_frame_rate());
            window_->renderer().draw(loading);
            plat::draw_interface(loading, window_->renderer().overlay());
            if (window_->present()) first_frame_.mark();
        });
    world_ = session_->world.get();
    for (const std::string& line : ignored_)
        world_->log().write("window: ignored a saved setting: " + line);
    // The sounds being made go to the sound card as each is done, and are held there alone
    // (without a card they are not made at all).
    for (const scenes::sounds::Sound& s : scenes::sounds::All()) world_->audio().preload(s.clip());
    world_->wake();
    start_painting();
    software_ = plat::is_software_renderer(window_->renderer().gpu_name());
    interactive_ = options_.script.empty();
    last_ = clock::now();
}

// The pictures the first frame shows are painted on every core the painting may take, while
// the first frame is prepared; its upload waits only for those not done yet. Most of the rest
// wait for a screen the player has not opened: then one worker paints them, one at a time,
// smallest first (leaving seldom waits for a big one), and keeps them packed until they are
// shown. Painting a big panel takes twice its pixels for a moment: a pool of them made the
// peak of the start's memory. Leaving stops it: what was not painted yet is painted if ever
// needed.
void WindowGame::start_painting() {
    painting_ = std::jthread([shown = PicturesShown(*world_)](std::stop_token stop) {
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
}

bool WindowGame::answer(const plat::WindowEvents& ev) {
    plat::World& world = *world_;
    if (ev.focus_lost) {
        world.focus(false);
        save_placement();
    }
    if (ev.focus_gained) world.focus(true);
    if (ev.toggle_fullscreen) window_->set_fullscreen(!window_->fullscreen());
    if (ev.screenshot) SaveScreenshot(*window_, world, session_->clock->clock_seconds());
    if (ev.close_requested || g_stop_requested.load()) {
        world.quit();
        return false;
    }
    // Behind another window or minimised, the game rests: the music holds, nothing is drawn
    // (but a picture the desktop lost), and the loop sleeps until an event, so the round waits
    // where it was. The time away still counts toward the device clock.
    if (interactive_ && !window_->active()) {
        world.audio().set_suspended(true);
        if (ev.exposed && !window_->minimized()) {
            window_->renderer().draw(world);
            plat::draw_interface(world, window_->renderer().overlay());
            window_->present();
        }
        window_->rest_until_event(kRestWakeMs);
        return false;
    }
    world.audio().set_suspended(false);
    return true;
}

void WindowGame::draw() {
    window_->renderer().draw(*world_);
    plat::draw_interface(*world_, window_->renderer().overlay());
    if (window_->present() && !table_frame_.seen) {
        table_frame_.mark();
        first_frame_.write(world_->log(), "the first frame");
        table_frame_.write(world_->log(), "the table's first frame");
    }
}

// While the picture stands still (or only a small part of it moves, on a software renderer)
// the loop slows, and any input wakes it at once; the first frame that changes more brings the
// full rate back.
void WindowGame::pace(clock::time_point begun) {
    const plat::GlRenderer& drawn = window_->renderer();
    const double full = world_->time().target_frame_rate();
    const bool still = drawn.frames_unchanged() >= kStillFrames;
    const bool small = software_ && drawn.stats().scene_from_cache &&
                       drawn.stats().drawn_share <= kSmallMotionShare;
    const double rate = still   ? kStillFrameRate
                        : small ? std::min<double>(kSmallMotionRate, full)
                                : full;
    const auto until = begun + std::chrono::duration_cast<clock::duration>(
                                   std::chrono::duration<double>(1.0 / rate));
    if (still || small)
        window_->wait_for_event(std::chrono::duration<double>(until - clock::now()).count());
    else
        std::this_thread::sleep_until(until);
}

void WindowGame::frame() {
    const auto begun = clock::now();
    if (!answer(window_->poll(*world_))) return;
    world_->frame(std::chrono::duration<double>(begun - last_).count());
    last_ = begun;
    draw();
    pace(begun);
}

// The script's input goes through the window, as a player's does.
ScriptHost WindowGame::script_host() {
    ScriptHost host = GameScriptHost(*session_);
    host.frame = [this] { frame(); };
    host.pointer = [this](plat::PointerAction a, glm::vec2 p) { window_->inject_pointer(a, p); };
    host.back = [this] { window_->inject_back(); };
    host.key = [this](const plat::KeyPress& k) { window_->inject_key(k); };
    host.pad = [this](plat::PadButton b, bool down, std::string& err) {
        return window_->inject_pad(b, down, &err);
    };
    host.screenshot = [this](const std::string& path, std::string& err) {
        return window_->save_png(path, &err);
    };
    host.render = [this] {
        const plat::RenderStats& s = window_->renderer().stats();
        return RenderFigures{s.draw_calls, s.triangles, s.frame_ms};
    };
    return host;
}

void WindowGame::loop() {
    if (!options_.script.empty())
        status_ = RunScript(options_.script, *world_, script_host());
    else
        while (!world_->quitting()) frame();
}

void WindowGame::save_placement() {
    std::string why;
    if (!plat::write_window_placement(placement_file_, window_->placement(), &why))
        world_->log().write("window: its size and place are not kept: " + why);
}

int WindowGame::close() {
    world_->quit();
    save_placement();
    return status_;
}

}  // namespace

int RunWindow(const Options& options) {
    WindowGame game(options);
    if (!game.open()) return game.status();
    game.start();
    game.loop();
    return game.close();
}

}  // namespace app
