/*
 * Turns counts, angles and lists of p-values into test results, each function working from its
 * arguments alone with no shared state. The tests on counts and angles add up a chi-square
 * statistic, work out its degrees of freedom and pass both to ChiSquarePValue, which rests on the
 * incomplete gamma function. Input that leaves nothing to test gives a p-value of 1, so it can
 * never count as a rejection. Sparse cells are meant to be merged before a test on counts, and
 * Holm's adjustment comes last, over the p-values of a whole family.
 */
#include "app/fairness.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {
namespace {

// Regularized upper incomplete gamma Q(a, x): by its series below a + 1 and its continued
// fraction (modified Lentz) above, the usual split; the iteration caps leave room for the
// thousands of degrees of freedom of a large contingency table.
double UpperGamma(double a, double x) {
    // Written as a negation so that NaN also ends here.
    if (!(x > 0)) return 1.0;
    if (!(a > 0)) return 0.0;
    // Computed through logarithms because the gamma function alone overflows a double once a
    // passes about 171.
    const double front = std::exp(-x + a * std::log(x) - std::lgamma(a));
    if (x < a + 1) {
        // The series gives the lower tail, hence the subtraction at the end. For a = 1 and x = 1
        // the sum is 1 + 1/2 + 1/6 + ... = e - 1, times front = 1/e makes 0.632, and the result is
        // 0.368.
        double sum = 1.0 / a, term = sum, ap = a;
        for (int i = 0; i < 100000; ++i) {
            ap += 1;
            term *= x / ap;
            sum += term;
            if (std::abs(term) < std::abs(sum) * 1e-16) break;
        }
        return std::clamp(1.0 - sum * front, 0.0, 1.0);
    }
    // Stands in for a zero denominator, so that the divisions in the loop stay finite.
    constexpr double kTiny = 1e-300;
    double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::abs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::abs(del - 1) < 1e-16) break;
    }
    return std::clamp(front * h, 0.0, 1.0);
}

}  // namespace

double ChiSquarePValue(double chiSquare, double dof) {
    // A chi-square variable is twice a gamma variable of shape dof / 2, so both arguments are
    // halved.
    return UpperGamma(dof / 2, chiSquare / 2);
}

double NormalUpperTail(double z) {
    // erfc keeps its precision far out in the tail, where 1 minus the lower tail would round to 0.
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

double NormalTwoSidedPValue(double z) {
    return std::erfc(std::abs(z) / std::sqrt(2.0));
}

std::vector<double> HolmAdjusted(const std::vector<double>& p) {
    const size_t m = p.size();
    std::vector<size_t> order(m);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p[a] < p[b]; });
    std::vector<double> adjusted(m);
    double running = 0;
    for (size_t rank = 0; rank < m; ++rank) {
        const size_t i = order[rank];
        // The smallest p-value is multiplied by m, the next by m - 1, and so on; the running
        // maximum keeps the order. {0.01, 0.04, 0.03} gives 0.03, 0.06 and then 0.04 raised to
        // 0.06, returned as {0.03, 0.06, 0.06}.
        running = std::max(running, std::min(1.0, static_cast<double>(m - rank) * p[i]));
        adjusted[i] = running;
    }
    return adjusted;
}

TestStatistic GoodnessOfFit(const std::vector<int64_t>& observed,
                            const std::vector<double>& expected, int constraints) {
    TestStatistic t;
    int cells = 0;
    // Entries beyond the shorter list are ignored. Observed {12, 8} against {10, 10} gives 0.4 +
    // 0.4 = 0.8 with 1 degree of freedom.
    for (size_t i = 0; i < observed.size() && i < expected.size(); ++i) {
        if (!(expected[i] > 0)) continue;
        const double d = static_cast<double>(observed[i]) - expected[i];
        t.statistic += d * d / expected[i];
        ++cells;
    }
    t.dof = std::max(0, cells - constraints);
    t.pValue = t.dof > 0 ? ChiSquarePValue(t.statistic, t.dof) : 1.0;
    return t;
}

