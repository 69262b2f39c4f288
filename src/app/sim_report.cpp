/*
 * Turns a finished simulation and its fairness report into a CSV of the spins, a JSON object, a
 * plain-text summary and a one-page PNG. WriteReportFolder makes the directory and writes the CSV,
 * the JSON and the PNG in that order, stopping at the first failure; the text goes to a stream by
 * a separate call. The test statistics and p-values arrive ready in FairnessReport, and this code
 * adds medians, chart scales and the 99% band. hasVerdict has to be looked at before fair, and the
 * charts are drawn only when it is set.
 */
#include "app/sim_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/render/painter.h"
#include "platform/render/png.h"
#include "table/layout.h"
#include "table/pocket_colours.h"

namespace app {
namespace {

// Two-sided 99% point of the standard normal law.
constexpr double kZ99 = 2.5758293035489004;

std::string Fixed(double v, int decimals) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(decimals) << v;
    return s.str();
}

// A p-value as a person reads it: four decimals, or its power of ten when smaller.
std::string PText(double p) {
    // Below this, four decimals would round towards 0.0000: 0.00003 is written as 3.0e-05 instead.
    if (p >= 1e-4) return Fixed(p, 4);
    std::ostringstream s;
    s << std::scientific << std::setprecision(1) << p;
    return s.str();
}

std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5. The test on i keeps 123456 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

struct Summary {
    double min = 0, median = 0, max = 0;
};

// Takes its own copy to sort, because the report's laps and seconds are kept in the order spun. No
// values give three zeros, and an even count takes the mean of the middle two: 1, 2, 4, 9 has the
// median 3.
Summary Summarise(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]), v.back()};
}

// Looks at fair alone, which starts out true, so a caller must check hasVerdict first, as
// WriteReportText does.
const char* Verdict(const FairnessReport& r) {
    return r.fair ? "fair at the 99% level" : "UNFAIR at the 99% level";
}

// ---------------------------------------------------------------- the page

const glm::vec4 kPaper{0.98f, 0.97f, 0.94f, 1.0f};
const glm::vec4 kInk{0.10f, 0.10f, 0.12f, 1.0f};
const glm::vec4 kGrey{0.45f, 0.45f, 0.48f, 1.0f};
const glm::vec4 kRule{0.80f, 0.79f, 0.76f, 1.0f};
// A test failed, and one passed (or the line a count is expected at).
const glm::vec4 kFail{0.78f, 0.12f, 0.14f, 1.0f};
const glm::vec4 kPass{0.05f, 0.55f, 0.25f, 1.0f};
// Mostly transparent, as the band is painted over value lines that Frame has already drawn.
const glm::vec4 kBand{0.20f, 0.65f, 0.35f, 0.22f};
const glm::vec4 kBlue{0.18f, 0.38f, 0.68f, 1.0f};

// Text is centred vertically on its position, so the y values given to the text calls are the
// middles of lines, not their tops or baselines.
plat::TextStyle Style(float size, glm::vec4 color = kInk, plat::HAlign align = plat::HAlign::Left,
                      plat::FontWeight weight = plat::FontWeight::Regular) {
    plat::TextStyle s;
    s.size = size;
    s.color = color;
    s.align = align;
    s.valign = plat::VAlign::Middle;
    s.weight = weight;
    return s;
}

// Pixel corners with y growing downwards: y0 is the top edge and y1 the bottom one, where the bars
// stand.
struct Box {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

// A chart's frame: its title above, value ticks on the left, and a value-to-pixel map.
struct Chart {
    plat::Painter& p;
    Box plot;  // the plotting area
    // The values at the bottom and top of the plot. hi must be above lo, since Y divides by the
    // difference and Frame takes its logarithm. Frame widens both, so call it before using Y for
    // bars, or they would be on another scale than the value lines.
    double lo, hi;

