/*
 * Runs the built game as a separate process, as a shell would, and checks what comes out: exit
 * status, printed text and the files in the data folder. The build must define ROULETTE_BINARY as
 * the path of the game. Tests that need only the result call RunHeadless, which drops standard
 * error and the status, or Roulette, which keeps both. Tests that must act on a game while it runs
 * fork it themselves, and they have to end and reap that child. Data folders are temporary, so no
 * test sees another's saved progress.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the headless game on a script in a fresh data folder; returns what it printed.
std::string RunHeadless(const std::string& bin, const std::string& args,
                        const std::string& script) {
    // mkdtemp writes the folder's real name over the six X's, so it needs a string it can change.
    // On failure the result is empty, as it is when the game prints nothing.
    std::string dir_template = (fs::temp_directory_path() / "roulette-cli-XXXXXX").string();
    if (!mkdtemp(dir_template.data())) return {};
    const fs::path dir = dir_template;
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game opens it.
    std::ofstream(dir / "script.txt") << script;
    // The null driver lets OpenAL run on a machine with no sound device. Standard error is
    // dropped, so the caller searches only standard output.
    const std::string command = "ALSOFT_DRIVERS=null '" + bin + "' --headless --data-dir '" +
                                dir.string() + "' " + args + " --script '" +
                                (dir / "script.txt").string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    // pclose has waited for the game to end, so nothing is still writing into the folder.
    fs::remove_all(dir);
    return out;
}

// A fresh folder, removed at the end of the test.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "roulette-cli-XXXXXX").string();
        // If no folder can be made, the path stays empty, and removing an empty path in the
        // destructor does nothing.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() { fs::remove_all(path); }
    // Returns the full path, ready to be quoted into a command line.
    std::string file(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

struct Outcome {
    int status = -1;     // the exit status, -1 when it did not exit
    std::string output;  // standard output and error together
};

// Runs the game binary with the arguments (a shell word list), standard input from `input`.
Outcome Roulette(const std::string& args, const std::string& input = "/dev/null") {
    // A game that hangs is ended, and the test fails, instead of holding the suite.
    const std::string command = "ALSOFT_DRIVERS=null timeout -s KILL 60 '" +
                                std::string(ROULETTE_BINARY) + "' " + args + " <'" + input +
                                "' 2>&1";
    Outcome o;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.output.append(buf, n);
        const int status = pclose(p);
        // A status is taken only from a normal exit; a shell ended by a signal leaves -1, which
        // matches no status expected here.
        if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
    }
    return o;
}

// Takes the digits after the first mark: "winningNumberIs 17" gives "17". With no mark, or no
// digit after it, the result is empty.
std::string WinningNumber(const std::string& out) {
    // A plain search: std::regex here trips GCC 12's -Wmaybe-uninitialized under the sanitizers.
    const std::string mark = "winningNumberIs ";
    const size_t at = out.find(mark);
    if (at == std::string::npos) return "";
    size_t end = at + mark.size();
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
    return out.substr(at + mark.size(), end - at - mark.size());
}

// Guards against 0 being read as "no seed given". The clock is fixed as well, so that the runs
// have the same inputs.
TEST(CommandLine, ASeedOfZeroRepeatsItsGameLikeAnyOtherSeed) {
    const std::string bin = ROULETTE_BINARY;
    const std::string spin =
        "wait 1\ntap AgreePrivacyPolicy\ntap Spin\nwait-state RESULT 60\ndump\nquit\n";
    const std::string first = WinningNumber(RunHeadless(bin, "--seed 0 --clock 1700000000", spin));
    // Without this check, runs that all failed to settle would compare empty with empty and pass.
    ASSERT_NE(first, "") << "the spin settled";
    // One in 37 that a fresh draw lands on the same number; three runs make a fluke rarer.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(WinningNumber(RunHeadless(bin, "--seed 0 --clock 1700000000", spin)), first);
}

// The two runs differ only in the GPU name, and each has a fresh folder, so no saved preset
// carries over from the first to the second.
TEST(CommandLine, GpuNameChoosesTheGraphicsPresetShownInTheSettings) {
    const std::string bin = ROULETTE_BINARY;
    const std::string script =
        "wait 1\ntap AgreePrivacyPolicy\ntap ToSettings\nwait 1\ndump\nquit\n";
    EXPECT_NE(RunHeadless(bin, "", script).find("\"qualityText\":\"HIGH (60 FPS)\""),
              std::string::npos);
    EXPECT_NE(RunHeadless(bin, "--gpu-name 'Mali-400 MP'", script)
                  .find("\"qualityText\":\"LOW (30 FPS)\""),
              std::string::npos);
}

TEST(CommandLine, ASecondCopyOnAFolderInUseSaysSoAndExitsNonZero) {
    Folder dir;
    // The long wait keeps the first copy running, and holding the folder, while the others try to
    // get in.
    const std::string script = dir.file("s.txt", "wait 600\n");
    const std::string args =
        "--headless --data-dir '" + dir.path.string() + "' --script '" + script + "'";
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The inner exec replaces the shell with the game, so the pid from fork is the game's own.
        // The message checked below names that pid, and the kill must reach the game and not a
        // shell around it.
        execl("/bin/sh", "sh", "-c",
              ("exec '" + std::string(ROULETTE_BINARY) + "' " + args + " >/dev/null 2>&1").c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the shell could not be started; _exit keeps the child from running on
        // through the rest of the test program.
        _exit(127);
    }
    // The first copy holds the folder once its log file is there.
    for (int i = 0; i < 200 && !fs::exists(dir.path / "roulette.log"); ++i) usleep(10000);
    const Outcome second = Roulette(args);
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.output.find("is in use by another copy of the game (process " +
                                 std::to_string(first) + ")"),
              std::string::npos)
        << second.output;
    // Whatever becomes of the lock file, the folder stays held.
    const fs::path lockFile = dir.path / "roulette.lock";
    // Each entry puts something in the lock file's place after it has been removed; "deleted" puts
    // nothing there. The link must stay last, because the check at the end of the test expects to
    // find it replaced.
    const std::pair<const char*, void (*)(const fs::path&)> tamperings[] = {
        {"deleted", [](const fs::path&) {}},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink("/nowhere/at/all", f); }},
    };
    for (const auto& [name, make] : tamperings) {
        SCOPED_TRACE(name);
        // Clears what the turn before left behind; for a link this removes the link itself, not
        // its target.
        fs::remove_all(lockFile);
        make(lockFile);
        EXPECT_EQ(Roulette(args).status, 3);
    }
    // Killed, the first copy leaves no lock behind: the next one starts at once.
    kill(first, SIGKILL);
    // Waits until the killed process is really gone, so the third copy cannot meet a folder that
    // is still held.
    waitpid(first, nullptr, 0);
    const std::string quick = dir.file("q.txt", "dump\nquit\n");
    const Outcome third =
        Roulette("--headless --data-dir '" + dir.path.string() + "' --script '" + quick + "'");
    EXPECT_EQ(third.status, 0) << third.output;
    // and puts a plain lock file back in place of the link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
}

// A stop signal ends the game at once, saving, whatever it waits on: here its script, on
// standard input, waits for a line that never comes.
TEST(CommandLine, AStopSignalEndsAGameWaitingOnItsScript) {
    Folder dir;
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        // The pipe becomes the game's standard input. The child drops its copy of the write end,
        // leaving the test as the only writer.
        dup2(in[0], 0);
        close(in[1]);
        execl("/bin/sh", "sh", "-c",
              ("exec '" + std::string(ROULETTE_BINARY) + "' --headless --data-dir '" +
               dir.path.string() + "' --script - >'" + (dir.path / "out.txt").string() + "' 2>&1")
                  .c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    const std::string first = "dump\n";
    // One whole line is sent and the write end stays open, so the game's next read waits instead
    // of meeting the end of its input.
    ASSERT_EQ(write(in[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::error_code ec;
    for (int i = 0; i < 500 && fs::file_size(dir.path / "out.txt", ec) < 100; ++i) usleep(10000);
    // Gives the game time to finish its dump and go back to reading before the signal comes.
    usleep(200000);
    kill(game, SIGTERM);
    int status = -1;
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        // WNOHANG returns 0 while the game still runs, so the loop can give up after 500 turns of
        // 10 ms. A plain waitpid would hang the suite if the signal had no effect.
        ended = waitpid(game, &status, WNOHANG) == game;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    // Closed only now: an earlier close would end the script, and the game might have stopped for
    // that reason instead of the signal. It also comes before the ASSERT, which leaves the
    // function when it fails.
    close(in[1]);
    ASSERT_TRUE(ended) << "still running 5 s after SIGTERM";
    // Death by SIGTERM itself would not count as WIFEXITED, so this shows that the game caught the
    // signal and left by its own exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream events(dir.path / "analytics.jsonl");
    const std::string text(std::istreambuf_iterator<char>(events), {});
    EXPECT_NE(text.find("SessionEnded"), std::string::npos) << "the quit hooks ran";
}

// A FIFO where a file of the data folder belongs would hold an open or a read for ever; the
// game starts, plays its script and ends as if the file were missing.
TEST(CommandLine, FifosInTheDataFolderDoNotHoldTheGame) {
    Folder dir;
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here. A game that hung on one would be killed after 60 seconds and fail the status check.
    for (const char* name :
         {"progress.db", "links.json", "roulette.log", "analytics.jsonl", "progress.db.last-good"})
        ASSERT_EQ(mkfifo((dir.path / name).c_str(), 0600), 0) << name;
    const std::string script = dir.file("s.txt", "dump\nquit\n");
    const Outcome o =
        Roulette("--headless --data-dir '" + dir.path.string() + "' --script '" + script + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    // The run succeeds, but the player must still be told that the progress file could not be
    // used.
    EXPECT_NE(o.output.find("PROGRESS IS NOT BEING SAVED"), std::string::npos) << o.output;
}

// Holds bare pointers, so strings passed through c_str() must outlive the table; the script paths
// below are locals of the test for that reason.
struct BadArguments {
    const char* args;
    const char* says;
};

TEST(CommandLine, RefusesWhatItCannotDoWithAClearReason) {
    Folder dir;
    const std::string data = "--headless --data-dir '" + dir.path.string() + "' ";
    // 1e308 still fits in a double, so it parses as a number and is refused by the limit of 86400
    // seconds. The next two scripts also go just past a limit: 100000 seconds, and 5000 characters
    // against 4096.
    const std::string wait = dir.file("wait.txt", "wait 1e308\n");
    const std::string waitState = dir.file("ws.txt", "wait-state RESULT 100000\n");
    const std::string longLine = dir.file("long.txt", std::string(5000, 'x') + "\n");
    // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit number can hold,
    // so the seed must be refused and not wrapped to 0.
    const BadArguments cases[] = {
        {"--seed -1 --headless --script x", "a seed is a whole number"},
        {"--seed 18446744073709551616 --headless --script x", "a seed is a whole number"},
        {"--seed 12ab --headless --script x", "a seed is a whole number"},
        {"sim --spins 1 --seed -1", "a seed is a whole number"},
        {"sim --spins -5", "--spins"},
        {"sim --spins 5 --jobs 0", "--jobs"},
        {"--clock '' --headless --script x", "a clock is a number of seconds"},
        {"--clock soon --headless --script x", "a clock is a number of seconds"},
        {"--clock inf --headless --script x", "a clock is a number of seconds"},
        {"--data-dir / --headless --script x", "is the root of the file system"},
        {"--data-dir /tmp/.. --headless --script x", "is the root of the file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = Roulette(c.args);
        EXPECT_NE(o.status, 0);
        EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
    }
    const BadArguments scripts[] = {
        {"--script /dev/zero", "is not a file"},
        {"--script .", "is not a file"},
        {"--script no-such-script.txt", "cannot read the script"},
    };
    for (const auto& c : scripts) {
        SCOPED_TRACE(c.args);
        const Outcome o = Roulette(data + c.args);
        // A script that cannot be opened counts as a usage error, status 2; a bad line inside a
        // readable script ends with status 1, as the next table checks.
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
    }
    const BadArguments lines[] = {
        {wait.c_str(), "line 1: wait: at most 86400 seconds (a day)"},
        {waitState.c_str(), "line 1: wait-state: at most 86400 seconds (a day)"},
        {longLine.c_str(), "line 1: longer than 4096 characters"},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.args);
        const Outcome o = Roulette(data + "--script '" + c.args + "'");
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
    }
    // A byte-order mark an editor put before the first line is no part of its command.
    const std::string bom = dir.file("bom.txt",
                                     "\xEF\xBB\xBF"
                                     "dump\nquit\n");
    // The literal above is split because a hex escape takes in every hex digit that follows, and
    // the d of "dump" is one.
    const Outcome marked = Roulette(data + "--script '" + bom + "'");
    EXPECT_EQ(marked.status, 0) << marked.output;
    // The coins appear only if the dump ran, so the first command was understood in spite of the
    // mark.
    EXPECT_NE(marked.output.find("\"totalCoins\":5000"), std::string::npos) << marked.output;
    // Endless input on standard input is cut at its first line too.
    const Outcome zeros = Roulette(data + "--script -", "/dev/zero");
    // /dev/zero has no end and no newline, so a reader that waited for a whole line would never
    // finish; the cap on length has to stop it.
    EXPECT_EQ(zeros.status, 1);
    EXPECT_NE(zeros.output.find("longer than 4096 characters"), std::string::npos);
}

// Zero spins is a valid request and exits with 0, but the output must not claim fairness from no
// data.
TEST(CommandLine, SimCapsItsWorldsAndGivesNoVerdictWithoutSpins) {
    const Outcome none = Roulette("sim --spins 0");
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.output.find("no settled spins, no verdict"), std::string::npos) << none.output;
    EXPECT_EQ(none.output.find("fair at the 99% level"), std::string::npos);

    const Outcome many = Roulette("sim --spins 2 --jobs 100000");
    // Too many jobs is not an error: the run says so and still finishes. Two spins keep it quick.
    EXPECT_EQ(many.status, 0) << many.output;
    EXPECT_NE(many.output.find("--jobs 100000 is more worlds than"), std::string::npos)
        << many.output;
}

}  // namespace

namespace {

struct Usage {
    const char* args;
    const char* says;
};

// Stricter than the refusals tested above: the status must be exactly 2, and the output, with both
// streams merged, must begin with the program's name, so no log line may come before it.
TEST(CommandLine, UsageErrorsAreOneLineNamingTheProgramWithStatusTwo) {
    const Usage cases[] = {
        {"--no-such-option", "roulette: "},
        {"--store elsewhere", "roulette: "},
        {"sim", "roulette: "},
        {"sim --spins many", "--spins is a whole number from 0 to 2147483647, not 'many'"},
        {"sim --spins 5 --jobs 0", "--jobs is a whole number from 1 to 2147483647, not '0'"},
        {"--seed -1 --headless --script x", "a seed is a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome o = Roulette(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.output.starts_with("roulette: ")) << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
        EXPECT_LT(o.output.size(), 200u) << "a readable message, not a 300-digit range";
    }
}

TEST(CommandLine, VersionHelpAndTheSimulatorsOwnHelp) {
    for (const char* flag : {"-v", "--version"}) {
        const Outcome o = Roulette(flag);
        EXPECT_EQ(o.status, 0);
        // The space after the name tells this from an error message, which begins "roulette: ".
        EXPECT_TRUE(o.output.starts_with("roulette ")) << o.output;
    }
    const Outcome help = Roulette("--help");
    EXPECT_EQ(help.status, 0);
    // One word or so from different parts of the help, so a part that goes missing is noticed
    // without fixing the whole text.
    for (const char* line : {"Arrows", "F12", "Game controller:", "--verbose", "Exit status"})
        EXPECT_NE(help.output.find(line), std::string::npos) << line;
    const Outcome sim = Roulette("sim --help");
    EXPECT_EQ(sim.status, 0);
    EXPECT_NE(sim.output.find("--spins"), std::string::npos) << sim.output;
    EXPECT_EQ(sim.output.find("Keys:"), std::string::npos) << "the game's keys are not the sim's";
    EXPECT_EQ(sim.output.find("--fullscreen"), std::string::npos);
}

TEST(CommandLine, WithoutADisplayTheWindowSaysSoInOneLineAndExitsOne) {
    Folder dir;
    // Run with the display variables taken away.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                                "ALSOFT_DRIVERS=null timeout 20 '" +
                                std::string(ROULETTE_BINARY) + "' --data-dir '" +
                                dir.path.string() + "' </dev/null 2>&1";
    std::string out;
    int status = -1;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        const int s = pclose(p);
        if (WIFEXITED(s)) status = WEXITSTATUS(s);
    }
    EXPECT_EQ(status, 1) << out;
    // Exactly one newline in the merged output means that no log line or second message came with
    // the error.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_TRUE(out.starts_with("roulette: cannot open the window: no display")) << out;
}

TEST(CommandLine, TheTerminalGetsOnlyErrorsUnlessVerboseAndTheLogFileGetsEverything) {
    Folder dir;
    const std::string script = dir.file("s.txt", "wait 1\nquit\n");
    const std::string base = "--headless --data-dir '" + dir.path.string() + "' --script '" +
                             script + "'";
    const Outcome quiet = Roulette(base);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output, "") << "no debug lines on the terminal";
    std::ifstream log(dir.path / "roulette.log");
    // Read before the second run, so the text can only come from the quiet one. The extra brackets
    // round the first iterator keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("1280  720"), std::string::npos) << text.substr(0, 400);
    const Outcome loud = Roulette(base + " --verbose");
    EXPECT_EQ(loud.status, 0);
    // The same text that the quiet run put only in the log must now reach the terminal too.
    EXPECT_NE(loud.output.find("1280  720"), std::string::npos) << loud.output.substr(0, 300);
}

}  // namespace
