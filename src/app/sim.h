#pragma once
// `roulette sim`: many real physics spins of the wheel scene, as fast as the CPU allows, with
// a fairness report. Each of `jobs` players runs on its own thread and spins one spin after
// another as a player would (the rotor and the launch pivot carry on from the last spin),
// through the function the game computes its spins with (SimulateSpin): the pivot's random
// turn, ResetBallBody, the guard, the resting rule.
// The same seed and jobs give the same counts and outcomes. RunSim exits 1 when a spin did
// not settle, else 0.

#include <cstdint>
#include <ostream>
#include <vector>

#include "table/wheel/wheel_builder.h"

namespace app {

struct SimOptions {
    int spins = 1000;
    uint64_t seed = 1;
    int jobs = 1;
    bool json = false;
    WheelOptions wheel = [] {
        WheelOptions w;
        w.visuals = false;
        return w;
    }();
    // A spin with no result after this long (game seconds) counts as unsettled.
    double maxSpinSeconds = 300.0;
};

// One spin as the simulator saw it.
struct SpinRecord {
    int number = -1;  // -1: no result
    double gameSeconds = 0;
    double revolutionsBeforeDrop = 0;  // turns of the ball about the axis before the rotor
    bool nudged = false;
    bool relaunched = false;
};

struct SimResult {
    std::vector<std::vector<SpinRecord>> worlds;  // world by world, in the order each spun
    double cpuSeconds = 0;
};

// The most worlds a run spins at once: a few per core, at least 64; more are capped to it.
int MaxSimJobs();

// Runs the spins; no output.
SimResult Simulate(const SimOptions& options);
// Writes the report (JSON with options.json, else a text summary); returns the exit status.
int RunSim(const SimOptions& options, std::ostream& out);

// Upper tail of the chi-square distribution with `dof` degrees of freedom.
double ChiSquarePValue(double chiSquare, double dof);

}  // namespace app
