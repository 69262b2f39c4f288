// Whole-process figures of the game binary, as a player's machine sees them: start to quit
// headless; in a window, start to the first presented frame (the loading scene) and to the
// table's first frame, with the CPU spent by then (from the game's log); the window's peak
// memory at the table, and its resident memory 10 s after the start; and the CPU of a window left
// at rest, after start-up and after an animation. Each run is a fresh process with a fresh data
// folder. Figures are medians over the runs (the machine is shared; the worst run is given beside
// them where it matters): cores are CPU seconds per wall second, memory the child's peak resident
// MB. The window cases need a display and are skipped without one.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bench/bench_process
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    bool ok = false;
    double wall = 0, cpu = 0, peak_mb = 0;
    // Seconds from the start to the loading scene's first frame and the table's, and the
    // process's CPU seconds at the table's; negative when the log does not say.
    double first_frame = -1, table_frame = -1, table_cpu = -1;
    // The child's CPU seconds and resident MB at each asked moment (seconds after the start).
    std::map<double, double> cpu_at, rss_at;
};

double Seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// CPU seconds (user and system) of a live child, or a negative number.
double ChildCpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) {
            stime = std::stol(f);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident MB of a live child (VmRSS), or a negative number.
double ChildResidentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The moments the game's log gives for its first frames ("... presented at monotonic T s, C
// CPU s"), read against the moment the child was started.
void ReadFrameMarks(const fs::path& log, double started, Run& run) {
    std::ifstream in(log);
    const std::regex mark(R"((the first frame|the table's first frame) presented at monotonic )"
                          R"(([0-9.]+) s, ([0-9.]+) CPU s)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, mark)) {
            const double at = std::stod(m[2]) - started;
            if (m[1] == "the first frame") {
                run.first_frame = at;
            } else {
                run.table_frame = at;
                run.table_cpu = std::stod(m[3]);
            }
        }
}

// Runs the game once with `script` (one command a line) in a new data folder, reading the
// child's CPU at each of `moments` (seconds after the start).
Run RunGame(const std::string& script, bool headless, const std::vector<double>& moments = {}) {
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
    const auto begun = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        size_t next = 0;
        pid_t done = 0;
        // Polled rather than waited for, so the child can be read while it runs.
        while ((done = wait4(pid, &status, WNOHANG, &use)) == 0) {
            const double now = std::chrono::duration<double>(Clock::now() - begun).count();
            if (next < moments.size() && now >= moments[next]) {
                run.cpu_at[moments[next]] = ChildCpu(pid);
                run.rss_at[moments[next]] = ChildResidentMb(pid);
                ++next;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (done == pid) {
            run.wall = std::chrono::duration<double>(Clock::now() - begun).count();
            run.cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                      1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
            run.peak_mb = static_cast<double>(use.ru_maxrss) / 1024.0;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    ReadFrameMarks(dir / "data" / "roulette.log", Seconds(begun), run);
    fs::remove_all(dir);
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double Largest(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// A CPU figure over a span of a run: cores used between two of its moments.
struct Span {
    const char* name;
    double from, to;
};
// A memory figure of a run: resident MB at one moment.
struct Moment {
    const char* name;
    double at;
};

void Measure(benchmark::State& state, const std::string& script, bool headless,
             const std::vector<Span>& spans = {}, const std::vector<Moment>& resident = {}) {
    if (!headless && !std::getenv("DISPLAY")) return state.SkipWithError("no display");
    std::vector<double> moments;
    for (const Span& s : spans) moments.insert(moments.end(), {s.from, s.to});
    for (const Moment& m : resident) moments.push_back(m.at);
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    std::vector<double> walls, cores, peaks, first, table, table_cpu;
    std::map<std::string, std::vector<double>> span_cores, resident_mb;
    for (auto _ : state) {
        const Run r = RunGame(script, headless, moments);
        if (!r.ok) return state.SkipWithError("the game did not run to its end");
        state.SetIterationTime(r.wall);
        walls.push_back(r.wall * 1000.0);
        cores.push_back(r.wall > 0 ? r.cpu / r.wall : 0);
        peaks.push_back(r.peak_mb);
        if (r.first_frame >= 0) first.push_back(r.first_frame * 1000.0);
        if (r.table_frame >= 0) {
            table.push_back(r.table_frame * 1000.0);
            table_cpu.push_back(r.table_cpu);
        }
        for (const Span& s : spans) {
            const auto a = r.cpu_at.find(s.from), b = r.cpu_at.find(s.to);
            if (a != r.cpu_at.end() && b != r.cpu_at.end() && a->second >= 0 && b->second >= 0)
                span_cores[s.name].push_back((b->second - a->second) / (s.to - s.from));
        }
        for (const Moment& m : resident)
            if (const auto at = r.rss_at.find(m.at); at != r.rss_at.end() && at->second >= 0)
                resident_mb[m.name].push_back(at->second);
    }
    state.counters["medianMs"] = Median(walls);
    state.counters["cores"] = Median(cores);
    state.counters["medianPeakMB"] = Median(peaks);
    state.counters["peakMB"] = Largest(peaks);
    if (!first.empty()) state.counters["firstFrameMs"] = Median(first);
    if (!table.empty()) {
        state.counters["tableFrameMs"] = Median(table);
        state.counters["tableFrameCpuS"] = Median(table_cpu);
    }
    for (const auto& [name, v] : span_cores) state.counters[name] = Median(v);
    for (const auto& [name, v] : resident_mb) state.counters[name] = Median(v);
}

void BM_Headless_StartToQuit(benchmark::State& state) {
    Measure(state, "quit\n", true);
}
BENCHMARK(BM_Headless_StartToQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// Start to the loading scene's first frame (firstFrameMs) and to the table's (tableFrameMs,
// with the CPU spent by then: tableFrameCpuS); the run quits right after the table's.
void BM_Window_StartToFirstFrame(benchmark::State& state) {
    Measure(state, "wait 0.05\nquit\n", false);
}
BENCHMARK(BM_Window_StartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The window's memory at the table after start, its pictures painted: the script waits a few
// seconds and quits (medianPeakMB, peakMB the worst run).
void BM_Window_TablePeakMemory(benchmark::State& state) {
    Measure(state, "wait 4\nquit\n", false);
}
BENCHMARK(BM_Window_TablePeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The table as a new player sees it, the privacy notice answered, then left alone: the CPU
// 10-30 s after the start (start-up over) and at rest, 25-40 s, and the resident memory 10 s
// after the start (residentMB10s).
void BM_Window_Idle(benchmark::State& state) {
    Measure(state, "wait 1.5\ntap AgreePrivacyPolicy\nwait 40\nquit\n", false,
            {{"cores10to30s", 10, 30}, {"coresAtRest", 25, 40}}, {{"residentMB10s", 10}});
}
BENCHMARK(BM_Window_Idle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// At rest after an animation: the settings opened and closed again 12 s after the start, then
// the CPU over the 15 s after they closed (coresAfterAnimation).
void BM_Window_IdleAfterAnimation(benchmark::State& state) {
    Measure(state,
            "wait 1.5\ntap AgreePrivacyPolicy\nwait 10\ntap ToSettings\nwait 1\n"
            "tap SettingsPanel/ToGame\nwait 17\nquit\n",
            false, {{"coresAfterAnimation", 16, 31}});
}
BENCHMARK(BM_Window_IdleAfterAnimation)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
