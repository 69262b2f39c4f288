// The wheel's cost: one fixed step of the wheel scene with the ball running on the track and
// among the frets, one whole spin from the throw to the result, and what the game pays at each
// throw: the spin computed and recorded in a wheel world of its own.

#include <benchmark/benchmark.h>

#include "platform/loop/world.h"
#include "table/ball_controller.h"
#include "table/wheel/spin_recording.h"
#include "table/wheel/wheel_builder.h"

namespace {

struct Wheel {
    plat::World world;
    WheelObjects w;
    int result = -1;
    Wheel() {
        WheelOptions o;
        o.visuals = false;
        w = BuildWheelScene(world, o);
        w.ballController->onWinningNumber = [this](int n) { result = n; };
        world.frame(plat::Time::kFixedStep);
    }
    void Throw() {
        result = -1;
        ThrowBall(*w.ballPositionPivot, w.ballController, world.random());
    }
    void Step() { world.frame(plat::Time::kFixedStep); }
};

// Fixed steps averaged over whole spins (the track at the coarse sub-step, the rotor at the
// fine one), each frame holding exactly one.
void BM_WheelFixedStep(benchmark::State& state) {
    Wheel wheel;
    wheel.Throw();
    for (auto _ : state) {
        wheel.Step();
        if (wheel.result >= 0) wheel.Throw();
    }
}
BENCHMARK(BM_WheelFixedStep);

// A fixed step with the ball still in a pocket: the floor of the cost (rotor, triggers, events).
void BM_WheelFixedStepBallResting(benchmark::State& state) {
    Wheel wheel;
    for (auto _ : state) wheel.Step();
}
BENCHMARK(BM_WheelFixedStepBallResting);

void BM_WheelSpin(benchmark::State& state) {
    Wheel wheel;
    long steps = 0, spins = 0;
    for (auto _ : state) {
        wheel.Throw();
        while (wheel.result < 0) {
            wheel.Step();
            ++steps;
        }
        ++spins;
    }
    state.counters["game_seconds"] =
        benchmark::Counter(static_cast<double>(steps) * plat::Time::kFixedStep / spins);
}
BENCHMARK(BM_WheelSpin)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The wheel world a spin is computed in, built and started: part of every recorded spin.
void BM_WheelWorldBuild(benchmark::State& state) {
    for (auto _ : state) {
        plat::World world;
        WheelOptions o;
        o.visuals = false;
        WheelObjects w = BuildWheelScene(world, o);
        world.frame(plat::Time::kFixedStep);
        benchmark::DoNotOptimize(w.ball);
    }
}
BENCHMARK(BM_WheelWorldBuild)->Unit(benchmark::kMillisecond);

// A spin as the game computes it at the throw (3 s kept after the number, while the wheel is
// still in view) and as the simulator does (none), one player's throws after another.
void BM_RecordedSpin(benchmark::State& state) {
    SpinOptions options;
    options.tailSeconds = static_cast<double>(state.range(0));
    ThrowState next;
    long steps = 0, spins = 0;
    for (auto _ : state) {
        const SpinRecording spin = SimulateSpin(next, options);
        next = spin.after;
        steps += static_cast<long>(spin.steps.size());
        ++spins;
    }
    state.counters["game_seconds"] =
        benchmark::Counter(static_cast<double>(steps) * plat::Time::kFixedStep / spins);
}
BENCHMARK(BM_RecordedSpin)->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
