// The loading scene: it asks for "game" once, waits for as long as the load takes, and then
// does nothing more.

#include <gtest/gtest.h>

#include "monetization/loading_script.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/graphic.h"
#include "scenes/loading_scene.h"

namespace {

// Checks that two loading behaviours each request the scene "game" and report Loading() until that
// load is done. The recording loader only notes requests, so the test ends the load itself by
// setting last->done, and the next frame lets the behaviour notice it.
TEST(LoadingScene, ShowsTheTitleAndWaitsForTheGameSceneAsLongAsItLoads) {
    plat::World world;
    scenes::BuildLoadingScene(world);
    world.wake();
    auto& loader = dynamic_cast<plat::RecordingSceneLoader&>(world.scene_loader());
    auto* script = world.scene().find("LoadingScript")->get<LoadingScript>();
    plat::Object* title = world.scene().find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get<plat::Label>()->text, "ROULETTE");

    world.frame(1.0 / 30);
    ASSERT_EQ(loader.requested, std::vector<std::string>{"game"});
    // Twenty frames are about 0.67 seconds in which nothing marks the load as done, so the script
    // has to keep waiting.
    for (int i = 0; i < 20; ++i) world.frame(1.0 / 30);
    EXPECT_TRUE(script->Loading());
    loader.last->done = true;
    world.frame(1.0 / 30);
    EXPECT_FALSE(script->Loading());
    // More frames after the end would expose a second request.
    for (int i = 0; i < 20; ++i) world.frame(1.0 / 30);
    EXPECT_EQ(loader.requested.size(), 1u);
}

TEST(LoadingScene, TheOtherLoadingBehaviourLoadsTheSameScene) {
    plat::World world;
    auto& script = world.scene().create("LoadingSceneScript").add<LoadingSceneScript>();
    world.wake();
    world.frame(1.0 / 30);
    auto& loader = dynamic_cast<plat::RecordingSceneLoader&>(world.scene_loader());
    ASSERT_EQ(loader.requested, std::vector<std::string>{"game"});
    EXPECT_TRUE(script.Loading());
    loader.last->done = true;
    world.frame(1.0 / 30);
    EXPECT_FALSE(script.Loading());
}

}  // namespace
