#include "app/sim.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <iostream>
#include <system_error>
#include <thread>

#include "app/sim_battery.h"
#include "app/sim_launch.h"
#include "app/sim_report.h"
#include "platform/loop/time.h"
#include "table/wheel/spin_recording.h"

namespace app {
namespace {

uint64_t WorldSeed(uint64_t seed, int block) {
    // splitmix64 of the pair, so neighbouring seeds and blocks give unrelated worlds.
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(block) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<SpinRecord> RunWorld(const SimOptions& o, int index, int spins) {
    // One player's wheel: each spin is the game's own (SimulateSpin), thrown from where the last
    // one left the rotor, the launch pivot and the random.
    ThrowState state;
    state.random.reseed(WorldSeed(o.seed, index));
    state.rotateSpeed = o.wheel.rotateSpeed;
    SpinOptions options;
    options.wheel = o.wheel;
    options.maxSeconds = o.maxSpinSeconds;

    std::vector<SpinRecord> records;
    records.reserve(spins);
    for (int s = 0; s < spins; ++s) {
        SpinRecord r;
        ReadThrowDraws(state.random, r);
        const SpinRecording spin = SimulateSpin(state, options);
        ReadLaunch(state, spin, r);
        state = spin.after;
        r.number = spin.number;
        r.gameSeconds = static_cast<double>(spin.steps.size()) * plat::Time::kFixedStep;
        r.revolutionsBeforeDrop = spin.revolutionsBeforeDrop;
        r.nudges = spin.nudges;
        r.relaunches = spin.relaunches;
        r.nudged = spin.nudges > 0;
        r.relaunched = spin.relaunches > 0;
        records.push_back(r);
    }
    return records;
}

}  // namespace

int MaxSimJobs() {
    return static_cast<int>(std::max(64u, 4 * std::thread::hardware_concurrency()));
}

SimResult Simulate(const SimOptions& o) {
    const int spins = std::max(0, o.spins);
    const int blockSpins = std::max(1, o.blockSpins);
    const int blocks = (spins + blockSpins - 1) / blockSpins;
    const int jobs = std::clamp(o.jobs, 1, std::max(1, std::min(blocks, MaxSimJobs())));
    SimResult result;
    result.worlds.resize(blocks);
    result.jobs = jobs;
    // Each thread takes the next block not yet taken: which thread spins a block changes
    // nothing in it.
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int b = next++; b < blocks; b = next++)
            result.worlds[b] = RunWorld(o, b, std::min(blockSpins, spins - b * blockSpins));
    };
    const std::clock_t cpu0 = std::clock();
    std::vector<std::thread> threads;
    try {
        for (int j = 0; j < jobs; ++j) threads.emplace_back(work);
    } catch (...) {
        // The system refused a thread: the ones running finish before the error goes on.
        next = blocks;
        for (auto& t : threads) t.join();
        throw;
    }
    for (auto& t : threads) t.join();
    result.cpuSeconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    return result;
}

int RunSim(const SimOptions& o, std::ostream& out) {
    SimResult r;
    try {
        r = Simulate(o);
    } catch (const std::system_error& e) {
        std::cerr << "roulette sim: cannot start " << o.jobs << " worlds: " << e.what() << "\n";
        return 2;
    }
    const FairnessReport rep = RunBattery(r, o.wheel.rotateSpeed);
    std::string error;
    if (!o.csvPath.empty() && !WriteSpinsCsvFile(o.csvPath, r, &error)) {
        std::cerr << "roulette sim: " << error << "\n";
        return 2;
    }
    if (!o.reportDir.empty() && !WriteReportFolder(o.reportDir, o, r, rep, &error)) {
        std::cerr << "roulette sim: " << error << "\n";
        return 2;
    }
    if (o.json)
        out << ReportJson(o, r, rep) << "\n";
    else
        WriteReportText(out, o, r, rep);
    return rep.unsettled == 0 ? 0 : 1;
}

}  // namespace app
