// Every screen fits every window the game allows: walked at five window shapes (16:10 at the
// smallest size, 16:9 twice, 4:3 and 21:9), no control shown on a screen is cut by the window's
// edge and no label's text is wider than its box. What the walk measures is what `dump` lists
// under "rects": each element as it is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "monetization/store_dialog.h"
#include "platform/loop/world.h"
#include "platform/render/text.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/prize_wheels.h"
#include "shell/casino_shop.h"
#include "shell/keyboard_controller.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/game_controller.h"

namespace {

// Each size is paired with each entry of kScreens and each pair gets a game of its own, so the
// five sizes and fifteen screens make 75 game starts; a new entry in either table multiplies the
// run time.
constexpr glm::ivec2 kSizes[] = {{960, 600}, {1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}};
// Pixels a rectangle may pass the edge by (rounding of the canvas scale).
constexpr float kSlack = 0.75f;

// The four numbers are left, top or bottom edge, width and height, not two corners: LayoutFaults
// adds z to x and w to y to get the far edges.
std::string Describe(const glm::vec4& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << ", " << r.z << ", " << r.w << "]";
    return s.str();
}

// What is cut or overflows on the screen as it is drawn now, one line each.
std::vector<std::string> LayoutFaults(plat::World& w) {
    std::vector<std::string> faults;
    const glm::vec2 screen(w.screen_size());
    for (auto& o : w.scene().objects()) {
        if (!plat::EventSystem::showing(*o)) continue;
        glm::vec4 r;
        if (!plat::EventSystem::screen_rect_of(*o, r)) continue;
        // A button counts only while enabled; a slider or scroll view counts whether enabled or
        // not.
        const bool control = (o->get<plat::Button>() && o->get<plat::Button>()->enabled()) ||
                             o->get<plat::Slider>() || o->get<plat::ScrollView>();
        // Content of a scroll view may run past the edge, since scrolling brings it in, so it
        // skips this check; its labels are still measured below.
        if (control && !plat::EventSystem::in_scrolled_content(*o)) {
            // At a width of 960, a button at x 900 that is 80 wide ends at 980, past 960.75, and
            // is reported as cut. One at x 960 or beyond does not touch the screen and passes.
            const bool touches = r.x < screen.x && r.y < screen.y && r.x + r.z > 0 && r.y + r.w > 0;
            const bool inside = r.x >= -kSlack && r.y >= -kSlack &&
                                r.x + r.z <= screen.x + kSlack && r.y + r.w <= screen.y + kSlack;
            // Wholly off the screen is a control slid away, not one cut.
            if (touches && !inside) faults.push_back(o->path() + " cut: " + Describe(r));
        }
        auto* label = o->get<plat::Label>();
        if (!label || !label->enabled() || label->text.empty()) continue;
        auto* rt = o->get<plat::RectTransform>();
        plat::Canvas* canvas = rt->canvas();
        // The length of the matrix's first column is the element's own horizontal scale, which the
        // canvas factor does not include.
        const float unit = glm::length(glm::vec2(rt->matrix()[0]));
        const float scale = canvas->scale_factor(w.screen_size()) * unit;
        plat::TextStyle style;
        // Rounding to whole pixels can make the text slightly wider than exact scaling would: size
        // 30 at scale 0.75 is 22.5 and is measured at 23. The one pixel allowed below takes up
        // small differences of this kind.
        style.size = std::round(label->font_size * scale);
        style.weight = label->bold ? plat::FontWeight::Bold : plat::FontWeight::Regular;
        const glm::vec2 text = plat::measure_text(label->text, style);
        if (text.x > rt->size.x * scale + 1.0f) {
            std::ostringstream s;
            s << o->path() << " \"" << label->text << "\": " << text.x << " px in "
              << rt->size.x * scale;
            faults.push_back(s.str());
        }
    }
    return faults;
}

// One case of the walk: open is called with the privacy notice still unanswered and need not wait
// at its end, as the test settles the screen afterwards.
struct Screen {
    const char* name;
    std::function<void(plat::World&)> open;
};

// This and the accessors below look their object up on every call, because each case builds a new
// game and a kept reference would point into an earlier one.
UIController& Ui() {
    return *UIController::Instance();
}
PrizeWheels& Wheels() {
    return *PrizeWheels::Of(*plat::World::current());
}
SettingsScreen& Settings() {
    return *SettingsScreen::Of(*plat::World::current());
}
CasinoShop& Shop() {
    return *CasinoShop::Of(*plat::World::current());
}
StoreDialog& Store() {
    return *StoreDialog::Of(*plat::World::current());
}
GameController& Game() {
    return *GameController::Instance();
}

// Gives opening movements a second of game time to end; a control measured halfway through sliding
// in would count as cut.
void Settle(plat::World& w) {
    w.run_for(1.0);
}

// The first entry does nothing because the game starts with the notice up; the others must answer
// it before opening their own screen.
const Screen kScreens[] = {
    {"privacy notice", [](plat::World&) {}},
    {"table",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         // Nine digits give the balance a long text to fit. The refresh comes after the load so
         // that it works from the new amount.
         Game().totalCoins.Load(120'520'000);
         Game().RefreshTotalCoins();
         Ui().LastNumbersIN();
     }},
    {"chip selection",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Game().OpenChipSelection();
     }},
    {"leave dialog",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Ui().AreYouSureIn();
     }},
    {"statistics",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Ui().ToStats();
     }},
    {"settings",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Settings().ToSettings();
     }},
    {"shop, priced wheel",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Game().totalCoins.Load(120'520'000);
         Ui().LastNumbersIN();
         w.run_for(0.5);
         Shop().ToCasino();
         Shop().NextItemCasino();
     }},
    {"shop, tables",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Shop().ToCasino();
         Shop().ToTable();
         Shop().PreviousItemCasino();
     }},
    {"prize screen",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Wheels().OpenLuckySpin();
     }},
    {"prize screen, countdown",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Wheels().OpenLuckySpin();
         w.run_for(0.5);
         Wheels().LuckySpin(0);
         // Together with the settling second this leaves nine seconds after the spin begins before
         // anything is measured.
         w.run_for(8.0);
     }},
    {"store",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Store().OpenInApp();
     }},
    {"welcome offer's confirmation",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Store().OpenInApp();
         // The store gets time to open before the tap, which is aimed at a button inside it.
         w.run_for(0.8);
         support::Tap(w, "BuyWelcomeOffer");
     }},
    {"rate-us prompt",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         Ui().OpenRateUs();
     }},
    {"keys overlay",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         w.scene().find("KeyboardController")->get<KeyboardController>()->ShowKeys();
     }},
    {"result",
     [](plat::World& w) {
         support::AnswerPrivacy(w);
         support::Tap(w, "Red");
         support::Tap(w, "Spin");
         // Waits on the round's state rather than a fixed time, for at most 60 seconds.
         w.run_until([] { return Game().currentState == CurrentState::RESULT_FINAL; }, 60.0);
     }},
};

TEST(LayoutFit, EveryScreenFitsEveryWindowShape) {
    for (glm::ivec2 size : kSizes) {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " " + screen.name);
            scenes::HeadlessGameOptions options;
            options.screen = size;
            auto w = support::StartedGame(options, /*answerPrivacy=*/false);
            w->run_for(0.5);
            screen.open(*w);
            Settle(*w);
            // ADD_FAILURE does not stop the test, so one run lists the faults of all sizes and
            // screens, each under its trace line.
            for (const std::string& fault : LayoutFaults(*w)) ADD_FAILURE() << fault;
        }
    }
}

// A size change refits at once: a game built for one window and shown in another fits the
// second as well as one built for it.
TEST(LayoutFit, AResizedWindowIsRefittedAtOnce) {
    auto w = support::StartedGame();
    Wheels().OpenLuckySpin();
    Settle(*w);
    // The screen is already open and settled at the old size, and only one frame follows the
    // change, so a refit spread over several frames would fail here.
    w->device().screen_size = {960, 600};
    w->frame(support::kFrame);
    for (const std::string& fault : LayoutFaults(*w)) ADD_FAILURE() << fault;
}

}  // namespace
