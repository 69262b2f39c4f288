// The fairness maths against values from the tables (and from closed forms where a law has one).

#include "app/fairness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Tail {
    double x, dof, p;
};

TEST(Fairness, ChiSquarePValue_MatchesTheTables) {
    const Tail cases[] = {
        {6.634897, 1, 0.01},     {3.841459, 1, 0.05},    {9.210340, 2, 0.01},
        {23.209251, 10, 0.01},   {58.619210, 36, 0.01},  {35.335609, 36, 0.5},
        {135.806723, 100, 0.01}, {1106.969, 1000, 0.01}, {0.0, 36, 1.0},
    };
    for (const Tail& c : cases)
        EXPECT_NEAR(app::ChiSquarePValue(c.x, c.dof), c.p, c.p * 2e-5 + 1e-12)
            << c.x << " on " << c.dof;
    // Closed forms: two degrees of freedom give e^(-x/2), one gives erfc(sqrt(x/2)).
    for (double x : {0.1, 1.0, 4.0, 20.0, 60.0, 150.0}) {
        EXPECT_NEAR(app::ChiSquarePValue(x, 2), std::exp(-x / 2), std::exp(-x / 2) * 1e-10) << x;
        EXPECT_NEAR(app::ChiSquarePValue(x, 1), std::erfc(std::sqrt(x / 2)),
                    std::erfc(std::sqrt(x / 2)) * 1e-9)
            << x;
    }
}

// The large tables of the battery (37 x 240 cells): the Wilson-Hilferty normal form is good to
// a few parts in ten thousand there, and the tails stay monotone and inside [0, 1].
TEST(Fairness, ChiSquarePValue_HoldsForThousandsOfDegreesOfFreedom) {
    for (double dof : {1296.0, 8604.0}) {
        for (double z : {-2.326348, 0.0, 2.326348}) {
            const double h = 2.0 / (9.0 * dof);
            const double x = dof * std::pow(1 - h + z * std::sqrt(h), 3);
            EXPECT_NEAR(app::ChiSquarePValue(x, dof), app::NormalUpperTail(z), 5e-4)
                << dof << " " << z;
        }
        EXPECT_GT(app::ChiSquarePValue(dof, dof), app::ChiSquarePValue(dof + 1, dof));
        EXPECT_NEAR(app::ChiSquarePValue(10 * dof, dof), 0.0, 1e-300);
    }
}

TEST(Fairness, Normal_MatchesTheTables) {
    EXPECT_NEAR(app::NormalUpperTail(0.0), 0.5, 1e-15);
    EXPECT_NEAR(app::NormalUpperTail(1.959964), 0.025, 1e-8);
    EXPECT_NEAR(app::NormalUpperTail(3.0), 0.001349898, 1e-9);
    EXPECT_NEAR(app::NormalUpperTail(-1.644854), 0.95, 1e-7);
    EXPECT_NEAR(app::NormalTwoSidedPValue(2.575829), 0.01, 1e-8);
    EXPECT_NEAR(app::NormalTwoSidedPValue(-2.575829), 0.01, 1e-8);
}

TEST(Fairness, Holm_StepsDownAndStaysMonotone) {
    // Sorted: 0.005 x 4, 0.01 x 3, 0.03 x 2, then 0.04 x 1 raised to the 0.06 before it.
    const std::vector<double> p = {0.01, 0.04, 0.03, 0.005};
    const std::vector<double> expected = {0.03, 0.06, 0.06, 0.02};
    const std::vector<double> adjusted = app::HolmAdjusted(p);
    ASSERT_EQ(adjusted.size(), 4u);
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(adjusted[i], expected[i], 1e-15) << i;
    EXPECT_EQ(app::HolmAdjusted({0.5, 0.9}), (std::vector<double>{1.0, 1.0}));
    EXPECT_TRUE(app::HolmAdjusted({}).empty());
}

TEST(Fairness, PearsonTests_CountCellsAndDegreesOfFreedom) {
    const app::TestStatistic fit = app::GoodnessOfFit({10, 20, 30}, {20, 20, 20});
    EXPECT_NEAR(fit.statistic, 10.0, 1e-12);
    EXPECT_EQ(fit.dof, 2);
    EXPECT_NEAR(fit.pValue, std::exp(-5.0), 1e-12);
    // A cell expected empty is no cell.
    EXPECT_EQ(app::GoodnessOfFit({0, 5, 5}, {0, 5, 5}).dof, 1);

    // Margins 30/70 and 40/60 of 100: expected 12, 18, 28, 42, each off by 2.
    const app::TestStatistic ind = app::Independence({{10, 20}, {30, 40}});
    EXPECT_NEAR(ind.statistic, 4.0 / 12 + 4.0 / 18 + 4.0 / 28 + 4.0 / 42, 1e-12);
    EXPECT_EQ(ind.dof, 1);
    // Empty rows and columns do not count.
    EXPECT_EQ(app::Independence({{0, 0, 0}, {5, 5, 0}, {5, 6, 0}}).dof, 1);
    EXPECT_EQ(app::Independence({}).dof, 0);
}

TEST(Fairness, MergeSparseCells_JoinsTheThinTailIntoTheCellBefore) {
    EXPECT_EQ(app::MergeSparseCells({50, 20, 8, 3, 2, 1}, 10),
              (std::vector<int>{0, 1, 2, 2, 2, 2}));
    EXPECT_EQ(app::MergeSparseCells({50, 20, 8, 3, 12}, 10), (std::vector<int>{0, 1, 2, 2, 3}));
    EXPECT_EQ(app::MergeSparseCells({3, 4}, 10), (std::vector<int>{0, 0}));
}

// Checked against every order of the symbols counted by hand.
TEST(Fairness, RunsCountMoments_MatchEveryOrderCounted) {
    struct Case {
        std::vector<int64_t> counts;
        double mean, variance;
    };
    const Case cases[] = {
        {{3, 4}, 31.0 / 7, 68.0 / 49},
        {{2, 3, 2}, 39.0 / 7, 148.0 / 147},
        {{1, 2, 3, 2}, 27.0 / 4, 101.0 / 112},
    };
    for (const Case& c : cases) {
        const app::RunsMoments m = app::RunsCountMoments(c.counts);
        EXPECT_NEAR(m.mean, c.mean, 1e-12);
        EXPECT_NEAR(m.variance, c.variance, 1e-12);
    }
}

TEST(Fairness, Harmonics_SeeClumpsButNotPocketsSpreadEvenly) {
    std::vector<double> even, clump(100, 1.0);
    for (int i = 0; i < 37 * 20; ++i) even.push_back(2 * M_PI * (i % 37) / 37.0);
    const app::TestStatistic spread = app::HarmonicsTest(even, 8);
    EXPECT_NEAR(spread.statistic, 0.0, 1e-9);
    EXPECT_EQ(spread.dof, 16);
    // All in one place: 2/n n^2 on every harmonic.
    EXPECT_NEAR(app::HarmonicsTest(clump, 1).statistic, 200.0, 1e-9);
    EXPECT_LT(app::HarmonicsTest(clump, 8).pValue, 1e-100);
}

}  // namespace
