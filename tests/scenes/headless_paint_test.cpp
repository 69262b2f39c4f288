// A run without a window makes no picture: every picture is painted on first need, and nothing
// headless needs one. Each test runs in a process of its own, so no other test's pictures count.
#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/render/painter.h"
#include "platform/scene/scene.h"
#include "support/game.h"
#include "table/game_controller.h"

namespace {

TEST(HeadlessPaint, AStartedGameAndARoundPaintNoPicture) {
    const uint64_t before = plat::Painter::canvases_made();
    auto world = support::StartedGame();
    GameController& game = *GameController::Instance();
    game.currentChipValue = game.chipValues.front();
    game.currentSlot = world->scene().find("Red");
    game.PlaceChip();
    world->run_for(2.0);
    EXPECT_EQ(plat::Painter::canvases_made(), before);
}

}  // namespace
