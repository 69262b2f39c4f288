#pragma once
// The simulator's outputs: the spins as CSV, the battery as JSON and as text, and one PNG page
// to read at a glance (pocket counts with their 99% band, the offset at the throw, laps and
// durations, the verdict table), painted with the game's own painter.

#include <ostream>
#include <string>

#include "app/sim.h"
#include "app/sim_battery.h"

namespace app {

// The CSV's header line (without its line end).
inline constexpr const char* kSpinsCsvHeader =
    "world,spin,pivot_draw,impulse_draw,rotor_degrees,ball_degrees,launch_pocket,winner,laps,"
    "seconds,nudges,relaunches";

// One row a spin, block by block ("world" is the block), winner -1 when the spin gave none.
void WriteSpinsCsv(std::ostream& out, const SimResult& result);
// The same into a file; false, saying why in `error`, when it cannot be written.
bool WriteSpinsCsvFile(const std::string& path, const SimResult& result, std::string* error);

// The report as one JSON document: counts, tests (name, statistic, dof, p_value, holm_p_value),
// correction "holm", verdict "fair" / "unfair" (null without spins), the offset at the throw,
// outcomes, durations and laps.
std::string ReportJson(const SimOptions& options, const SimResult& result,
                       const FairnessReport& report);
// The report for a person at a terminal.
void WriteReportText(std::ostream& out, const SimOptions& options, const SimResult& result,
                     const FairnessReport& report);
// The page, width x height pixels.
inline constexpr int kReportPageWidth = 1600;
inline constexpr int kReportPageHeight = 1200;
bool WriteReportPng(const std::string& path, const SimOptions& options,
                    const FairnessReport& report, std::string* error);
// spins.csv, report.json and report.png in `dir` (made if missing).
bool WriteReportFolder(const std::string& dir, const SimOptions& options, const SimResult& result,
                       const FairnessReport& report, std::string* error);

}  // namespace app
