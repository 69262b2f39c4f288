// The simulator's throughput: real spins of the wheel a second, on 1 to all cores, and per core,
// so its scaling over the cores shows (the README has the figures).

#include "app/sim.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

void BM_SimSpins(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    app::SimOptions o;
    o.jobs = jobs;
    o.blockSpins = 50;
    o.spins = jobs * 2 * o.blockSpins;  // two blocks a job: every core busy to the end
    int64_t spins = 0;
    for (auto _ : state) {
        o.seed += 1;
        const app::SimResult r = app::Simulate(o);
        for (const auto& block : r.worlds) spins += static_cast<int64_t>(block.size());
    }
    state.counters["spins_per_s"] =
        benchmark::Counter(static_cast<double>(spins), benchmark::Counter::kIsRate);
    state.counters["spins_per_s_per_core"] =
        benchmark::Counter(static_cast<double>(spins) / jobs, benchmark::Counter::kIsRate);
}

void Cores(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int jobs = 1; jobs < cores; jobs *= 2) b->Arg(jobs);
    b->Arg(cores);
}

BENCHMARK(BM_SimSpins)->Apply(Cores)->UseRealTime()->Unit(benchmark::kSecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
