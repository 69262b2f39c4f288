// The script's `key NAME` line: a named key reaches the input path for one frame; a name that is
// no key fails the line, saying so.

#include <gtest/gtest.h>

#include <sstream>

#include "app/script_runner.h"
#include "platform/loop/world.h"

namespace {

TEST(KeyCommand, PressesTheNamedKeyForOneFrameAndRefusesUnknownNames) {
    plat::World world;
    std::ostringstream out;
    app::ScriptHost host;
    host.frame = [&world] { world.frame(1.0 / 30); };
    app::ScriptRunner runner(world, std::move(host), out);

    EXPECT_EQ(runner.execute("key Alt+Return"), std::nullopt);
    ASSERT_EQ(world.input().keys().size(), 1u);
    EXPECT_EQ(world.input().keys()[0].key, plat::Key::Return);
    EXPECT_TRUE(world.input().keys()[0].alt);

    EXPECT_EQ(runner.execute("key Escape"), std::nullopt);
    EXPECT_TRUE(world.input().back_pressed());
    world.frame(1.0 / 30);
    EXPECT_TRUE(world.input().keys().empty());
    EXPECT_FALSE(world.input().back_pressed());

    for (const char* bad : {"key Hyper", "key", "key Space Tab"}) {
        const auto error = runner.execute(bad);
        ASSERT_TRUE(error.has_value()) << bad;
    }
    EXPECT_NE(runner.execute("key Hyper")->find("no such key"), std::string::npos);
}

}  // namespace
