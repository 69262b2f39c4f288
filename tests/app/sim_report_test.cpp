// The simulator's fairness report: the battery finds each kind of fault a wheel can have and
// passes a fair one; the CSV reads each throw without changing it; the report is the same
// whatever the jobs; the folder holds the CSV, the JSON and the page.

#include "app/sim_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/sim.h"
#include "app/sim_battery.h"
#include "app/sim_launch.h"
#include "support/game.h"
#include "table/layout.h"

namespace {

// A wheel made of a generator: fair, or with one fault mixed into a share of its spins.
using Fault = std::function<int(const app::SpinRecord& spin, int previous, std::mt19937_64& g)>;

// Blocks hold 500 spins and the last one the remainder: 44400 spins make 88 full blocks and one of
// 400. The fixed generator seed repeats the same stream on every call, so the verdict on a given
// fault does not vary between runs.
app::SimResult Synthetic(int spins, const Fault& fault, double share) {
    std::mt19937_64 g(2024);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    app::SimResult r;
    for (int b = 0; b * 500 < spins; ++b) {
        std::vector<app::SpinRecord> block;
        int phase = static_cast<int>(g() % 240), previous = -1;
        for (int i = 0; i < 500 && b * 500 + i < spins; ++i) {
            app::SpinRecord s;
            // Whole steps wrapped at 240 keep the rotor on a phase below 360 degrees: phase 200
            // plus 300 gives 500 % 240 = 20, which is 30 degrees.
            phase = (phase + 300 + static_cast<int>(g() % 400)) % 240;
            s.rotorDegrees = 1.5 * phase;
            s.pivotDraw = u(g);
            s.impulseDraw = u(g);
            s.launchPocket = static_cast<int>(g() % 37);
            s.number = static_cast<int>(g() % 37);
            // The fair number is drawn first, then replaced in a share of the spins. previous
            // takes the number after replacement, so faults that follow the last result chain on;
            // it restarts at -1 in each block.
            if (fault && u(g) < share) s.number = fault(s, previous, g);
            previous = s.number;
            block.push_back(s);
        }
        r.worlds.push_back(std::move(block));
    }
    return r;
}

// Returns the first match, or null. The pointer is into r.tests, so the report must outlive it.
const app::BatteryTest* Find(const app::FairnessReport& r, const std::string& prefix) {
    for (const app::BatteryTest& t : r.tests)
        if (t.name.starts_with(prefix)) return &t;
    return nullptr;
}

TEST(SimBattery, PassesAFairWheelAndNamesTheTestThatCatchesEachFault) {
    // 44400 spins average 1200 a pocket, and 5 a cell in a table of 37 winners by 240 phases.
    const app::FairnessReport fair = app::RunBattery(Synthetic(44400, nullptr, 0), 1.5);
    EXPECT_TRUE(fair.hasVerdict);
    EXPECT_TRUE(fair.fair);
    EXPECT_EQ(fair.tests.size(), 15u);
    for (const app::BatteryTest& t : fair.tests) {
        EXPECT_GT(t.result.dof, 0) << t.name;
        // Holm multiplies a p-value by at least 1 and caps it at 1, so it can never lower one.
        EXPECT_GE(t.holmPValue, t.result.pValue) << t.name;
    }
    EXPECT_NE(Find(fair, "winner by rotor phase (240 phases)"), nullptr);
    // A rotor that stands still has one phase: nothing to test the winner against.
    const app::FairnessReport still = app::RunBattery(Synthetic(3700, nullptr, 0), 0.0);
    // The generated rotor still moves here; the step of 0.0 passed to the battery marks it as
    // standing. The test stays in the list, with no degrees of freedom.
    EXPECT_EQ(Find(still, "winner by rotor phase")->result.dof, 0);

    struct Case {
        const char* fault;
        const char* caughtBy;
        // Sets the fault's strength: 0.01 of 44400 spins sends about 444 to pocket 17, which ends
        // near 1188 + 444 = 1632 against 1200 on a fair wheel.
        double share;
        Fault pick;
    };
    const auto opposite = [](int n) { return n == 0 ? 1 : (table::IsRed(n) ? 2 : 1); };
    const Case cases[] = {
        {"a favoured pocket", "pocket counts", 0.01, [](auto&, int, auto&) { return 17; }},
        {"a sticky number", "next-spin table", 0.03,
         [](auto&, int previous, auto& g) {
             // A block's first spin has nothing to repeat and falls back to a fair draw.
             return previous >= 0 ? previous : static_cast<int>(g() % 37);
         }},
        {"colours that alternate", "colour runs", 0.08,
         [&](auto&, int previous, auto& g) {
             // Above 0 rules out both the block's start and zero, which has no colour to alternate
             // with.
             return previous > 0 ? opposite(previous) : static_cast<int>(g() % 37);
         }},
        {"a winner led by the strength draw", "winner by impulse draw", 0.05,
         [](const app::SpinRecord& s, int, auto&) {
             // A draw of 0.5 gives 18; min keeps a draw of exactly 1.0 from giving 37.
             return std::min(36, static_cast<int>(s.impulseDraw * 37));
         }},
        {"a winner led by the rotor", "winner by rotor phase", 0.08,
         [](const app::SpinRecord& s, int, auto&) {
             // lround recovers the whole phase despite floating-point error: 150 degrees is phase
             // 100, and 100 % 37 picks slot 26.
             return kWheelOrder[std::lround(s.rotorDegrees / 1.5) % 37];
         }},
        // The pocket that stood over the bowl's 0 degrees at the throw wins.
        {"a drop zone in the bowl", "winner's place in the bowl", 0.03,
         [](const app::SpinRecord& s, int, auto&) {
             return kWheelOrder[app::SlotAt(-s.rotorDegrees)];
         }},
    };
    for (const Case& c : cases) {
        const app::FairnessReport r = app::RunBattery(Synthetic(44400, c.pick, c.share), 1.5);
        EXPECT_FALSE(r.fair) << c.fault;
        const app::BatteryTest* t = Find(r, c.caughtBy);
        ASSERT_NE(t, nullptr) << c.caughtBy;
        // An unfair verdict alone could come from another test, so the expected one must reject by
        // itself after the correction.
        EXPECT_LE(t->holmPValue, app::kVerdictAlpha) << c.fault << " escaped " << t->name;
    }
}

TEST(SimBattery, GivesNoVerdictWithoutAResult) {
    app::SimResult r;
    r.worlds.push_back(std::vector<app::SpinRecord>(3));  // three spins, none settled
    const app::FairnessReport rep = app::RunBattery(r, 1.5);
    EXPECT_FALSE(rep.hasVerdict);
    EXPECT_TRUE(rep.tests.empty());
    EXPECT_EQ(rep.unsettled, 3);
    const auto j = nlohmann::json::parse(app::ReportJson(app::SimOptions{}, r, rep));
    // No verdict is written as null, so a reader of the JSON cannot take it for a pass or a
    // failure.
    EXPECT_TRUE(j["verdict"].is_null());
}

app::SimOptions Small(int spins, int jobs) {
    app::SimOptions o;
    o.spins = spins;
    o.jobs = jobs;
    o.seed = 11;
    o.blockSpins = 20;
    return o;
}

// Flattens block by block in spin order, the same order as the CSV rows.
std::vector<int> Outcomes(const app::SimResult& r) {
    std::vector<int> out;
    for (const auto& block : r.worlds)
        for (const auto& s : block) out.push_back(s.number);
    return out;
}

// Splits on bare commas with no quoting. The header is row 0, and a file that does not open gives
// no rows.
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
    std::ifstream f(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(f, line);) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(SimReport, TheCsvReadsEachThrowAndTheOutcomesStayTheOnesSpun) {
    support::TempDir dir("sim-csv");
    app::SimOptions o = Small(60, 3);
    o.csvPath = dir.File("spins.csv");
    std::ostringstream text;
    ASSERT_EQ(app::RunSim(o, text), 0) << text.str();
    // The same seed and spins run again without a CSV, to show that recording leaves the outcomes
    // alone.
    const std::vector<int> stock = Outcomes(app::Simulate(Small(60, 3)));

    const auto rows = ReadCsv(o.csvPath);
    ASSERT_EQ(rows.size(), 61u);
    EXPECT_EQ(rows[0].size(), 12u);
    EXPECT_EQ(rows[0][7], "winner");
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 12u) << i;
        SCOPED_TRACE("row " + std::to_string(i));
        // Row 0 is the header, so row 45 is spin 44: block 2, spin 4 within it.
        EXPECT_EQ(std::stoi(row[0]), static_cast<int>((i - 1) / 20));
        EXPECT_EQ(std::stoi(row[1]), static_cast<int>((i - 1) % 20));
        EXPECT_EQ(std::stoi(row[7]), stock[i - 1]);
        const double pivot = std::stod(row[2]), impulse = std::stod(row[3]);
        const double rotor = std::stod(row[4]), ball = std::stod(row[5]);
        EXPECT_TRUE(pivot >= 0 && pivot <= 1 && impulse >= 0 && impulse <= 1);
        // The rotor stands on one of its 240 step phases.
        EXPECT_NEAR(rotor / 1.5, std::round(rotor / 1.5), 1e-3);
        EXPECT_EQ(std::stoi(row[6]), kWheelOrder[app::SlotAt(ball - rotor)]);
        // The pivot turned by the draw read: the ball starts that much further round.
        if (std::stoi(row[1]) > 0) {
            // Only within a block does the previous row hold the same ball's last start. From 350
            // degrees a draw of 0.25 leads to 80, and 80 - 350 - 90 = -360, which remainder folds
            // to 0.
            const double before = std::stod(rows[i - 1][5]);
            EXPECT_NEAR(std::remainder(ball - before - 360 * pivot, 360.0), 0.0, 1e-3);
        }
        EXPECT_GT(std::stod(row[8]), 3.0);  // laps
        EXPECT_GT(std::stod(row[9]), 4.0);  // seconds
    }
}

