// Drawing cost of the game's own scene in a real GL window (needs a display; under Xvfb that is
// Mesa's llvmpipe): frames of the table with 12 to 3,297 chips of every value lying on it (21 on
// each of the 157 areas at most), and a frame while the ball runs. Each iteration is one whole
// frame as the window loop makes it: the world's step, the scene and the interface drawn and the
// frame swapped. The counters hold the renderer's figures of the last frame (draw calls,
// triangles), the median frame (medianFrameMs), the process's resident memory at the end
// (residentMB) and what the chips added to it over the empty table drawn the same way, once a chip
// of every value has come and gone (chipsMB),
// and the preset the GPU name chose.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_window_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/world.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_draw.h"
#include "scenes/game_scene.h"
#include "table/current_state.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace {

// Resident memory of this process, MB.
double ResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// How the chips' values are spread: one value for each stack (a player's usual stack), or every
// chip another value than the one under it.
enum class Stacks { OneValue, Mixed };

struct GameWindow {
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<plat::World> world;
    GameController* game = nullptr;
    double empty_mb = 0;
    std::vector<double> frame_ms;

    explicit GameWindow(int chips = 400, Stacks stacks = Stacks::OneValue) {
        plat::WindowConfig wc;
        window = plat::Window::open(wc);
        if (!window) return;
        scenes::HeadlessGameOptions options;
        options.screen = window->drawable_size();
        options.start = false;
        world = scenes::MakeHeadlessGameWorld(options);
        window->describe(world->device());
        world->wake();
        world->frame(1.0 / 30.0);
        game = GameController::Instance();
        game->totalCoins.Load(1000000000000);
        world->run_for(1.0);
        // The empty table, drawn as the measured frames are, is what the chips' memory is
        // weighed against: after a chip of every value came and went, so that what the first
        // chip makes once (the faces' atlas, its program) is not counted as the chips' own.
        const auto& first_area = table::BetAreas().front();
        for (size_t kind = 0; kind < game->chipValues.size(); ++kind) {
            game->currentChipValue = game->chipValues[kind];
            game->currentSlot = world->scene().find(first_area.name);
            game->PlaceChip();
        }
        for (int i = 0; i < 10; ++i) frame();
        for (size_t kind = 0; kind < game->chipValues.size(); ++kind) game->Undo();
        world->run_for(1.0);
        for (int i = 0; i < 10; ++i) frame();
        empty_mb = ResidentMB();
        // The chips go round the areas in layout order, so every stack grows by turns.
        const auto& areas = table::BetAreas();
        const size_t kinds = game->chipValues.size();
        for (int k = 0; k < chips; ++k) {
            const size_t area = static_cast<size_t>(k) % areas.size();
            const size_t kind =
                stacks == Stacks::OneValue ? area % kinds : static_cast<size_t>(k) % kinds;
            game->currentChipValue = game->chipValues[kind];
            game->currentSlot = world->scene().find(areas[area].name);
            game->PlaceChip();
        }
        world->run_for(1.0);
        frame_ms.clear();
    }

    void frame() {
        const auto begun = std::chrono::steady_clock::now();
        world->frame(1.0 / 30.0);
        plat::GlRenderer& r = window->renderer();
        // Every iteration draws, even if the picture stands still.
        r.redraw();
        r.draw(*world);
        plat::draw_interface(*world, r.overlay());
        window->present();
        frame_ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
                .count());
    }

    void report(benchmark::State& state) {
        const plat::RenderStats& s = window->renderer().stats();
        state.counters["drawCalls"] = s.draw_calls;
        state.counters["triangles"] = s.triangles;
        state.counters["chips"] = static_cast<double>(game->chipHistory.size());
        state.counters["preset"] = world->device().quality_preset;
        std::vector<double> ms = frame_ms;
        std::sort(ms.begin(), ms.end());
        state.counters["medianFrameMs"] = ms.empty() ? 0 : ms[ms.size() / 2];
        const double mb = ResidentMB();
        state.counters["residentMB"] = mb;
        state.counters["chipsMB"] = mb - empty_mb;
    }
};

// The argument is the number of chips: 3,297 is every area full (21 on each of 157).
void BM_WindowFrame_Table(benchmark::State& state) {
    GameWindow g(static_cast<int>(state.range(0)), Stacks::OneValue);
    if (!g.window) return state.SkipWithError("no window (needs a display)");
    for (auto _ : state) g.frame();
    g.report(state);
}
BENCHMARK(BM_WindowFrame_Table)
    ->Arg(12)
    ->Arg(112)
    ->Arg(412)
    ->Arg(3297)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_WindowFrame_TableMixedStacks(benchmark::State& state) {
    GameWindow g(static_cast<int>(state.range(0)), Stacks::Mixed);
    if (!g.window) return state.SkipWithError("no window (needs a display)");
    for (auto _ : state) g.frame();
    g.report(state);
}
BENCHMARK(BM_WindowFrame_TableMixedStacks)->Arg(3297)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WindowFrame_BallRunning(benchmark::State& state) {
    GameWindow g(400);
    if (!g.window) return state.SkipWithError("no window (needs a display)");
    g.game->Spin();
    // Past the camera's move to the wheel: the ball rolls round the rim for several seconds.
    for (int i = 0; i < 45; ++i) g.frame();
    g.frame_ms.clear();
    for (auto _ : state) g.frame();
    // 1 when the ball was still rolling at the last measured frame.
    state.counters["ballRunning"] = g.game->currentState == CurrentState::ROULETTE ? 1 : 0;
    g.report(state);
}
BENCHMARK(BM_WindowFrame_BallRunning)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
