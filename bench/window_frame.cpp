// Drawing cost of the game's own scene in a real GL window (needs a display; under Xvfb that is
// Mesa's llvmpipe): a frame of the table with 400 chips lying on it, and a frame while the ball
// runs. Each iteration is one whole frame as the window loop makes it: the world's step, the
// scene and the interface drawn and the frame swapped. The counters hold the renderer's figures
// of the last frame (draw calls, triangles) and the preset the GPU name chose.
//   xvfb-run -s "-screen 0 1280x720x24" build/bench/bench_window_frame
#include <benchmark/benchmark.h>

#include <memory>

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

constexpr int kChips = 400;

struct GameWindow {
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<plat::World> world;
    GameController* game = nullptr;

    GameWindow() {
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
        // 400 chips of 100 over the areas in layout order, at most 20 on one area.
        const auto& areas = table::BetAreas();
        for (int k = 0; k < kChips; ++k) {
            game->currentChipValue = 100;
            game->currentSlot =
                world->scene().find(areas[static_cast<size_t>(k) % areas.size()].name);
            game->PlaceChip();
        }
        world->run_for(1.0);
    }

    void frame() {
        world->frame(1.0 / 30.0);
        plat::GlRenderer& r = window->renderer();
        // Every iteration draws, even if the picture stands still.
        r.redraw();
        r.draw(*world);
        plat::draw_interface(*world, r.overlay());
        window->present();
    }

    void report(benchmark::State& state) {
        const plat::RenderStats& s = window->renderer().stats();
        state.counters["drawCalls"] = s.draw_calls;
        state.counters["triangles"] = s.triangles;
        state.counters["chips"] = static_cast<double>(game->chipHistory.size());
        state.counters["preset"] = world->device().quality_preset;
    }
};

void BM_WindowFrame_Table400Chips(benchmark::State& state) {
    GameWindow g;
    if (!g.window) return state.SkipWithError("no window (needs a display)");
    for (auto _ : state) g.frame();
    g.report(state);
}
BENCHMARK(BM_WindowFrame_Table400Chips)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WindowFrame_BallRunning(benchmark::State& state) {
    GameWindow g;
    if (!g.window) return state.SkipWithError("no window (needs a display)");
    g.game->Spin();
    // Past the camera's move to the wheel: the ball rolls round the rim for several seconds.
    for (int i = 0; i < 45; ++i) g.frame();
    for (auto _ : state) g.frame();
    // 1 when the ball was still rolling at the last measured frame.
    state.counters["ballRunning"] = g.game->currentState == CurrentState::ROULETTE ? 1 : 0;
    g.report(state);
}
BENCHMARK(BM_WindowFrame_BallRunning)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
