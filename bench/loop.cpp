// Cost of the loop itself: one 30 fps frame with its fixed steps on an empty scene, and on a
// scene of idle behaviours.
#include <benchmark/benchmark.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace {

struct Idle : plat::Cloneable<Idle, plat::Behaviour> {
    int frames = 0;
    void update() override { ++frames; }
};

void BM_FrameEmptyScene(benchmark::State& state) {
    plat::World world;
    world.time().set_target_frame_rate(30);
    world.wake();
    for (auto _ : state) world.frame(1.0 / 30);
    state.counters["fixed_steps_per_frame"] = static_cast<double>(world.time().fixed_step_count()) /
                                              static_cast<double>(world.time().frame_count());
}
BENCHMARK(BM_FrameEmptyScene);

void BM_FrameThousandBehaviours(benchmark::State& state) {
    plat::World world;
    for (int i = 0; i < 1000; ++i) world.scene().create("idle").add<Idle>();
    world.wake();
    for (auto _ : state) world.frame(1.0 / 30);
}
BENCHMARK(BM_FrameThousandBehaviours);

}  // namespace

BENCHMARK_MAIN();
