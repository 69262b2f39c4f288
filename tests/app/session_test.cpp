/*
 * Plays scripted input through a whole headless session and checks what is left behind: sound
 * records, log lines, notifications and page links. The helper claims a temporary data folder,
 * builds the session, wakes its world and only then attaches the runner. Script lines then drive
 * the world at 30 frames a second, and each test inspects the session afterwards.
 */
#include "app/session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "platform/audio/audio_backend.h"

namespace {

namespace fs = std::filesystem;

// A headless session on a folder of its own, woken, with a script runner on it; the folder goes
// with it.
struct HeadlessRun {
    std::string folder = (fs::temp_directory_path() / "roulette-session-XXXXXX").string();
    std::unique_ptr<app::Session> session;
    std::ostringstream out;
    std::optional<app::ScriptRunner> runner;

    explicit HeadlessRun(uint64_t seed) {
        // mkdtemp rewrites the XXXXXX in folder in place. A failed step here returns early with
        // session and runner both empty, which is why the tests assert on session before using
        // either. The fixed clock keeps runs repeatable.
        if (!mkdtemp(folder.data())) return;
        app::Options options;
        options.headless = true;
        options.data_dir = folder;
        options.seed = seed;
        options.clock = 1700000000.0;
        int status = 0;
        auto claimed = app::ClaimDataFolder(options, status);
        if (!claimed) return;
        plat::DeviceInfo device;
        device.screen_size = {1280, 720};
        session = app::MakeSession(options, std::move(*claimed), app::HeadlessAudio, device);
        plat::World& world = *session->world;
        world.wake();
        app::ScriptHost host = app::GameScriptHost(*session);
        host.frame = [&world] { world.frame(1.0 / 30); };
        runner.emplace(world, std::move(host), out);
    }
    ~HeadlessRun() {
        // The order matters: the runner's host holds a reference to the session's world, and the
        // folder must outlast the session that claimed it. Left to themselves, the members would
        // be destroyed only after this body, too late for remove_all.
        runner.reset();
        session.reset();
        fs::remove_all(folder);
    }
};

TEST(HeadlessSession, KeepsNoGrowingRecordOfSoundsOrLogLinesRoundAfterRound) {
    HeadlessRun run(3);
    ASSERT_TRUE(run.session);
    plat::World& world = *run.session->world;
    auto& session = run.session;
    app::ScriptRunner& runner = *run.runner;
    std::istringstream rounds(
        "wait 1\ntap AgreePrivacyPolicy\n"
        "tap chipButtons[0]\ntap Red\ntap Spin\nwait-state RESULT_FINAL 60\ntap ResultPopup\nwait "
        "1\n"
        "tap chipButtons[0]\ntap Black\ntap Spin\nwait-state RESULT_FINAL 60\ntap ResultPopup\n");
    std::ostringstream err;
    ASSERT_EQ(runner.run(rounds, err), 0) << err.str();

    auto& audio = static_cast<plat::RecordingAudio&>(world.audio());
    EXPECT_TRUE(audio.calls().empty());
    // Lines must exist before the dump, or the empty log after it would prove nothing.
    ASSERT_FALSE(session->log->lines().empty()) << "the rounds wrote to the log";
    ASSERT_EQ(runner.execute("dump"), std::nullopt);
    // What the dump printed is let go.
    EXPECT_TRUE(session->log->lines().empty());
    EXPECT_TRUE(session->analytics->take_new().empty());
}

// A headless run (a test, a script on a developer's desktop) never reaches the desktop: the
// free spin's 23-hour notification and an outside page are recorded and logged, not sent.
TEST(HeadlessSession, SchedulesNoDesktopNotificationAndOpensNoPage) {
    HeadlessRun run(1);
    ASSERT_TRUE(run.session);
    plat::World& world = *run.session->world;
    auto& session = run.session;
    app::ScriptRunner& runner = *run.runner;
    std::istringstream lines(
        "wait 1\ntap AgreePrivacyPolicy\ntap OpenLuckySpin\nwait 0.5\ntap LuckySpin(0)\nwait 6\n");
    std::ostringstream err;
    ASSERT_EQ(runner.run(lines, err), 0) << err.str();

    auto* notifier = dynamic_cast<plat::RecordingNotifier*>(&world.notifier());
    ASSERT_NE(notifier, nullptr) << "a recording stand-in, not the desktop's timer service";
    EXPECT_EQ(notifier->pending().size(), 1u);
    // open reports success although no page opens; the log line is the evidence, still there
    // because this script never dumps.
    EXPECT_TRUE(world.links().open("https://example.org/"));
    EXPECT_TRUE(session->log->contains("links: not opened (headless run): https://example.org/"));
}

}  // namespace
