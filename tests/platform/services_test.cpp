/*
 * Exercises the desktop services: file log, analytics, folder choice, links, notifications and
 * clock. Tests that write to disk work in a temporary folder that is removed with the test, and
 * read the files back line by line. Where a service starts a helper program, a generated shell
 * script takes its place and leaves its arguments in a file beside itself, so a test calls the
 * service first and then compares what arrived. Refusals and failures are also looked up in a
 * recording log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/file_analytics.h"
#include "platform/device/clock.h"
#include "platform/device/data_dir.h"
#include "platform/device/file_log.h"
#include "platform/device/log.h"
#include "platform/links/desktop_links.h"
#include "platform/notify/desktop_notifier.h"

namespace {

namespace fs = std::filesystem;

// Tests declare this before the services that write into it, so it is destroyed after them, when
// their files are closed.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "services-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in the string it is given, so the pattern has to be a
        // writable buffer and becomes the path only after the call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::vector<std::string> read_lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A stand-in for a helper program: writes its arguments, one a line, to PROGRAM.args and exits
// with `exit_code`.
fs::path fake_program(const fs::path& dir, const std::string& name, int exit_code = 0) {
    const fs::path program = dir / name;
    // The script writes a .tmp file and renames it, so whoever sees PROGRAM.args sees it complete.
    // printf reuses its format for each argument, which gives one line apiece. The unnamed stream
    // closes at the end of this statement, so the script is fully written before anything runs it.
    std::ofstream(program)
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n"
        << "exit " << exit_code << "\n";
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// The stand-in's arguments, once it has written them (the links service does not wait for it).
std::vector<std::string> args_of(const fs::path& program) {
    // Waits at most 500 times 10 ms, about five seconds; after that the missing file reads as an
    // empty list and the caller's comparison fails. A file left by an earlier run ends the wait at
    // once, so asking again for the same program relies on the service having waited for its
    // helper, as the notifier does to log an exit code.
    const fs::path args = program.string() + ".args";
    for (int i = 0; i < 500 && !fs::exists(args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return read_lines(args);
}

plat::Notification note(std::string title, std::string message, double delay) {
    plat::Notification n;
    n.title = std::move(title);
    n.message = std::move(message);
    n.delay_seconds = delay;
    return n;
}

bool logged(const plat::RecordingLog& log, std::string_view fragment) {
    for (auto& line : log.lines())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(FileLog, AppendsOneStampedLinePerEntryAndMarksErrors) {
    TempDir dir;
    const fs::path file = dir.path / "roulette.log";
    {
        // This log is closed before the second opens the same file; one that truncated on opening
        // would leave two lines below instead of three.
        plat::FileLog log(file, plat::FileLog::Echo::None);
        log.write("first run");
    }
    plat::FileLog log(file, plat::FileLog::Echo::None);
    log.write("two\nlines");
    log.error("store failed");
    // The second log is still open, so an entry has to reach the file when it is written, not when
    // the log is destroyed. Three lines also mean that the break inside an entry did not split it.
    const auto lines = read_lines(file);
    ASSERT_EQ(lines.size(), 3u);
    // "2024-05-01T12:00:00.000Z " then the entry.
    EXPECT_EQ(lines[0].substr(24), " first run");
    EXPECT_EQ(lines[1].substr(25), "two lines");
    EXPECT_EQ(lines[2].substr(25), "ERROR: store failed");
    EXPECT_EQ(lines[2][10], 'T');
}

TEST(FileAnalytics, AppendsOneJsonObjectPerEvent) {
    TempDir dir;
    const fs::path file = dir.path / "analytics.jsonl";
    {
        plat::FileAnalytics a(file, nullptr, [] { return 1700000000.5; });
        a.send("SessionStarted");
    }
    plat::FileAnalytics a(file, nullptr, [] { return 1700000001.0; });
    a.send("Win", {{"amount", 3600}, {"number", 17}});
    // The byte 0xFF never occurs in UTF-8, and nlohmann's dump() throws on such text unless told
    // to replace or skip it. EF BF BD, expected below, is U+FFFD, the replacement character.
    a.send("bad\xff name");  // not UTF-8: must not throw
    const auto lines = read_lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]), (nlohmann::json{{"name", "SessionStarted"},
                                                               {"params", nlohmann::json::object()},
                                                               {"time", 1700000000.5}}));
    EXPECT_EQ(nlohmann::json::parse(lines[1]),
              (nlohmann::json{{"name", "Win"},
                              {"params", {{"amount", 3600}, {"number", 17}}},
                              {"time", 1700000001.0}}));
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "bad\xef\xbf\xbd name");
}

// An explicit folder wins as given, even a relative one. Next comes an absolute XDG folder with
// roulette added, then an absolute HOME with .local/share/roulette; null and empty both count as
// unset. If none qualifies, the result is an empty path.
TEST(DataDir, ExplicitThenXdgThenHome) {
    struct Case {
        const char *explicit_dir, *xdg, *home, *expected;
    };
    const Case cases[] = {
        {"saves", "/xdg", "/home/p", "saves"},
        {"", "/xdg", "/home/p", "/xdg/roulette"},
        {"", "relative/xdg", "/home/p", "/home/p/.local/share/roulette"},
        {"", "", "/home/p", "/home/p/.local/share/roulette"},
        {"", nullptr, "/home/p", "/home/p/.local/share/roulette"},
        {"", nullptr, nullptr, ""},
        // A relative HOME is ignored as a relative XDG folder is: never a folder made in
        // whatever the working directory happens to be.
        {"", nullptr, "relative/home", ""},
        {"", "relative/xdg", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::choose_data_dir(c.explicit_dir, c.xdg, c.home), fs::path(c.expected))
            << c.xdg << " " << (c.home ? c.home : "(no HOME)");
    // The state folder follows the same rules with XDG_STATE_HOME and .local/state.
    EXPECT_EQ(plat::choose_state_dir("", "/st", "/home/p"), fs::path("/st/roulette"));
    EXPECT_EQ(plat::choose_state_dir("", "st", "/home/p"), fs::path("/home/p/.local/state/roulette"));
    EXPECT_EQ(plat::choose_state_dir("saves", "/st", "/home/p"), fs::path("saves"));
    // Without an absolute HOME the password database's home is the one.
    EXPECT_TRUE(plat::home_dir(nullptr).is_absolute());
    EXPECT_EQ(plat::home_dir("relative"), plat::home_dir(nullptr));
    EXPECT_EQ(plat::home_dir("/home/p"), fs::path("/home/p"));
}

TEST(DataDir, AnOlderVersionsStateFilesMoveToTheStateFolderAndNothingIsLost) {
    TempDir dir;
    const fs::path data = dir.path / "data", state = dir.path / "state";
    fs::create_directories(data);
    fs::create_directories(state);
    std::ofstream(data / "roulette.log") << "old log\n";
    std::ofstream(data / "window.ini") << "width=1000\n";
    std::ofstream(data / "progress.db") << "coins";
    // A window file that the new version already wrote is kept; the old one stays put.
    std::ofstream(state / "window.ini") << "width=1100\n";
    std::vector<std::string> notes;
    plat::move_state_files(data, state, &notes);
    EXPECT_FALSE(fs::exists(data / "roulette.log"));
    EXPECT_EQ(read_lines(state / "roulette.log"), std::vector<std::string>{"old log"});
    EXPECT_EQ(read_lines(state / "window.ini"), std::vector<std::string>{"width=1100"});
    EXPECT_EQ(read_lines(data / "window.ini"), std::vector<std::string>{"width=1000"});
    EXPECT_TRUE(fs::exists(data / "progress.db")) << "the progress stays with the data";
    EXPECT_EQ(notes.size(), 2u);
    // One folder for both (--data-dir): nothing moves.
    notes.clear();
    plat::move_state_files(data, data, &notes);
    EXPECT_TRUE(notes.empty());
}

// An absolute path in the first argument wins. Otherwise the XDG_PICTURES_DIR line of the text is
// used, with $HOME replaced by the home passed in, so $HOME/Bilder becomes /home/p/Bilder. A
// missing or relative entry leaves the home folder itself.
TEST(DataDir, ScreenshotsGoToThePicturesFolderElseTheHome) {
    const fs::path home = "/home/p";
    const std::string dirs =
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(plat::choose_pictures_dir("/pics", dirs, home), fs::path("/pics"));
    EXPECT_EQ(plat::choose_pictures_dir(nullptr, dirs, home), fs::path("/home/p/Bilder"));
    EXPECT_EQ(plat::choose_pictures_dir("relative", dirs, home), fs::path("/home/p/Bilder"));
    EXPECT_EQ(plat::choose_pictures_dir(nullptr, "XDG_PICTURES_DIR=\"/srv/p\"\n", home),
              fs::path("/srv/p"));
    EXPECT_EQ(plat::choose_pictures_dir(nullptr, "", home), home);
    EXPECT_EQ(plat::choose_pictures_dir(nullptr, "XDG_PICTURES_DIR=\"pics\"", home), home);
}

TEST(DataDir, PrepareCreatesMissingPrivateFolders) {
    TempDir dir;
    const fs::path wanted = dir.path / "a" / "b";
    std::string error;
    EXPECT_EQ(plat::prepare_data_dir(wanted.string(), &error), wanted) << error;
    EXPECT_TRUE(fs::is_directory(wanted));
    struct stat st {};
    ASSERT_EQ(stat(wanted.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(plat::prepare_data_dir(wanted.string()), wanted);  // already there

    std::ofstream(dir.path / "file") << "x";
    // A regular file stands where a parent folder is needed, so sub cannot be created; the result
    // is an empty path with the reason in error.
    EXPECT_TRUE(plat::prepare_data_dir((dir.path / "file" / "sub").string(), &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(DesktopLinks, RefusesAnythingButAPlainWebAddressWithoutStartingTheOpener) {
    TempDir dir;
    const fs::path opener = fake_program(dir.path, "opener");
    plat::RecordingLog log;
    plat::DesktopLinks links(&log, opener.string());
    // The entry with a NUL states its length, 20 characters and the NUL, because a plain literal
    // would end before it and leave an ordinary address. In the one with an @, the text before it
    // is user information and the real host is elsewhere.example.
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "-x",
        "--help",
        "",
        "http://",
        "https:///path",
        "ftp://example.com/",
        "example.com",
        "https://exa mple.com/",
        "https://example.com/a b",
        "https://example.com/\n--new-window",
        std::string("https://example.com/\0", 21),
        "https://example.com/\x01",
        "https://example.com/\x7f",
        "https://example.com/\"quoted\"",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://bank.example@elsewhere.example/",
        "https://-leading.example/",
        "https://example.com:99999999/",
        "https://example.com/caf\xc3\xa9",
        "https://example.com/" + std::string(2100, 'a'),
    };
    for (const auto& url : refused) {
        EXPECT_FALSE(plat::DesktopLinks::is_web_address(url)) << url;
        EXPECT_FALSE(links.open(url)) << url;
    }
    EXPECT_EQ(log.lines().size(), std::size(refused));
    EXPECT_TRUE(logged(log, "refused to open \"file:///etc/passwd\""));
    EXPECT_FALSE(fs::exists(opener.string() + ".args"));

    for (const char* url :
         {"https://example.com/privacy?from=game&x=%20#top", "HTTP://Example.COM:8080/",
          "http://[::1]:80/", "https://192.0.2.1", "https://example.com."})
        EXPECT_TRUE(plat::DesktopLinks::is_web_address(url)) << url;
}

TEST(DesktopLinks, HandsTheAddressOverAsOneArgument) {
    TempDir dir;
    const fs::path opener = fake_program(dir.path, "opener");
    plat::RecordingLog log;
    plat::DesktopLinks links(&log, opener.string());
    // Quotes, $(), & and ; are legal in an address but mean something to a shell. The script must
    // receive them unchanged in a single argument.
    const std::string url = "https://example.com/a?b=1&c='$(touch%20pwned)';x";
    ASSERT_TRUE(links.open(url));
    EXPECT_EQ(args_of(opener), std::vector<std::string>{url});
    EXPECT_FALSE(fs::exists("pwned"));

    plat::DesktopLinks missing(&log, (dir.path / "no-such-opener").string());
    EXPECT_FALSE(missing.open("https://example.com/"));
    EXPECT_TRUE(logged(log, "cannot start"));
}

TEST(DesktopNotifier, SchedulesThroughTheUserTimerServiceWithAnArgumentVector) {
    TempDir dir;
    const fs::path timer = fake_program(dir.path, "systemd-run");
    plat::RecordingLog log;
    plat::DesktopNotifier notifier(&log, timer.string());
    plat::Notification n;
    n.title = "Free spin ready!";
    // systemd expands $NAME in the command line of a unit, and $$ stands for a plain dollar sign;
    // so each $ of the message is expected doubled below, and the user still reads $HOME.
    n.message = "$HOME; rm -rf \"$(pwd)\"";
    n.delay_seconds = 82800.0;
    notifier.schedule(n);
    EXPECT_EQ(args_of(timer),
              (std::vector<std::string>{
                  "--user", "--on-active=82800", "--timer-property=AccuracySec=1s", "notify-send",
                  "--app-name=Roulette", "Free spin ready!", "$$HOME; rm -rf \"$$(pwd)\""}));
    EXPECT_TRUE(logged(log, "scheduled notification in 82800 s: Free spin ready!"));

    // notify-send would read a title that starts with a dash as an option, so it is expected with
    // a space in front. The delay of 0.2 s goes out as 1, where cutting off the fraction would
    // give 0.
    n.title = "-u critical";
    n.delay_seconds = 0.2;
    notifier.schedule(n);
    const auto args = args_of(timer);
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[1], "--on-active=1");
    EXPECT_EQ(args[5], " -u critical");

    // The game's own: its icon and launcher entry, and gone with its program.
    notifier.set_app("io.example.game", "/usr/games/roulette");
    n.title = "Free spin ready!";
    notifier.schedule(n);
    // The order matters: what precedes notify-send is for systemd-run, what follows is for
    // notify-send. ConditionPathExists is checked when the unit starts, so a timer that outlives
    // the program shows nothing.
    EXPECT_EQ(args_of(timer),
              (std::vector<std::string>{"--user", "--on-active=1", "--timer-property=AccuracySec=1s",
                                        "--property=ConditionPathExists=/usr/games/roulette",
                                        "notify-send", "--app-name=Roulette",
                                        "--icon=io.example.game",
                                        "--hint=string:desktop-entry:io.example.game",
                                        "Free spin ready!", "$$HOME; rm -rf \"$$(pwd)\""}));
}

TEST(DesktopNotifier, AKeyedNotificationStopsThePendingTimerOfItsNameFirst) {
    TempDir dir;
    const fs::path timer = fake_program(dir.path, "systemd-run");
    const fs::path control = fake_program(dir.path, "systemctl");
    plat::RecordingLog log;
    plat::DesktopNotifier notifier(&log, timer.string(), control.string());
    plat::Notification n = note("Davaravi : Zerudavi", "Free spin ready!", 82800.0);
    // The space in the key becomes a dash in the unit name. The stop command names the .timer
    // unit, while --unit takes the name without a suffix. systemd-run refuses a name still in use,
    // so a pending timer has to go first.
    n.key = "free spin";
    notifier.schedule(n);
    EXPECT_EQ(args_of(control),
              (std::vector<std::string>{"--user", "stop", "roulette-free-spin.timer"}));
    const auto args = args_of(timer);
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[1], "--unit=roulette-free-spin");
    EXPECT_EQ(args[2], "--on-active=82800");

    // The recording double keeps one pending notification per key.
    plat::RecordingNotifier recording;
    recording.schedule(n);
    n.delay_seconds = 60.0;
    recording.schedule(n);
    recording.schedule(note("other", "unkeyed", 5.0));
    // scheduled() keeps the whole history of three, pending() only what still stands: the second
    // keyed call replaced the first, 60 s for 82800, and the unkeyed one counts by itself.
    EXPECT_EQ(recording.scheduled().size(), 3u);
    ASSERT_EQ(recording.pending().size(), 2u);
    EXPECT_EQ(recording.pending()[0].delay_seconds, 60.0);
}

TEST(DesktopNotifier, OnlyLogsWhenTheTimerServiceIsMissingOrFails) {
    TempDir dir;
    plat::RecordingLog log;
    const plat::Notification n = note("Free spin ready!", "Come back", 60.0);
    plat::DesktopNotifier missing(&log, (dir.path / "no-such-program").string());
    missing.schedule(n);
    plat::DesktopNotifier failing(&log, fake_program(dir.path, "failing", 1).string());
    failing.schedule(n);
    ASSERT_EQ(log.lines().size(), 2u);
    for (auto& line : log.lines())
        EXPECT_EQ(line.rfind("logged notification in 60 s: Free spin ready! | Come back", 0), 0u)
            << line;
    EXPECT_TRUE(logged(log, "exit code 1"));
}

// Truncation drops the fraction, so -1.5 gives -1 and not -2. Values beyond the range stop at its
// ends: 4e9 gives 2147483647. The lowest value is written as a subtraction because 2147483648 by
// itself does not fit an int.
TEST(Clock, ClockSecondsTruncateTowardZeroAndStayInThirtyTwoBits) {
    struct Case {
        double local_seconds;
        int32_t clock_seconds;
    };
    for (const Case c :
         {Case{1700000000.9, 1700000000}, Case{-1.5, -1}, Case{0.999, 0},
          Case{2147483647.5, 2147483647}, Case{4e9, 2147483647}, Case{-4e9, -2147483647 - 1}}) {
        EXPECT_EQ(plat::VirtualClock(c.local_seconds).clock_seconds(), c.clock_seconds)
            << c.local_seconds;
    }
    // Calendar fields read the value as UTC: no zone applies.
    const plat::LocalTime t = plat::Clock::from_local_seconds(86400.0 * 365 + 3600 * 13 + 61);
    // 1970 has 365 days, so 365 full days lead to 1 January 1971; 3600 * 13 + 61 seconds more make
    // 13:01:01. day_of_year counts from 1.
    EXPECT_EQ(t.year, 1971);
    EXPECT_EQ(t.day_of_year, 1);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 1);
    EXPECT_EQ(t.second, 1);
}

}  // namespace
