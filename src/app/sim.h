#pragma once
// `roulette sim`: many real physics spins of the wheel scene, as fast as the CPU allows, with
// a fairness report. The spins are drawn in blocks of kSimBlockSpins: each block is one
// player's wheel, seeded from the seed and the block's index, that spins one spin after another
// (the rotor and the launch pivot carry on from the last spin) through the function the game
// computes its spins with (SimulateSpin): the pivot's random turn, ResetBallBody, the guard, the
// resting rule. The `jobs` threads only share the blocks out, so the same seed and spins give
// the same spins, and the same report, whatever the jobs. RunSim exits 1 when a spin did not
// settle, else 0.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/fairness.h"
#include "table/wheel/wheel_builder.h"

namespace app {

// Spins of one block (the last block of a run may be shorter).
inline constexpr int kSimBlockSpins = 500;

struct SimOptions {
    int spins = 1000;
    uint64_t seed = 1;
    int jobs = 1;
    bool json = false;
    int blockSpins = kSimBlockSpins;  // tests may draw smaller blocks
    std::string csvPath;              // one row a spin; none: no file
    std::string reportDir;            // the CSV, the JSON and the PNG page; none: no folder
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
    int nudges = 0;
    int relaunches = 0;
    // The throw, read from a copy of the world's generator so that no draw changes: u of the
    // pivot's turn (360 u degrees) and of the impulse (10 + 10 u).
    float pivotDraw = 0;
    float impulseDraw = 0;
    // At the throw, in degrees about the wheel's axis in the rotor's sense of turning, [0, 360):
    // the rotor's turn, and the ball's place in the bowl. With them the pocket under the ball.
    double rotorDegrees = 0;
    double ballDegrees = 0;
    int launchPocket = -1;
};

struct SimResult {
    std::vector<std::vector<SpinRecord>> worlds;  // block by block, in the order each spun
    int jobs = 1;                                 // threads that spun them
    double cpuSeconds = 0;
};

// The most worlds a run spins at once: a few per core, at least 64; more are capped to it.
int MaxSimJobs();

// Runs the spins; no output.
SimResult Simulate(const SimOptions& options);
// Writes the report (JSON with options.json, else a text summary); returns the exit status.
int RunSim(const SimOptions& options, std::ostream& out);

}  // namespace app
