#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/loop/world.h"

namespace {

// A world whose screen state turns to ROULETTE only after `frames_to_roulette` frames.
struct PausedGame : ::testing::Test {
    plat::World world;
    std::ostringstream out;
    long frames = 0;
    long frames_to_roulette = 1000000;

    app::ScriptRunner Runner() {
        app::ScriptHost host;
        host.frame = [this] {
            ++frames;
            world.frame(1.0 / 30);
        };
        host.state = [this] { return frames >= frames_to_roulette ? "ROULETTE" : "TABLE"; };
        return app::ScriptRunner(world, std::move(host), out);
    }
};

TEST_F(PausedGame, WaitStateGivesUpAfterItsLimitInRealTimeWhileGameTimeStands) {
    world.time().set_time_scale(0.0);
    app::ScriptRunner runner = Runner();
    const auto error = runner.execute("wait-state ROULETTE 2");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "wait-state ROULETTE: still TABLE after 2 s");
    EXPECT_NEAR(frames, 60, 1);

    frames = 0;
    frames_to_roulette = 10;
    EXPECT_EQ(runner.execute("wait-state ROULETTE 2"), std::nullopt);
    EXPECT_EQ(frames, 10);
}

// A pause that begins during a wait (a dialog, the window losing focus): the rest of the wait
// counts real time, so the wait still ends, in the script and in the engine alike.
TEST(PauseMidWait, TheRestOfTheWaitCountsRealTime) {
    plat::World world;
    std::ostringstream out;
    long frames = 0;
    const auto frame = [&] {
        if (++frames == 15) world.time().set_time_scale(0.0);
        world.frame(1.0 / 30);
    };
    app::ScriptHost host;
    host.frame = frame;
    app::ScriptRunner runner(world, std::move(host), out);
    EXPECT_EQ(runner.execute("wait 2"), std::nullopt);
    EXPECT_NEAR(frames, 60, 1);

    world.time().set_time_scale(1.0);
    frames = 0;
    EXPECT_FALSE(plat::step_until(
        world.time(), frame, [] { return false; }, 2.0, [] { return false; }));
    EXPECT_NEAR(frames, 60, 1);
}

TEST(ScriptDump, WritesALogLineThatIsNotUtf8WithReplacementCharacters) {
    plat::World world;
    std::ostringstream out;
    app::ScriptHost host;
    host.frame = [&world] { world.frame(1.0 / 30); };
    host.take_log = [] { return std::vector<std::string>{"data folder /tmp/caf\xFF\xFE"}; };
    app::ScriptRunner runner(world, std::move(host), out);
    ASSERT_EQ(runner.execute("dump"), std::nullopt);
    EXPECT_NE(out.str().find("\"log\":[\"data folder /tmp/caf\xEF\xBF\xBD\xEF\xBF\xBD\"]"),
              std::string::npos)
        << out.str();
}

}  // namespace
