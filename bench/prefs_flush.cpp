// One flush of a save point's worth of changes (twenty keys of all three kinds) to a store on
// disk: the time a save costs the frame it happens in.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

void BM_PrefsFlushTwentyChangedKeys(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    {
        plat::Prefs prefs((fs::path(dir) / "progress.db").string());
        int round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++round;
            for (int k = 0; k < 8; ++k) prefs.set_int("int" + std::to_string(k), round + k);
            for (int k = 0; k < 4; ++k)
                prefs.set_float("float" + std::to_string(k), 0.1f * (round % 10));
            for (int k = 0; k < 8; ++k)
                prefs.set_string("string" + std::to_string(k), std::to_string(5000 + round * 36));
            state.ResumeTiming();
            if (!prefs.flush()) state.SkipWithError("flush failed");
        }
    }
    fs::remove_all(dir);
}

BENCHMARK(BM_PrefsFlushTwentyChangedKeys)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);  // mean, median and spread of the five runs

}  // namespace

BENCHMARK_MAIN();
