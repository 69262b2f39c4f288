#pragma once
// The statistics under the simulator's fairness battery: tail probabilities of the chi-square
// and normal laws, Pearson's tests on counts, the runs count of a sequence, circular harmonics
// and Holm's correction for many tests. Plain maths, no game state.

#include <cstdint>
#include <vector>

namespace app {

// A test's outcome: its statistic, the degrees of freedom of its chi-square law, the chance of a
// statistic at least as large if the null holds.
struct TestStatistic {
    double statistic = 0;
    double dof = 0;
    double pValue = 1;
};

// Upper tail of the chi-square law with `dof` degrees of freedom: P(X >= chiSquare).
double ChiSquarePValue(double chiSquare, double dof);
// Upper tail of the standard normal law: P(Z >= z).
double NormalUpperTail(double z);
// Both tails: P(|Z| >= |z|).
double NormalTwoSidedPValue(double z);

// Holm's step-down adjustment, in the order given: a test is rejected at family level alpha
// when its adjusted p-value is at most alpha. Each result lies in [p, 1].
std::vector<double> HolmAdjusted(const std::vector<double>& pValues);

// Pearson's chi-square of counts against expected counts; cells expected empty are left out.
// dof is the cells counted less `constraints` (1 when the expectations were scaled to the
// observed total).
TestStatistic GoodnessOfFit(const std::vector<int64_t>& observed,
                            const std::vector<double>& expected, int constraints = 1);

// Pearson's chi-square of independence of a two-way table of counts from its margins; empty
// rows and columns are left out, dof (rows - 1)(columns - 1).
TestStatistic Independence(const std::vector<std::vector<int64_t>>& table);

// Merges neighbouring cells, first to last, until each holds at least `minExpected` expected
// counts (a short last cell joins the one before it). Returns each cell's new index.
std::vector<int> MergeSparseCells(const std::vector<double>& expected, double minExpected);

// The number of runs (maximal blocks of one symbol) of a sequence whose symbols come in these
// counts, if every order of them is equally likely: its mean and variance (Wald and Wolfowitz,
// for any number of symbols).
struct RunsMoments {
    double mean = 0;
    double variance = 0;
};
RunsMoments RunsCountMoments(const std::vector<int64_t>& counts);

// Uniformity of angles (radians) on the circle by their first `harmonics` harmonics: the sum
// over k of 2/n |sum e^(i k angle)|^2, a chi-square with 2 x harmonics dof for uniform angles
// (valid too for angles spread evenly over 37 pockets while k stays under 37 / 2).
TestStatistic HarmonicsTest(const std::vector<double>& angles, int harmonics);

}  // namespace app