TestStatistic Independence(const std::vector<std::vector<int64_t>>& table) {
    TestStatistic t;
    if (table.empty()) return t;
    // The first row sets the width, so every other row must be at least as long.
    const size_t columns = table.front().size();
    std::vector<double> row(table.size()), col(columns);
    double total = 0;
    for (size_t r = 0; r < table.size(); ++r)
        for (size_t c = 0; c < columns; ++c) {
            const double n = static_cast<double>(table[r][c]);
            row[r] += n;
            col[c] += n;
            total += n;
        }
    if (total <= 0) return t;
    for (size_t r = 0; r < table.size(); ++r)
        for (size_t c = 0; c < columns; ++c) {
            const double e = row[r] * col[c] / total;
            if (e <= 0) continue;
            const double d = static_cast<double>(table[r][c]) - e;
            t.statistic += d * d / e;
        }
    const auto filled = [](const std::vector<double>& v) {
        return static_cast<int>(std::count_if(v.begin(), v.end(), [](double n) { return n > 0; }));
    };
    // Empty rows and columns added nothing to the statistic, so they must not add degrees of
    // freedom either.
    t.dof = std::max(0, (filled(row) - 1) * (filled(col) - 1));
    t.pValue = t.dof > 0 ? ChiSquarePValue(t.statistic, t.dof) : 1.0;
    return t;
}

std::vector<int> MergeSparseCells(const std::vector<double>& expected, double minExpected) {
    std::vector<int> cell(expected.size(), 0);
    int current = 0;
    double held = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        cell[i] = current;
        held += expected[i];
        // The second condition avoids opening a cell after the last entry. With a minimum of 5,
        // {2, 4, 1, 6, 3} first becomes {0, 0, 1, 1, 2}, and the short 3 then joins cell 1.
        if (held >= minExpected && i + 1 < expected.size()) {
            ++current;
            held = 0;
        }
    }
    // What is left at the end is short: it joins the cell before it.
    if (current > 0 && held < minExpected)
        for (size_t i = expected.size(); i-- > 0 && cell[i] == current;) cell[i] = current - 1;
    return cell;
}

RunsMoments RunsCountMoments(const std::vector<int64_t>& counts) {
    double n = 0, s2 = 0, s3 = 0;
    for (int64_t c : counts) {
        // Cubes are taken in double, as a count of 3,000,000 cubed would overflow 64 bits.
        const double x = static_cast<double>(c);
        n += x;
        s2 += x * x;
        s3 += x * x * x;
    }
    RunsMoments m;
    // No symbols make no runs and one makes exactly one; the variance below would divide by zero
    // for n = 1.
    if (n < 2) return {n, 0};
    // Counts {2, 2} give n = 4, s2 = 8 and s3 = 16: a mean of 3 runs and a variance of 32 / 48 =
    // 0.67.
    m.mean = (n * (n + 1) - s2) / n;
    m.variance = (s2 * (s2 + n * (n + 1)) - 2 * n * s3 - n * n * n) / (n * n * (n - 1));
    return m;
}

TestStatistic HarmonicsTest(const std::vector<double>& angles, int harmonics) {
    TestStatistic t;
    const double n = static_cast<double>(angles.size());
    if (n <= 0 || harmonics <= 0) return t;
    for (int k = 1; k <= harmonics; ++k) {
        double c = 0, s = 0;
        for (double a : angles) {
            c += std::cos(k * a);
            s += std::sin(k * a);
        }
        // Evenly spread angles cancel to nearly 0, while n equal angles give 2n for each harmonic.
        t.statistic += 2.0 / n * (c * c + s * s);
    }
    // Each harmonic brings two sums, cosine and sine, and so two degrees of freedom.
    t.dof = 2.0 * harmonics;
    t.pValue = ChiSquarePValue(t.statistic, t.dof);
    return t;
}

}  // namespace app