    float Y(double v) const {
        // With lo 0, hi 50 and a plot from y 200 to 470, the value 10 gives t = 0.2 and y = 416.
        // Values outside the range are held at the plot's edges.
        const double t = (v - lo) / (hi - lo);
        return plot.y1 - static_cast<float>(std::clamp(t, 0.0, 1.0)) * plot.h();
    }
    // The title and its note above; value lines at round steps, about `ticks` of them.
    void Frame(const std::string& title, const std::string& note, int ticks, int decimals) {
        p.text(title, {plot.x0, plot.y0 - 44},
               Style(21, kInk, plat::HAlign::Left, plat::FontWeight::Bold));
        if (!note.empty()) p.text(note, {plot.x0, plot.y0 - 20}, Style(14, kGrey));
        // The step is the first of 1, 2, 2.5, 5 or 10 times a power of ten that is no smaller than
        // the raw step. A range of 0 to 130 with 5 ticks has a raw step of 26 and a power of 10,
        // so the step is 50 and the range grows to 150.
        const double raw = (hi - lo) / std::max(1, ticks);
        const double ten = std::pow(10.0, std::floor(std::log10(raw)));
        double step = ten;
        for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
            if (m * ten >= raw) {
                step = m * ten;
                break;
            }
        // The range grows to whole steps, so the top and bottom lines are values too.
        lo = std::floor(lo / step) * step;
        hi = std::ceil(hi / step) * step;
        // Repeated adding gathers rounding error, so the limit has a sliver of slack; without it
        // the top line could be lost.
        for (double v = lo; v <= hi + step * 1e-6; v += step) {
            const float y = Y(v);
            p.fill_rect({plot.x0, y - 0.5f}, {plot.x1, y + 0.5f}, kRule);
            p.text(Fixed(v, decimals), {plot.x0 - 8, y}, Style(13, kGrey, plat::HAlign::Right));
        }
    }
};

// How 37 counts of `n` fair draws spread: each expects n / 37, give or take sd.
struct Spread {
    // The expected count and the standard deviation of one pocket's count, both in spins.
    double e, sd;
};

// One pocket's count is binomial with chance 1/37, over the settled spins because the others have
// no winner to count. For 3700 settled spins e is 100 and sd is 9.86, which puts the 99% band at
// about 74.6 to 125.4.
Spread SpreadOf(const FairnessReport& r) {
    const double n = static_cast<double>(r.settled);
    return {n / 37.0, std::sqrt(n * (1.0 / 37) * (36.0 / 37))};
}

// A bar for each of 37 counts over the band where a fair wheel puts each 99 times in 100, with
// the line of the expected count; the bars' colours, their gap and which of them are numbered
// are the chart's own.
template <class Colour>
void BarsOf37(plat::Painter& p, Box box, const std::array<int64_t, 37>& counts, Spread s,
              const std::string& title, const std::string& note, float gap, int numberEvery,
              Colour colour) {
    const auto [minIt, maxIt] = std::minmax_element(counts.begin(), counts.end());
    // The scale reaches at least five deviations either side of the expected count, further if a
    // count lies beyond four, and never below zero. With e = 100 and sd = 9.86 it runs from 50 to
    // 150, which Frame widens to 40 to 160. The bottom is then not zero, so bar heights are not in
    // proportion to the counts.
    const double lo = std::max(0.0, std::min(s.e - 4 * s.sd, static_cast<double>(*minIt)) - s.sd);
    const double hi = std::max(s.e + 4 * s.sd, static_cast<double>(*maxIt)) + s.sd;
    Chart c{p, box, std::floor(lo), std::ceil(hi)};
    c.Frame(title, note, 5, 0);
    // The larger value comes first because it has the smaller y. The band is painted before the
    // bars, which cover it where they overlap.
    p.fill_rect({box.x0, c.Y(s.e + kZ99 * s.sd)}, {box.x1, c.Y(s.e - kZ99 * s.sd)}, kBand);
    const float slot = box.w() / 37.0f;
    for (int i = 0; i < 37; ++i) {
        const float x = box.x0 + slot * static_cast<float>(i);
        // The gap comes off both sides, so neighbouring bars stand two gaps apart.
        p.fill_rect({x + gap, c.Y(static_cast<double>(counts[i]))}, {x + slot - gap, box.y1},
                    colour(i));
        if (i % numberEvery == 0)
            p.text(std::to_string(i), {x + slot / 2, box.y1 + 12},
                   Style(12, kGrey, plat::HAlign::Center));
    }
    // Drawn last, so that the bars do not hide the expected count.
    p.line({box.x0, c.Y(s.e)}, {box.x1, c.Y(s.e)}, 1.5f, kPass);
}

// The index of a bar is the pocket number itself, so it can go straight to PocketColour and serve
// as the label.
void PocketCounts(plat::Painter& p, Box box, const FairnessReport& r) {
    const Spread s = SpreadOf(r);
    BarsOf37(p, box, r.counts, s, "Pocket counts",
             "wins of each pocket; green band: where a fair wheel puts a pocket 99 times in 100 "
             "(expected " +
                 Fixed(s.e, 1) + " \u00b1 " + Fixed(kZ99 * s.sd, 1) + ")",
             2, 1, table::PocketColour);
}

// Here the index is a distance in pockets, not a pocket number, so the bars share one colour. This
// plot is about half as wide as the pocket counts, so only every sixth bar is numbered: 0, 6 and
// on to 36.
void Offsets(plat::Painter& p, Box box, const FairnessReport& r) {
    BarsOf37(p, box, r.offsets, SpreadOf(r), "Offset at the throw (information)",
             "pockets from the one under the ball at the throw to the winner", 1, 6,
             [](int) { return kBlue; });
    // These two lines stand below the plotting box, so the caller must leave some 60 pixels free
    // under it.
    p.text("chi-square " + Fixed(r.offsetTest.statistic, 1) + " (" +
               std::to_string(static_cast<int>(r.offsetTest.dof)) + " dof), p " +
               PText(r.offsetTest.pValue) + ": a real wheel ties them too;",
           {box.x0, box.y1 + 34}, Style(14, kInk));
    p.text("harmless, because bets close at Spin, before the ball is thrown", {box.x0, box.y1 + 54},
           Style(14, kInk));
}

void Histogram(plat::Painter& p, Box box, const std::vector<double>& values,
               const std::string& title, const std::string& unit) {
    const Summary s = Summarise(values);
    constexpr int kBins = 40;
    std::vector<int64_t> bins(kBins, 0);
    // When the values are all equal, or there are none, the width falls back to 1 to avoid
    // dividing by zero, and equal values land in the first bin.
    const double width = s.max > s.min ? (s.max - s.min) / kBins : 1.0;
    // The clamp is needed for the largest value: from 2 to 10 the bins are 0.2 wide, so 10 falls
    // at 40, one past the last bin, and is put in bin 39.
    for (double v : values) ++bins[std::clamp(static_cast<int>((v - s.min) / width), 0, kBins - 1)];
    const int64_t most = bins.empty() ? 0 : *std::max_element(bins.begin(), bins.end());
    // A tenth of headroom over the tallest bin, and at least 1 so that the range is not empty when
    // there are no values.
    Chart c{p, box, 0.0, std::max(1.0, std::ceil(static_cast<double>(most) * 1.1))};
    c.Frame(title,
            "min " + Fixed(s.min, 2) + ", median " + Fixed(s.median, 2) + ", max " +
                Fixed(s.max, 2) + " " + unit,
            4, 0);
    const float slot = box.w() / kBins;
    for (int i = 0; i < kBins; ++i) {
        const float x = box.x0 + slot * static_cast<float>(i);
        p.fill_rect({x + 1, c.Y(static_cast<double>(bins[i]))}, {x + slot - 1, box.y1}, kBlue);
    }
    // Five labels at the quarters of the range, not one for each bin: values from 2 to 10 are
    // marked 2, 4, 6, 8 and 10.
    for (int i = 0; i <= 4; ++i) {
        const float x = box.x0 + box.w() * static_cast<float>(i) / 4;
        p.text(Fixed(s.min + (s.max - s.min) * i / 4, 1), {x, box.y1 + 12},
               Style(12, kGrey, plat::HAlign::Center));
    }
}

void VerdictTable(plat::Painter& p, Box box, const FairnessReport& r) {
    p.text("The battery", {box.x0, box.y0},
           Style(21, kInk, plat::HAlign::Left, plat::FontWeight::Bold));
    // The text columns hang from the left edge and the number columns from the right, so a change
    // of the box's width is taken up by the description between them.
    const float cols[] = {box.x0,       box.x0 + 400, box.x1 - 390, box.x1 - 300,
                          box.x1 - 200, box.x1 - 100, box.x1};
    float y = box.y0 + 34;
    const plat::TextStyle head = Style(14, kGrey);
    p.text("test", {cols[0], y}, head);
    p.text("what it checks", {cols[1], y}, head);
    p.text("statistic", {cols[3] - 10, y}, Style(14, kGrey, plat::HAlign::Right));
    p.text("dof", {cols[4] - 30, y}, Style(14, kGrey, plat::HAlign::Right));
    p.text("p-value", {cols[5] - 20, y}, Style(14, kGrey, plat::HAlign::Right));
    p.text("Holm p", {cols[6] - 10, y}, Style(14, kGrey, plat::HAlign::Right));
    y += 14;
    p.fill_rect({box.x0, y}, {box.x1, y + 1}, kRule);
    // Rows shrink below 24 pixels when the battery is too long for the box. The page gives 277
    // pixels here: ten tests keep 24 pixels a row, eleven get 277 / 12, about 23. The extra row
    // counted leaves room at the bottom.
    const float row = std::min(24.0f, (box.y1 - y) / std::max<size_t>(1, r.tests.size() + 1));
    y += row / 2 + 2;
    for (const BatteryTest& t : r.tests) {
        // A corrected p-value of exactly kVerdictAlpha fails. WriteReportText marks FAILS by the
        // same limit, so change the two together.
        const bool pass = t.holmPValue > kVerdictAlpha;
        p.circle({cols[0] + 6, y}, 5, pass ? kPass : kFail);
        p.text(t.name, {cols[0] + 18, y}, Style(15));
        p.text(t.about, {cols[1], y}, Style(14, kGrey));
        p.text(Fixed(t.result.statistic, 2), {cols[3] - 10, y},
               Style(15, kInk, plat::HAlign::Right));
        p.text(std::to_string(static_cast<int64_t>(t.result.dof)), {cols[4] - 30, y},
               Style(15, kInk, plat::HAlign::Right));
        p.text(PText(t.result.pValue), {cols[5] - 20, y}, Style(15, kInk, plat::HAlign::Right));
        p.text(PText(t.holmPValue), {cols[6] - 10, y},
               Style(15, pass ? kInk : kFail, plat::HAlign::Right, plat::FontWeight::Bold));
        y += row;
    }
}

}  // namespace

