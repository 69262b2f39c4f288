#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the headless game on a script in a fresh data folder; returns what it printed.
std::string RunHeadless(const std::string& bin, const std::string& args,
                        const std::string& script) {
    std::string dir_template = (fs::temp_directory_path() / "roulette-cli-XXXXXX").string();
    if (!mkdtemp(dir_template.data())) return {};
    const fs::path dir = dir_template;
    std::ofstream(dir / "script.txt") << script;
    const std::string command = "ALSOFT_DRIVERS=null '" + bin + "' --headless --data-dir '" +
                                dir.string() + "' " + args + " --script '" +
                                (dir / "script.txt").string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    fs::remove_all(dir);
    return out;
}

std::string WinningNumber(const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("winningNumberIs (\\d+)")) ? m[1].str() : "";
}

TEST(CommandLine, ASeedOfZeroRepeatsItsGameLikeAnyOtherSeed) {
    const std::string bin = ROULETTE_BINARY;
    const std::string spin =
        "wait 1\ntap AgreePrivacyPolicy\ntap Spin\nwait-state RESULT 60\ndump\nquit\n";
    const std::string first = WinningNumber(RunHeadless(bin, "--seed 0 --clock 1700000000", spin));
    ASSERT_NE(first, "") << "the spin settled";
    // One in 37 that a fresh draw lands on the same number; three runs make a fluke rarer.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(WinningNumber(RunHeadless(bin, "--seed 0 --clock 1700000000", spin)), first);
}

}  // namespace
