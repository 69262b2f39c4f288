// The `slider NAME VALUE` automation command: one whole move of a slider a player could drag.

#include <gtest/gtest.h>

#include <sstream>

#include "app/script_runner.h"
#include "platform/input/keys.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "scenes/game_scene.h"

namespace {

// Drives the script runner against a headless game world and checks both the refusal texts and the
// effect of an accepted slider move. Commands go through runner.execute, which gives std::nullopt
// on success and the reason as text otherwise. The runner is built in a member initializer from
// world and out, so both must stay declared above it.
struct SliderCommand : ::testing::Test {
    std::unique_ptr<plat::World> world = scenes::MakeHeadlessGameWorld();
    std::ostringstream out;
    app::ScriptRunner runner = Runner();
    int flushes = 0;

    app::ScriptRunner Runner() {
        app::ScriptHost host;
        host.frame = [this] { world->frame(1.0 / 60); };
        return app::ScriptRunner(*world, std::move(host), out);
    }
    plat::Slider& Music() { return *world->scene().find("musicSlider")->get<plat::Slider>(); }
};

TEST_F(SliderCommand, MovesOnlyASliderAPlayerCouldDragAndEndsTheMove) {
    EXPECT_EQ(runner.execute("slider musicSlider 0.5"), "slider musicSlider: not shown");
    EXPECT_EQ(runner.execute("slider totalCountText 0.5"), "slider totalCountText: not a slider");
    EXPECT_EQ(runner.execute("slider nothing 0.5"), "slider nothing: no such object");

    world->run_for(1.0);
    ASSERT_EQ(runner.execute("tap AgreePrivacyPolicy"), std::nullopt);
    ASSERT_EQ(runner.execute("tap ToSettings"), std::nullopt);
    world->run_for(0.5);
    ASSERT_EQ(runner.execute("key ?"), std::nullopt);  // the keys overlay covers the panel
    const auto covered = runner.execute("slider musicSlider 0.5");
    ASSERT_TRUE(covered.has_value());
    EXPECT_NE(covered->find("slider musicSlider: under "), std::string::npos) << *covered;
    // A refused command must leave the slider at the value it had, here 0.8.
    EXPECT_EQ(Music().value(), 0.8f);

    ASSERT_EQ(runner.execute("key ?"), std::nullopt);
    // The wrapper counts the call and then runs the handler already installed, so the slider keeps
    // its normal end-of-drag behaviour while flushes shows that the command ended the move exactly
    // once.
    auto ended = Music().on_end_drag;
    Music().on_end_drag = [&] {
        ++flushes;
        ended();
    };
    EXPECT_EQ(runner.execute("slider musicSlider 0.5"), std::nullopt);
    EXPECT_EQ(Music().value(), 0.5f);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(world->prefs().get_float("MusicVolume", 0.0f), 0.5f);

    // A drag along the slider's clear strip reaches it, as a finger does.
    EXPECT_EQ(runner.execute("drag soundSlider SoundRow/Icon"), std::nullopt);
    EXPECT_EQ(world->scene().find("soundSlider")->get<plat::Slider>()->value(), 0.0f);
}

}  // namespace