TEST(SimReport, TheSameSeedAndSpinsGiveTheSameReportWhateverTheJobs) {
    const auto reportOf = [](int jobs) {
        const app::SimOptions o = Small(70, jobs);
        const app::SimResult r = app::Simulate(o);
        auto j = nlohmann::json::parse(app::ReportJson(o, r, app::RunBattery(r, 1.5)));
        // These fields depend on the machine or the job count; everything else must match exactly.
        for (const char* machine : {"jobs", "cpu_seconds", "cpu_ms_per_spin"}) j.erase(machine);
        return j;
    };
    const nlohmann::json one = reportOf(1), four = reportOf(4);
    EXPECT_EQ(one, four);
    // 70 spins in blocks of 20 make three full blocks and one of 10, however many jobs share them.
    EXPECT_EQ(one["blocks"], 4);
    EXPECT_EQ(one["outcomes"].size(), 70u);
}

TEST(SimReport, TheFolderHoldsTheCsvTheJsonAndThePage) {
    support::TempDir dir("sim-report");
    app::SimOptions o = Small(40, 2);
    o.reportDir = dir.File("report");
    std::ostringstream text;
    ASSERT_EQ(app::RunSim(o, text), 0) << text.str();
    EXPECT_NE(text.str().find("verdict: fair at the 99% level"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("bets close at Spin"), std::string::npos);

    EXPECT_EQ(ReadCsv(o.reportDir + "/spins.csv").size(), 41u);
    std::ifstream jf(o.reportDir + "/report.json");
    const auto j = nlohmann::json::parse(jf);
    ASSERT_EQ(j["counts"].size(), 37u);
    int64_t total = 0;
    for (int64_t c : j["counts"]) total += c;
    // The sum reaches 40 only if every spin settled in a pocket.
    EXPECT_EQ(total, 40);
    EXPECT_EQ(j["correction"], "holm");
    EXPECT_EQ(j["verdict"], "fair");
    ASSERT_EQ(j["tests"].size(), 15u);
    for (const auto& t : j["tests"]) {
        EXPECT_TRUE(t["name"].is_string());
        EXPECT_TRUE(t["statistic"].is_number());
        EXPECT_TRUE(t["dof"].is_number());
        EXPECT_GE(t["p_value"].get<double>(), 0.0);
        EXPECT_LE(t["p_value"].get<double>(), 1.0);
    }
    EXPECT_EQ(j["launch_offset"]["counts"].size(), 37u);

    // The page: a PNG of the page's size.
    std::ifstream png(o.reportDir + "/report.png", std::ios::binary);
    unsigned char head[24] = {};
    png.read(reinterpret_cast<char*>(head), sizeof head);
    // The stream stays good only if all 24 bytes were read, so the checks below never look at a
    // short header.
    ASSERT_TRUE(png.good());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG");
    // PNG stores width at byte 16 and height at byte 20, high byte first: 0, 0, 5, 0 reads as
    // 1280.
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), app::kReportPageWidth);
    EXPECT_EQ(be32(20), app::kReportPageHeight);
}

TEST(SimReport, AFolderThatCannotBeMadeIsAnErrorNotAReport) {
    support::TempDir dir("sim-report-bad");
    std::ofstream(dir.File("taken")) << "a file, not a folder";
    app::SimOptions o = Small(1, 1);
    o.reportDir = dir.File("taken") + "/report";
    std::ostringstream text;
    EXPECT_EQ(app::RunSim(o, text), 2);
    EXPECT_TRUE(text.str().empty()) << text.str();
    // With reportDir cleared, the CSV path under a plain file is the only thing left to fail.
    o.reportDir.clear();
    o.csvPath = dir.File("taken") + "/spins.csv";
    EXPECT_EQ(app::RunSim(o, text), 2);
}

}  // namespace
