#include "app/sim.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "platform/loop/time.h"
#include "table/wheel/spin_recording.h"

namespace app {
namespace {

uint64_t WorldSeed(uint64_t seed, int world) {
    // splitmix64 of the pair, so neighbouring seeds give unrelated worlds.
    uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(world) + 1;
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
        const SpinRecording spin = SimulateSpin(state, options);
        state = spin.after;
        SpinRecord r;
        r.number = spin.number;
        r.gameSeconds = static_cast<double>(spin.steps.size()) * plat::Time::kFixedStep;
        r.revolutionsBeforeDrop = spin.revolutionsBeforeDrop;
        r.nudged = spin.nudges > 0;
        r.relaunched = spin.relaunches > 0;
        records.push_back(r);
    }
    return records;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Regularized upper incomplete gamma Q(a, x), by series below a + 1 and continued fraction
// above (the usual split, accurate to ~1e-12 here).
double UpperGamma(double a, double x) {
    if (x <= 0) return 1.0;
    const double lg = std::lgamma(a);
    if (x < a + 1) {
        double sum = 1.0 / a, term = sum, ap = a;
        for (int i = 0; i < 1000; ++i) {
            ap += 1;
            term *= x / ap;
            sum += term;
            if (std::abs(term) < std::abs(sum) * 1e-15) break;
        }
        return 1.0 - sum * std::exp(-x + a * std::log(x) - lg);
    }
    double b = x + 1 - a, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::abs(d) < 1e-300) d = 1e-300;
        c = b + an / c;
        if (std::abs(c) < 1e-300) c = 1e-300;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::abs(del - 1) < 1e-15) break;
    }
    return std::exp(-x + a * std::log(x) - lg) * h;
}

struct Report {
    int spins = 0;
    std::array<long, 37> counts{};
    int unsettled = 0, guarded = 0, nudged = 0, relaunched = 0;
    double chiSquare = 0, pValue = 1;
    double pairsChiSquare = 0, pairsDof = 0, pairsPValue = 1;
    double stepChiSquare = 0, stepPValue = 1;
    double secondsMin = 0, secondsMedian = 0, secondsMax = 0;
    double revsMin = 0, revsMedian = 0;
};

Report Analyse(const SimResult& r) {
    Report rep;
    std::vector<double> seconds, revs;
    std::array<std::array<long, 37>, 37> pairs{};
    std::array<long, 37> steps{};
    std::array<int, 37> slotOf{};
    for (int i = 0; i < 37; ++i) slotOf[kWheelOrder[i]] = i;
    long pairCount = 0;
    for (const auto& world : r.worlds) {
        int previous = -1;
        for (const auto& s : world) {
            ++rep.spins;
            seconds.push_back(s.gameSeconds);
            revs.push_back(s.revolutionsBeforeDrop);
            rep.nudged += s.nudged;
            rep.relaunched += s.relaunched;
            rep.guarded += s.nudged || s.relaunched;
            if (s.number < 0 || s.number > 36) {
                ++rep.unsettled;
                previous = -1;
                continue;
            }
            ++rep.counts[s.number];
            if (previous >= 0) {
                ++pairs[previous][s.number];
                ++steps[(slotOf[s.number] - slotOf[previous] + 37) % 37];
                ++pairCount;
            }
            previous = s.number;
        }
    }
    const long settled = rep.spins - rep.unsettled;
    if (settled > 0) {
        const double e = settled / 37.0;
        for (long c : rep.counts) rep.chiSquare += (c - e) * (c - e) / e;
        rep.pValue = ChiSquarePValue(rep.chiSquare, 36);
    }
    // Consecutive outcomes: independence of the 37 x 37 table of pairs, and uniformity of the
    // step around the wheel from one pocket to the next (what a carried-on rotor could bias).
    if (pairCount > 0) {
        std::array<double, 37> row{}, col{};
        for (int a = 0; a < 37; ++a)
            for (int b = 0; b < 37; ++b) {
                row[a] += pairs[a][b];
                col[b] += pairs[a][b];
            }
        int rows = 0, cols = 0;
        for (int i = 0; i < 37; ++i) {
            rows += row[i] > 0;
            cols += col[i] > 0;
        }
        for (int a = 0; a < 37; ++a)
            for (int b = 0; b < 37; ++b) {
                const double e = row[a] * col[b] / pairCount;
                if (e > 0) rep.pairsChiSquare += (pairs[a][b] - e) * (pairs[a][b] - e) / e;
            }
        rep.pairsDof = std::max(1, (rows - 1) * (cols - 1));
        rep.pairsPValue = ChiSquarePValue(rep.pairsChiSquare, rep.pairsDof);
        const double e = pairCount / 37.0;
        for (long c : steps) rep.stepChiSquare += (c - e) * (c - e) / e;
        rep.stepPValue = ChiSquarePValue(rep.stepChiSquare, 36);
    }
    if (!seconds.empty()) {
        rep.secondsMin = *std::min_element(seconds.begin(), seconds.end());
        rep.secondsMax = *std::max_element(seconds.begin(), seconds.end());
        rep.secondsMedian = Median(seconds);
        rep.revsMin = *std::min_element(revs.begin(), revs.end());
        rep.revsMedian = Median(revs);
    }
    return rep;
}

}  // namespace

