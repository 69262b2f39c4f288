// roulette: the game in a window, headless for automation, the spin simulator, the layout dump.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>

#include "app/session.h"
#include "app/sim.h"
#include "shell/keyboard_controller.h"
#include "table/layout.h"

namespace {

// A seed is a plain decimal number of 64 bits: "-1" or a longer number would otherwise turn
// into 2^64 - 1 without a word.
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (text.empty() || ptr != end || ec != std::errc())
            return "a seed is a whole number from 0 to 18446744073709551615, not '" + text + "'";
        return {};
    },
    "SEED");

// A count given as a plain whole number from `least` up, said in words when it is not one
// (CLI11's own ranges print the limits of a double, hundreds of digits long).
CLI::Validator WholeNumberFrom(int least, const std::string& what) {
    return CLI::Validator(
        [least, what](std::string& text) -> std::string {
            int value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ptr != end || ec != std::errc() || value < least)
                return what + " is a whole number from " + std::to_string(least) + " to " +
                       std::to_string(std::numeric_limits<int>::max()) + ", not '" + text + "'";
            return {};
        },
        "N");
}

// The keys list of --help, or the game controller's, one key a line.
std::string HelpList(const char* title, const std::vector<KeyboardController::KeyHelp>& list) {
    std::string out = std::string(title) + ":\n";
    for (const auto& k : list) {
        std::string line = "  " + k.keys;
        line.resize(std::max<size_t>(line.size() + 1, 22), ' ');
        out += line + k.action + "\n";
    }
    return out;
}

// A clock is a finite number of seconds: "" or "soon" would otherwise start it in 1970 without a
// word.
const CLI::Validator kClock(
    [](std::string& text) -> std::string {
        double value = 0;
        const char* first = text.data();
        const char* end = first + text.size();
        if (first != end && *first == '+') ++first;
        auto [ptr, ec] = std::from_chars(first, end, value);
        if (text.empty() || ptr != end || ec != std::errc() || !std::isfinite(value))
            return "a clock is a number of seconds (clock seconds, as 1700000000), not '" + text +
                   "'";
        return {};
    },
    "SECONDS");

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{std::string(ROULETTE_NAME) +
                 ": a 3D single-zero roulette game played for virtual coins."};
    cli.set_version_flag("-v,--version", std::string("roulette ") + ROULETTE_VERSION);

    app::Options options;
    cli.add_flag("--headless", options.headless,
                 "Run without a window or sound card (needs --script)");
    cli.add_option("--script", options.script,
                   "Automation script to play, one command a line ('-': stdin)");
    cli.add_option("--data-dir", options.data_dir,
                   "Folder of the saved progress, analytics, log and window state (default: "
                   "$XDG_DATA_HOME/roulette and $XDG_STATE_HOME/roulette)");
    cli.add_flag("--allow-root-data-dir", options.allow_root_data_dir,
                 "Let --data-dir name the root folder / (refused without it)");
    auto* seed_opt = cli.add_option("--seed", options.seed,
                                    "Seed of every random draw (default: from the clock)")
                         ->check(kSeed);
    double clock = 0;
    auto* clock_opt =
        cli.add_option("--clock", clock, "Start the device clock at these clock seconds")
            ->check(kClock);
    cli.add_option("--gpu-name", options.gpu_name,
                   "GPU name the graphics preset is chosen by (default: the renderer's; "
                   "headless: none)");
    cli.add_flag("--fullscreen", options.fullscreen, "Open the window full screen");
    cli.add_flag("--verbose", options.verbose,
                 "Print every line of the log on stderr too, not only the errors");
    std::string store = "online";
    cli.add_option("--store", store, "The sandbox store: online, or offline (it fails to start)")
        ->check(CLI::IsMember({"online", "offline"}));

    app::SimOptions sim;
    CLI::App* sim_cmd =
        cli.add_subcommand("sim", "Spin the real wheel many times and report its fairness");
    sim_cmd->add_option("--spins", sim.spins, "Number of spins")
        ->required()
        ->check(WholeNumberFrom(0, "--spins"));
    sim_cmd->add_option("--seed", sim.seed, "Seed of the launches")->check(kSeed);
    sim_cmd
        ->add_option("--jobs", sim.jobs,
                     "Worlds spinning in parallel, one per core (at most " +
                         std::to_string(app::MaxSimJobs()) + ")")
        ->check(WholeNumberFrom(1, "--jobs"));
    sim_cmd->add_flag("--json", sim.json, "Print the report as JSON");
    sim_cmd->add_option("--csv", sim.csvPath, "Write one row a spin to this CSV file");
    sim_cmd->add_option("--report", sim.reportDir,
                        "Write spins.csv, report.json and report.png into this folder");
    sim_cmd->footer(
        "Prints the battery of fairness tests (each with its statistic, degrees of freedom and "
        "p-value) and one verdict at the 99% level after Holm's correction. Spins are drawn in "
        "blocks of " +
        std::to_string(app::kSimBlockSpins) +
        ", each block's world seeded from the seed and the block's index; the jobs only share "
        "the blocks out, so the same --seed and --spins give the same report whatever --jobs "
        "is. Exit status: 0 when every spin settled, 1 when one did not, 2 on a usage error or "
        "a file that cannot be written.");

    CLI::App* layout_cmd =
        cli.add_subcommand("layout", "Print every bet area of the table as JSON");
    layout_cmd->footer("");

    // The keys are the game's, so only its own --help lists them.
    cli.footer(HelpList("Keys", KeyboardController::KeysList()) + "\n" +
               HelpList("Game controller", KeyboardController::PadList()) +
               "\nExit status: 0 on success, 1 when the game or a script failed (no display, a "
               "script line that could not run), 2 on a usage error, 3 when another copy uses "
               "the data folder.");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version go to stdout with status 0; everything else is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
        std::cerr << "roulette: " << e.what() << "\n";
        return 2;
    }
    if (clock_opt->count()) options.clock = clock;
    options.store_offline = store == "offline";
    // Any seed given repeats its game, 0 too; only a run without one draws afresh.
    if (!seed_opt->count())
        options.seed = static_cast<uint64_t>(plat::SystemClock().now().local_seconds * 1000.0);

    if (*layout_cmd) {
        table::PrintLayoutJson(std::cout);
        return 0;
    }
    if (*sim_cmd) {
        if (sim.jobs > app::MaxSimJobs()) {
            std::cerr << "roulette: sim --jobs " << sim.jobs << " is more worlds than this "
                      << "machine can run at once; using " << app::MaxSimJobs() << "\n";
            sim.jobs = app::MaxSimJobs();
        }
        return app::RunSim(sim, std::cout);
    }

    app::InstallStopSignals();
    return options.headless ? app::RunHeadless(options) : app::RunWindow(options);
}
