#pragma once
// The fairness battery over the simulator's spins: each test with its statistic, degrees of
// freedom and p-value, Holm's correction over all of them, and one verdict at the 99% level.
//
// Sequences are read block by block (a block's spins follow one another in one world) and cut
// where a spin gave no result. The offset from the pocket under the ball at the throw to the
// winner is reported beside the battery, not in it: a real wheel ties them too, and it is
// harmless because bets close at Spin, before the ball is thrown.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/fairness.h"
#include "app/sim.h"

namespace app {

// Family-wise level of the verdict: 1%.
inline constexpr double kVerdictAlpha = 0.01;
// The harmonics of the winner's place in the bowl at the throw (8: the diamonds' period).
inline constexpr int kPlaceHarmonics = 8;
// Why the offset at the throw is harmless, as the report says it.
inline constexpr const char* kBetsCloseLine =
    "bets close at Spin, before the ball is thrown: where it starts is never known to a bet";

struct BatteryTest {
    std::string name;   // short, for the table: "pocket counts"
    std::string about;  // what it checks, one line
    TestStatistic result;
    double z = 0;  // the standard normal score, for the tests that have one
    bool hasZ = false;
    double holmPValue = 1;  // after Holm's correction over the battery
};

struct FairnessReport {
    int64_t spins = 0, settled = 0, unsettled = 0;
    int64_t guarded = 0, nudged = 0, relaunched = 0;
    int blocks = 0;
    std::array<int64_t, 37> counts{};  // by pocket number
    std::vector<BatteryTest> tests;
    bool hasVerdict = false;  // some spin settled
    bool fair = true;         // no test rejected at kVerdictAlpha after Holm's correction
    // Pockets from the one under the ball at the throw to the winner, in the numbers' order
    // round the wheel, and its uniformity (information, not in the verdict).
    std::array<int64_t, 37> offsets{};
    TestStatistic offsetTest;
    // Of every spin, in the order spun: laps of the ball before it met the rotor, game seconds.
    std::vector<double> laps, seconds;
};

// Runs the battery; `rotateSpeed` is the rotor's turn a physics step, degrees.
FairnessReport RunBattery(const SimResult& result, double rotateSpeed);

}  // namespace app