// ---------------------------------------------------------------- CSV

void WriteSpinsCsv(std::ostream& out, const SimResult& result) {
    // The fields of the row format below must stay in the order of this header's columns.
    out << kSpinsCsvHeader << "\n";
    // snprintf does not write past this buffer; a longer row would be cut and lose its newline, so
    // allow for that when adding fields.
    char line[256];
    for (size_t b = 0; b < result.worlds.size(); ++b)
        for (size_t i = 0; i < result.worlds[b].size(); ++i) {
            // Spins without a result get a row too. The index i starts again at 0 in each block,
            // so a spin is identified by b and i together.
            const SpinRecord& s = result.worlds[b][i];
            // 9 digits give a float back exactly.
            std::snprintf(line, sizeof line, "%zu,%zu,%.9g,%.9g,%.6f,%.6f,%d,%d,%.4f,%.2f,%d,%d\n",
                          b, i, static_cast<double>(s.pivotDraw),
                          static_cast<double>(s.impulseDraw), s.rotorDegrees, s.ballDegrees,
                          s.launchPocket, s.number, s.revolutionsBeforeDrop, s.gameSeconds,
                          s.nudges, s.relaunches);
            out << line;
        }
}

bool WriteSpinsCsvFile(const std::string& path, const SimResult& result, std::string* error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) WriteSpinsCsv(f, result);
    // Closing flushes what is still buffered, so a full disk may show only now. That is why the
    // stream is tested after the close and not just after opening.
    if (f) f.close();
    if (!f) {
        if (error) *error = "cannot write the spins to " + path;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- JSON and text

std::string ReportJson(const SimOptions& o, const SimResult& r, const FairnessReport& rep) {
    // One flat list, block after block in the order spun, with the spins that gave no result
    // included; the block borders are not marked.
    nlohmann::json outcomes = nlohmann::json::array();
    for (const auto& block : r.worlds)
        for (const auto& s : block) outcomes.push_back(s.number);
    nlohmann::json tests = nlohmann::json::array();
    for (const BatteryTest& t : rep.tests) {
        // nlohmann::json makes an object of a braced list when its entries are all pairs that
        // start with a string.
        nlohmann::json j = {
            {"name", t.name},      {"about", t.about},           {"statistic", t.result.statistic},
            {"dof", t.result.dof}, {"p_value", t.result.pValue}, {"holm_p_value", t.holmPValue}};
        // The key is left out for a test without a score, so a reader must not count on it.
        if (t.hasZ) j["z"] = t.z;
        tests.push_back(std::move(j));
    }
    const Summary seconds = Summarise(rep.seconds), laps = Summarise(rep.laps);
    // Without a settled spin the verdict, chi_square and p_value are null, and tests[0] is not
    // touched. Otherwise the last two repeat the battery's first test, so the order of the tests
    // matters to this object.
    const bool settled = rep.hasVerdict;
    // CPU time is in seconds: 2 s over 4000 spins is 0.5 ms. No spins give 0 rather than a
    // division by zero.
    const double msPerSpin = rep.spins ? 1000.0 * r.cpuSeconds / static_cast<double>(rep.spins) : 0;
    const nlohmann::json j = {
        {"spins", rep.spins},
        {"seed", o.seed},
        {"jobs", r.jobs},
        {"blocks", rep.blocks},
        {"block_spins", o.blockSpins},
        {"counts", rep.counts},
        {"tests", tests},
        {"correction", "holm"},
        {"alpha", kVerdictAlpha},
        {"verdict", settled ? nlohmann::json(rep.fair ? "fair" : "unfair") : nlohmann::json()},
        {"chi_square", settled ? nlohmann::json(rep.tests[0].result.statistic) : nlohmann::json()},
        {"p_value", settled ? nlohmann::json(rep.tests[0].result.pValue) : nlohmann::json()},
        {"launch_offset",
         {{"counts", rep.offsets},
          {"statistic", rep.offsetTest.statistic},
          {"dof", rep.offsetTest.dof},
          {"p_value", rep.offsetTest.pValue},
          {"note", kBetsCloseLine}}},
        {"outcomes", outcomes},
        {"unsettled", rep.unsettled},
        {"guarded", rep.guarded},
        {"nudged", rep.nudged},
        {"relaunched", rep.relaunched},
        {"game_seconds", {{"min", seconds.min}, {"median", seconds.median}, {"max", seconds.max}}},
        {"revolutions_before_drop",
         {{"min", laps.min}, {"median", laps.median}, {"max", laps.max}}},
        {"cpu_seconds", r.cpuSeconds},
        {"cpu_ms_per_spin", msPerSpin},
    };
    // Without an indent argument the whole object comes out on a single line, and with no newline
    // at its end.
    return j.dump();
}

void WriteReportText(std::ostream& out, const SimOptions& o, const SimResult& r,
                     const FairnessReport& rep) {
    out << "spins " << rep.spins << " in " << rep.blocks << " blocks of up to " << o.blockSpins
        << " on " << r.jobs << " jobs, seed " << o.seed << "\n";
    out << "counts";
    // A new line starts before 0, 10, 20 and 30, so the last row holds seven pockets.
    for (int n = 0; n < 37; ++n) out << (n % 10 == 0 ? "\n  " : " ") << n << ":" << rep.counts[n];
    out << "\n";
    // No settled spin, no evidence either way.
    if (!rep.hasVerdict) {
        out << "chi-square: no settled spins, no verdict\n";
    } else {
        // setw lasts for one output only and is repeated for every cell, while left and right stay
        // in force. The widths 46, 12, 7, 11 and 11 must match those of the rows below.
        out << std::left << std::setw(46) << "test" << std::right << std::setw(12) << "statistic"
            << std::setw(7) << "dof" << std::setw(11) << "p-value" << std::setw(11) << "Holm p"
            << "\n";
        for (const BatteryTest& t : rep.tests)
            out << std::left << std::setw(46) << t.name << std::right << std::setw(12)
                << Fixed(t.result.statistic, 3) << std::setw(7)
                << static_cast<int64_t>(t.result.dof) << std::setw(11) << PText(t.result.pValue)
                << std::setw(11) << PText(t.holmPValue)
                << (t.holmPValue <= kVerdictAlpha ? "  FAILS" : "") << "\n";
        out << "verdict: " << Verdict(rep) << " (Holm's correction over " << rep.tests.size()
            << " tests)\n";
        out << "offset from the pocket under the ball at the throw to the winner (information, "
               "not in the verdict): chi-square "
            << Fixed(rep.offsetTest.statistic, 3) << " (" << rep.offsetTest.dof << " dof), p "
            << PText(rep.offsetTest.pValue) << "; " << kBetsCloseLine << "\n";
    }
    // From here on the lines are written with or without a verdict; with no spins the figures are
    // zeros.
    const Summary seconds = Summarise(rep.seconds), laps = Summarise(rep.laps);
    const double msPerSpin = rep.spins ? 1000.0 * r.cpuSeconds / static_cast<double>(rep.spins) : 0;
    out << "unsettled " << rep.unsettled << ", guarded " << rep.guarded << " (nudged " << rep.nudged
        << ", relaunched " << rep.relaunched << ")\n";
    out << "game seconds min " << Fixed(seconds.min, 2) << ", median " << Fixed(seconds.median, 2)
        << ", max " << Fixed(seconds.max, 2) << "\n";
    out << "laps before the drop: min " << Fixed(laps.min, 3) << ", median "
        << Fixed(laps.median, 3) << ", max " << Fixed(laps.max, 3) << "\n";
    out << "cpu " << Fixed(r.cpuSeconds, 3) << " s, " << Fixed(msPerSpin, 3) << " ms a spin\n";
}

// ---------------------------------------------------------------- the PNG

bool WriteReportPng(const std::string& path, const SimOptions& o, const FairnessReport& r,
                    std::string* error) {
    // The whole page is drawn in memory, and the file is written only by the last call.
    plat::Painter p(kReportPageWidth, kReportPageHeight, kPaper);
    const float W = static_cast<float>(kReportPageWidth);
    p.text("Roulette wheel fairness report", {40, 40},
           Style(32, kInk, plat::HAlign::Left, plat::FontWeight::Bold));
    p.text(Grouped(r.spins) + " spins of the real wheel, seed " + std::to_string(o.seed) + ", " +
               std::to_string(r.blocks) + (r.blocks == 1 ? " block" : " blocks") + " of up to " +
               std::to_string(o.blockSpins) + ", " + Grouped(r.unsettled) + " without a result",
           {40, 78}, Style(17, kGrey));
    // hasVerdict is tested first, since fair is also true when nothing was judged and would give a
    // green badge.
    const glm::vec4 badge = !r.hasVerdict ? kGrey : (r.fair ? kPass : kFail);
    p.rounded_rect({W - 380, 22}, {W - 40, 96}, 12, badge);
    p.text(!r.hasVerdict ? "NO VERDICT" : (r.fair ? "FAIR" : "UNFAIR"), {W - 210, 48},
           Style(30, glm::vec4(1), plat::HAlign::Center, plat::FontWeight::Bold));
    p.text("99% level, Holm over " + std::to_string(r.tests.size()) + " tests", {W - 210, 80},
           Style(15, glm::vec4(1), plat::HAlign::Center));
    p.fill_rect({40, 112}, {W - 40, 114}, kRule);
    // The charts of 37 counts need this guard: with no settled spin the deviation is 0, lo equals
    // hi, and Chart would divide by zero.
    if (r.hasVerdict) {
        // The boxes are the plotting areas alone. Titles start 44 pixels above them and labels
        // hang below, so moving a box needs room on both sides.
        PocketCounts(p, {110, 200, 1020, 470}, r);
        Offsets(p, {1110, 200, 1560, 470}, r);
        Histogram(p, {110, 610, 780, 800}, r.laps, "Laps before the drop",
                  "turns of the ball round the bowl");
        Histogram(p, {890, 610, 1560, 800}, r.seconds, "Spin durations", "game seconds");
        VerdictTable(p, {40, 860, 1560, 1185}, r);
    } else {
        p.text("No spin gave a result: nothing to judge.", {W / 2, 600},
               Style(28, kGrey, plat::HAlign::Center));
    }
    return plat::write_png(path, p.width(), p.height(), p.pixels(), error);
}

bool WriteReportFolder(const std::string& dir, const SimOptions& o, const SimResult& r,
                       const FairnessReport& rep, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is not an error, and files of the same names in it are
    // overwritten.
    if (ec) {
        if (error) *error = "cannot make the report folder " + dir + ": " + ec.message();
        return false;
    }
    const std::filesystem::path d(dir);
    if (!WriteSpinsCsvFile((d / "spins.csv").string(), r, error)) return false;
    {
        std::ofstream f(d / "report.json", std::ios::binary | std::ios::trunc);
        // Not checked here: if opening or writing fails the stream stays failed, so the one test
        // after close covers all three steps.
        f << ReportJson(o, r, rep) << "\n";
        f.close();
        if (!f) {
            if (error) *error = "cannot write " + (d / "report.json").string();
            return false;
        }
    }
    // Taken apart from the caller's string, so that the path can be put before the reason and a
    // null error still works. The CSV and JSON already written stay in the folder if the page
    // fails.
    std::string why;
    if (!WriteReportPng((d / "report.png").string(), o, rep, &why)) {
        if (error) *error = "cannot write " + (d / "report.png").string() + ": " + why;
        return false;
    }
    return true;
}

}  // namespace app