double ChiSquarePValue(double chiSquare, double dof) {
    return UpperGamma(dof / 2, chiSquare / 2);
}

int MaxSimJobs() {
    return static_cast<int>(std::max(64u, 4 * std::thread::hardware_concurrency()));
}

SimResult Simulate(const SimOptions& o) {
    const int jobs = std::clamp(o.jobs, 1, MaxSimJobs());
    const int spins = std::max(0, o.spins);
    SimResult result;
    result.worlds.resize(jobs);
    const std::clock_t cpu0 = std::clock();
    std::vector<std::thread> threads;
    try {
        for (int j = 0; j < jobs; ++j) {
            const int mine = spins / jobs + (j < spins % jobs ? 1 : 0);
            threads.emplace_back([&, j, mine] { result.worlds[j] = RunWorld(o, j, mine); });
        }
    } catch (...) {
        // The system refused a thread: the ones running finish before the error goes on.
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
    const Report rep = Analyse(r);
    const double msPerSpin = rep.spins ? 1000.0 * r.cpuSeconds / rep.spins : 0;
    const bool settled = rep.spins > rep.unsettled;
    const int jobs = static_cast<int>(r.worlds.size());
    if (o.json) {
        nlohmann::json outcomes = nlohmann::json::array();
        for (const auto& world : r.worlds)
            for (const auto& s : world) outcomes.push_back(s.number);
        nlohmann::json j = {
            {"spins", rep.spins},
            {"counts", rep.counts},
            {"outcomes", outcomes},
            {"unsettled", rep.unsettled},
            {"guarded", rep.guarded},
            {"nudged", rep.nudged},
            {"relaunched", rep.relaunched},
            {"game_seconds",
             {{"min", rep.secondsMin}, {"median", rep.secondsMedian}, {"max", rep.secondsMax}}},
            {"revolutions_before_drop", {{"min", rep.revsMin}, {"median", rep.revsMedian}}},
            {"cpu_seconds", r.cpuSeconds},
            {"cpu_ms_per_spin", msPerSpin},
            {"chi_square", settled ? nlohmann::json(rep.chiSquare) : nlohmann::json()},
            {"p_value", settled ? nlohmann::json(rep.pValue) : nlohmann::json()},
            {"serial",
             {{"pairs_chi_square", rep.pairsChiSquare},
              {"pairs_dof", rep.pairsDof},
              {"pairs_p_value", rep.pairsPValue},
              {"slot_step_chi_square", rep.stepChiSquare},
              {"slot_step_p_value", rep.stepPValue}}},
            {"seed", o.seed},
            {"jobs", jobs},
        };
        out << j.dump() << "\n";
    } else {
        out << std::fixed << std::setprecision(3);
        out << "spins " << rep.spins << " on " << jobs << " worlds, seed " << o.seed << "\n";
        out << "counts";
        for (int n = 0; n < 37; ++n)
            out << (n % 10 == 0 ? "\n  " : " ") << n << ":" << rep.counts[n];
        out << "\n";
        // No settled spin, no evidence either way.
        if (!settled)
            out << "chi-square: no settled spins, no verdict\n";
        else
            out << "chi-square " << rep.chiSquare << " (36 dof), p " << rep.pValue
                << (rep.pValue < 0.01 ? "  UNFAIR at the 99% level" : "  fair at the 99% level")
                << "\n";
        out << "serial: pairs chi-square " << rep.pairsChiSquare << " ("
            << static_cast<int>(rep.pairsDof) << " dof), p " << rep.pairsPValue
            << "; pocket step chi-square " << rep.stepChiSquare << " (36 dof), p " << rep.stepPValue
            << "\n";
        out << "unsettled " << rep.unsettled << ", guarded " << rep.guarded << " (nudged "
            << rep.nudged << ", relaunched " << rep.relaunched << ")\n";
        out << "game seconds min " << rep.secondsMin << ", median " << rep.secondsMedian << ", max "
            << rep.secondsMax << "\n";
        out << "revolutions before the drop: min " << rep.revsMin << ", median " << rep.revsMedian
            << "\n";
        out << "cpu " << r.cpuSeconds << " s, " << msPerSpin << " ms a spin\n";
    }
    return rep.unsettled == 0 ? 0 : 1;
}

}  // namespace app
