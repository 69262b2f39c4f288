#include "app/sim_battery.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

#include "app/sim_launch.h"
#include "table/layout.h"

namespace app {
namespace {

using Segment = std::vector<const SpinRecord*>;
using Symbol = std::function<int(int number)>;

constexpr double kMinExpected = 10.0;

// The runs of spins with a result, block by block: a spin without one cuts its block.
std::vector<Segment> Segments(const SimResult& r) {
    std::vector<Segment> out;
    for (const auto& block : r.worlds) {
        Segment s;
        for (const SpinRecord& spin : block) {
            if (spin.number >= 0 && spin.number <= 36) {
                s.push_back(&spin);
            } else if (!s.empty()) {
                out.push_back(std::move(s));
                s.clear();
            }
        }
        if (!s.empty()) out.push_back(std::move(s));
    }
    return out;
}

BatteryTest Named(std::string name, std::string about, TestStatistic t) {
    BatteryTest b;
    b.name = std::move(name);
    b.about = std::move(about);
    b.result = t;
    return b;
}

// A standard normal score as a test: its square, a chi-square of one degree of freedom, which
// has the same two-sided p-value.
BatteryTest NormalTest(std::string name, std::string about, double z) {
    if (!std::isfinite(z)) z = 0;
    BatteryTest b = Named(std::move(name), std::move(about), {z * z, 1, NormalTwoSidedPValue(z)});
    b.z = z;
    b.hasZ = true;
    return b;
}

TestStatistic UniformCounts(const std::vector<int64_t>& counts) {
    double total = 0;
    for (int64_t c : counts) total += static_cast<double>(c);
    return GoodnessOfFit(
        counts, std::vector<double>(counts.size(), total / static_cast<double>(counts.size())));
}

// Observed counts against expected ones after merging sparse cells, the expectations scaled
// to the observed total (so the law's shape is tested, one constraint).
TestStatistic ShapeTest(const std::vector<int64_t>& observed, const std::vector<double>& expected,
                        double minExpected) {
    double observedTotal = 0, expectedTotal = 0;
    for (int64_t o : observed) observedTotal += static_cast<double>(o);
    for (double e : expected) expectedTotal += e;
    if (observedTotal <= 0 || expectedTotal <= 0) return {};
    std::vector<double> scaled(expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        scaled[i] = expected[i] * observedTotal / expectedTotal;
    const std::vector<int> cell = MergeSparseCells(scaled, minExpected);
    const int cells = cell.empty() ? 0 : cell.back() + 1;
    std::vector<int64_t> o(cells, 0);
    std::vector<double> e(cells, 0);
    for (size_t i = 0; i < cell.size(); ++i) {
        o[cell[i]] += observed[i];
        e[cell[i]] += scaled[i];
    }
    return GoodnessOfFit(o, e);
}

TestStatistic Sum(const std::vector<TestStatistic>& parts) {
    TestStatistic t;
    for (const TestStatistic& p : parts) {
        t.statistic += p.statistic;
        t.dof += p.dof;
    }
    t.pValue = t.dof > 0 ? ChiSquarePValue(t.statistic, t.dof) : 1.0;
    return t;
}

// Lengths of the runs of each named symbol against the geometric law of a fair wheel. Only runs
// that end inside their segment are counted (the last is cut off), and the law is the one of
// such runs in a segment of that length: a run of k of a symbol of chance p starting at t
// (t = 0, or after another symbol) that ends at t + k < L has chance (t ? 1 - p : 1) p^k (1 - p).
TestStatistic RunLengths(const std::vector<Segment>& segments, const Symbol& symbolOf,
                         const std::vector<double>& chances) {
    size_t longest = 0;
    for (const Segment& s : segments) longest = std::max(longest, s.size());
    if (longest < 2) return {};
    const size_t cap = longest;  // lengths 1 .. longest - 1
    std::vector<TestStatistic> parts;
    for (size_t c = 0; c < chances.size(); ++c) {
        const double p = chances[c];
        std::vector<int64_t> observed(cap, 0);
        std::vector<double> expected(cap, 0);
        for (const Segment& s : segments) {
            const size_t L = s.size();
            double pk = 1;
            for (size_t k = 1; k < L; ++k) {
                pk *= p;
                expected[k] += pk * (1 - p) * (1 + (1 - p) * static_cast<double>(L - 1 - k));
            }
            size_t start = 0;
            for (size_t i = 1; i <= L; ++i) {
                if (i < L && symbolOf(s[i]->number) == symbolOf(s[start]->number)) continue;
                if (i < L && symbolOf(s[start]->number) == static_cast<int>(c))
                    ++observed[i - start];
                start = i;
            }
        }
        observed.erase(observed.begin());
        expected.erase(expected.begin());
        parts.push_back(ShapeTest(observed, expected, kMinExpected));
    }
    return Sum(parts);
}

// Wald and Wolfowitz's count of runs (any number of symbols), segment by segment, as one score.
double RunsScore(const std::vector<Segment>& segments, const Symbol& symbolOf, int symbols) {
    double runs = 0, mean = 0, variance = 0;
    for (const Segment& s : segments) {
        if (s.size() < 2) continue;
        std::vector<int64_t> counts(symbols, 0);
        for (size_t i = 0; i < s.size(); ++i) {
            ++counts[symbolOf(s[i]->number)];
            if (i == 0 || symbolOf(s[i]->number) != symbolOf(s[i - 1]->number)) runs += 1;
        }
        const RunsMoments m = RunsCountMoments(counts);
        mean += m.mean;
        variance += m.variance;
    }
    return variance > 0 ? (runs - mean) / std::sqrt(variance) : 0.0;
}

// Spins between one result of a number and its next, against the geometric law cut to the
// segment: in L spins, a gap of g follows a given spin's number with chance (1/37)(36/37)^(g-1)
// when that spin lies at least g before the end, so L - g spins can show it.
TestStatistic Gaps(const std::vector<Segment>& segments) {
    size_t longest = 0;
    for (const Segment& s : segments) longest = std::max(longest, s.size());
    if (longest < 2) return {};
    std::vector<int64_t> observed(longest, 0);
    std::vector<double> expected(longest, 0);
    const double p = 1.0 / 37.0;
    double total = 0;
    for (const Segment& s : segments) {
        const size_t L = s.size();
        double q = 1;
        for (size_t g = 1; g < L; ++g) {
            expected[g] += static_cast<double>(L - g) * p * q;
            total += static_cast<double>(L - g) * p * q;
            q *= 1 - p;
        }
        std::array<long, 37> last;
        last.fill(-1);
        for (size_t i = 0; i < L; ++i) {
            long& seen = last[s[i]->number];
            if (seen >= 0) ++observed[i - static_cast<size_t>(seen)];
            seen = static_cast<long>(i);
        }
    }
    observed.erase(observed.begin());
    expected.erase(expected.begin());
    return ShapeTest(observed, expected, std::max(kMinExpected, total / 50.0));
}

// The winner by a column of the spin (a draw's tenth, the rotor's phase): independence.
TestStatistic WinnerBy(const std::vector<Segment>& segments, int columns,
                       const std::function<int(const SpinRecord&)>& columnOf) {
    std::vector<std::vector<int64_t>> table(37, std::vector<int64_t>(columns, 0));
    for (const Segment& s : segments)
        for (const SpinRecord* r : s) ++table[r->number][std::clamp(columnOf(*r), 0, columns - 1)];
    return Independence(table);
}

int Tenth(float u) {
    return std::clamp(static_cast<int>(std::floor(u * 10.0f)), 0, 9);
}

}  // namespace

FairnessReport RunBattery(const SimResult& r, double rotateSpeed) {
    FairnessReport rep;
    rep.blocks = static_cast<int>(r.worlds.size());
    for (const auto& block : r.worlds)
        for (const SpinRecord& s : block) {
            ++rep.spins;
            rep.laps.push_back(s.revolutionsBeforeDrop);
            rep.seconds.push_back(s.gameSeconds);
            rep.nudged += s.nudged;
            rep.relaunched += s.relaunched;
            rep.guarded += s.nudged || s.relaunched;
            if (s.number < 0 || s.number > 36) {
                ++rep.unsettled;
                continue;
            }
            ++rep.settled;
            ++rep.counts[s.number];
            if (s.launchPocket >= 0)
                ++rep.offsets[(SlotOf(s.number) - SlotOf(s.launchPocket) + 37) % 37];
        }
    rep.hasVerdict = rep.settled > 0;
    if (!rep.hasVerdict) return rep;

    const std::vector<Segment> segments = Segments(r);
    const std::vector<int64_t> counts(rep.counts.begin(), rep.counts.end());
    rep.tests.push_back(Named("pocket counts", "each of the 37 pockets wins 1/37 of the spins",
                              UniformCounts(counts)));
    rep.offsetTest = UniformCounts(std::vector<int64_t>(rep.offsets.begin(), rep.offsets.end()));

    // Pairs of one spin and the next.
    std::vector<std::vector<int64_t>> pairs(37, std::vector<int64_t>(37, 0));
    std::vector<int64_t> steps(37, 0);
    double products = 0, pairCount = 0;
    for (const Segment& s : segments)
        for (size_t i = 1; i < s.size(); ++i) {
            const int a = s[i - 1]->number, b = s[i]->number;
            ++pairs[a][b];
            ++steps[(SlotOf(b) - SlotOf(a) + 37) % 37];
            products += (a - 18.0) * (b - 18.0);
            pairCount += 1;
        }
    // A fair number has mean 18 and variance (37^2 - 1) / 12 = 114, so the lag-1 correlation
    // times the square root of the pairs is a standard normal score.
    const double serialZ = pairCount > 0 ? products / (114.0 * std::sqrt(pairCount)) : 0.0;
    rep.tests.push_back(NormalTest("lag-1 serial correlation",
                                   "a number does not lean toward the one before it", serialZ));
    rep.tests.push_back(Named("next-spin table 37 x 37",
                              "the next number is independent of this one", Independence(pairs)));
    rep.tests.push_back(Named("next-spin step round the wheel",
                              "pockets from one winner to the next are uniform",
                              UniformCounts(steps)));

    const Symbol colour = [](int n) { return n == 0 ? 2 : (table::IsRed(n) ? 0 : 1); };
    const Symbol parity = [](int n) { return n == 0 ? 2 : n % 2; };
    const Symbol dozen = [](int n) { return n == 0 ? 3 : (n - 1) / 12; };
    rep.tests.push_back(Named("colour run lengths", "runs of red and of black are geometric",
                              RunLengths(segments, colour, {18.0 / 37, 18.0 / 37})));
    rep.tests.push_back(Named("parity run lengths", "runs of odd and of even are geometric",
                              RunLengths(segments, parity, {18.0 / 37, 18.0 / 37})));
    rep.tests.push_back(Named("dozen run lengths", "runs of each dozen are geometric",
                              RunLengths(segments, dozen, {12.0 / 37, 12.0 / 37, 12.0 / 37})));
    rep.tests.push_back(NormalTest("colour runs (Wald-Wolfowitz)",
                                   "colours change as often as chance has them",
                                   RunsScore(segments, colour, 3)));
    rep.tests.push_back(NormalTest("parity runs (Wald-Wolfowitz)",
                                   "odd, even and zero change as often as chance has them",
                                   RunsScore(segments, parity, 3)));
    rep.tests.push_back(NormalTest("dozen runs (Wald-Wolfowitz)",
                                   "dozens and zero change as often as chance has them",
                                   RunsScore(segments, dozen, 4)));
    rep.tests.push_back(Named("gaps between repeats",
                              "spins until a number comes again are geometric, cut to the block",
                              Gaps(segments)));

    // The rotor stands on one of its step phases at each throw; coarser groups of neighbouring
    // phases only when there are too few spins to fill 37 x 240 cells.
    const int phases =
        rotateSpeed > 0 ? std::max(1, static_cast<int>(std::lround(360.0 / rotateSpeed))) : 1;
    const int groups =
        static_cast<int>(std::min<int64_t>(phases, std::max<int64_t>(2, rep.settled / (37 * 5))));
    const auto phaseOf = [&](const SpinRecord& s) {
        const long p = phases > 1 ? std::lround(s.rotorDegrees / rotateSpeed) % phases : 0;
        return static_cast<int>((p + phases) % phases * groups / phases);
    };
    rep.tests.push_back(Named(groups == phases
                                  ? "winner by rotor phase (" + std::to_string(phases) + " phases)"
                                  : "winner by rotor phase (" + std::to_string(groups) +
                                        " groups of " + std::to_string(phases) + ")",
                              "the winner does not depend on where the rotor stands at the throw",
                              WinnerBy(segments, groups, phaseOf)));
    rep.tests.push_back(Named(
        "winner by pivot draw (tenths)", "the winner does not depend on the throw's direction draw",
        WinnerBy(segments, 10, [](const SpinRecord& s) { return Tenth(s.pivotDraw); })));
    rep.tests.push_back(
        Named("winner by impulse draw (tenths)",
              "the winner does not depend on the throw's strength draw",
              WinnerBy(segments, 10, [](const SpinRecord& s) { return Tenth(s.impulseDraw); })));
    std::vector<double> places;
    for (const Segment& s : segments)
        for (const SpinRecord* spin : s)
            places.push_back(
                glm::radians(WrapDegrees(SlotDegrees(SlotOf(spin->number)) + spin->rotorDegrees)));
    rep.tests.push_back(Named("winner's place in the bowl at the throw",
                              "where the winning pocket stood is uniform (harmonics 1 to " +
                                  std::to_string(kPlaceHarmonics) + ")",
                              HarmonicsTest(places, kPlaceHarmonics)));

    std::vector<double> p;
    for (const BatteryTest& t : rep.tests) p.push_back(t.result.pValue);
    const std::vector<double> holm = HolmAdjusted(p);
    for (size_t i = 0; i < rep.tests.size(); ++i) {
        rep.tests[i].holmPValue = holm[i];
        if (holm[i] <= kVerdictAlpha) rep.fair = false;
    }
    return rep;
}

}  // namespace app
