// Whole-process figures of the game binary, as a player's machine sees them: start to quit
// headless, start to the first presented frame in a window (the script `quit` right after the
// first frame), the peak memory of the window at the table, and the CPU of a window left idle
// at the table for ten seconds. Each run is a fresh process with a fresh data folder; the
// counters hold the child's CPU (cores: CPU seconds per wall second) and peak memory (MB, the
// largest child). The window cases need a display and are skipped without one.
//   xvfb-run -s "-screen 0 1280x720x24" build/bench/bench_process
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    double wall = 0, cpu = 0, peak_mb = 0;
};

// Runs the game once with `script` (one command a line) in a new data folder.
Run RunGame(const std::string& script, bool headless) {
    const fs::path dir = fs::temp_directory_path() / ("roulette-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path script_path = dir / "script.txt";
    std::ofstream(script_path) << script;
    std::vector<std::string> args = {ROULETTE_BINARY, "--data-dir", (dir / "data").string(),
                                     "--script", script_path.string()};
    if (headless) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto begun = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(pid, &status, 0, &use) == pid) {
            run.wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            run.cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                      1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
            run.peak_mb = static_cast<double>(use.ru_maxrss) / 1024.0;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    fs::remove_all(dir);
    return run;
}

void Measure(benchmark::State& state, const std::string& script, bool headless) {
    if (!headless && !std::getenv("DISPLAY")) return state.SkipWithError("no display");
    double cpu = 0, wall = 0;
    std::vector<double> peaks;
    for (auto _ : state) {
        const Run r = RunGame(script, headless);
        if (!r.ok) return state.SkipWithError("the game did not run to its end");
        state.SetIterationTime(r.wall);
        cpu += r.cpu;
        wall += r.wall;
        peaks.push_back(r.peak_mb);
    }
    std::sort(peaks.begin(), peaks.end());
    state.counters["cores"] = wall > 0 ? cpu / wall : 0;
    state.counters["peakMB"] = peaks.empty() ? 0 : peaks.back();
    // The machine is shared: the middle run says more than the worst one.
    state.counters["medianPeakMB"] = peaks.empty() ? 0 : peaks[peaks.size() / 2];
}

void BM_Headless_StartToQuit(benchmark::State& state) {
    Measure(state, "quit\n", true);
}
BENCHMARK(BM_Headless_StartToQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_Window_StartToFirstFrame(benchmark::State& state) {
    Measure(state, "quit\n", false);
}
BENCHMARK(BM_Window_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The window's memory at the table after start, its pictures painted: the script waits a few
// seconds and quits (peakMB, medianPeakMB).
void BM_Window_TablePeakMemory(benchmark::State& state) {
    Measure(state, "wait 4\nquit\n", false);
}
BENCHMARK(BM_Window_TablePeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The table as a new player sees it, the privacy notice answered, then ten seconds untouched.
void BM_Window_Idle10s(benchmark::State& state) {
    Measure(state, "wait 1.5\ntap AgreePrivacyPolicy\nwait 10\nquit\n", false);
}
BENCHMARK(BM_Window_Idle10s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
