// The automation script's commands against the real game scene: a table of good lines and of
// bad ones with the reason each must give.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/scripted_game.h"
#include "platform/loop/world.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/current_state.h"
#include "table/game_controller.h"

namespace {

struct Line {
    const char* text;
    const char* error;  // nullptr: the line runs; else a part of its reason
};

TEST(ScriptLines, GoodLinesRunAndBadOnesSayWhy) {
    support::ScriptedGame scripted;
    auto& runner = scripted.runner;
    const Line lines[] = {
        {"", nullptr},
        {"# a comment", nullptr},
        {"wait 0.5", nullptr},
        {"tap Number17", nullptr},
        {"dump", nullptr},
        {"tap", "tap NAME"},
        {"tap Nothing", "Nothing: no such object"},
        {"tap chipSelectionScreen", "chipSelectionScreen: not shown"},
        {"tap AgreePrivacyPolicy", "AgreePrivacyPolicy: not shown"},
        {"wait", "wait"},
        {"wait soon", "wait"},
        {"jump", "unknown command 'jump'"},
        {"wait-state", "wait-state STATE [SECONDS]"},
        {"tap Spin", nullptr},
        {"wait-state ROULETTE 1", nullptr},
        {"wait 1.5", nullptr},
        // While the ball runs the bet controls are off the screen.
        {"tap Undo", "Undo: off the screen"},
        {"wait-state RESULT_FINAL 60", nullptr},
        // The popup lies over the chip column: the player's touch lands on it.
        {"tap chipButtons[0]", "chipButtons[0]: under ResultPopup"},
        {"tap ResultPopup", nullptr},
    };
    for (const Line& line : lines) {
        const std::optional<std::string> error = runner.execute(line.text);
        if (!line.error) {
            EXPECT_EQ(error, std::nullopt) << "'" << line.text << "'";
        } else {
            ASSERT_TRUE(error.has_value()) << "'" << line.text << "'";
            EXPECT_NE(error->find(line.error), std::string::npos)
                << "'" << line.text << "': " << *error;
        }
    }
    EXPECT_EQ(GameController::Instance()->currentState, CurrentState::TABLE);
    EXPECT_EQ(GameController::Instance()->totalCoins,
              5000 - 10 + (UIController::Instance()->lastNumbers[0] == 17 ? 360 : 0));
}

}  // namespace
