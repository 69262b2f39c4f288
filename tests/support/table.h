#pragma once
// The table and shell tests' view of the real game scene: a started headless game (the scene's
// own wiring, privacy notice answered, camera settled on the table) with handles on the
// controllers and animators the tests read, and taps on bet areas through the real input path.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monetization/outside_pages.h"
#include "monetization/store_dialog.h"
#include "platform/analytics/analytics.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_backend.h"
#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "rewards/prize_wheels.h"
#include "scenes/game_scene.h"
#include "shell/audio_controller.h"
#include "shell/casino_shop.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace support {

struct GameTable {
    std::unique_ptr<plat::World> owned;
    plat::World& world;
    bool answerPrivacy = true;
    GameController* game = nullptr;
    UIController* ui = nullptr;
    PrizeWheels* wheels = nullptr;
    CasinoShop* shop = nullptr;
    SettingsScreen* settings = nullptr;
    StoreDialog* store = nullptr;
    OutsidePageButtons* pages = nullptr;
    AudioController* audio = nullptr;
    plat::Camera* camera = nullptr;
    plat::Object* statsWindow = nullptr;
    plat::Object* privacyNotice = nullptr;
    plat::Animator* overlay = nullptr;  // the shell's main overlay
    plat::Animator* cameraRig = nullptr;
    plat::Animator* result = nullptr;
    plat::Animator* rateUs = nullptr;
    plat::Animator* badge = nullptr;
    plat::Animator* lastNumbersStrip = nullptr;
    plat::Animator* areYouSure = nullptr;
    std::vector<plat::Object*> areas;                    // BetAreas() order
    std::vector<std::shared_ptr<plat::Material>> faces;  // the face of each chip value

    // With `options.start` false the scene is built but not woken: set the world up, then Start.
    // With `answerPrivacy` false the privacy notice of a first start stays up.
    explicit GameTable(const scenes::HeadlessGameOptions& options = {}, bool answerPrivacy = true);
    // Builds the game scene into a world of the test's own (its clock, its saved progress), wakes
    // it and runs the first frame only: the privacy notice of a first start stays up, and no
    // more time passes than that frame.
    explicit GameTable(plat::World& world);
    // Wakes the scene, runs its first frame, answers the privacy notice (unless told not to) and
    // lets the camera and the screens settle on the table; then fills the handles below.
    void Start();
    // What a player does before the first bet: answers the privacy notice, if it shows, with a tap
    // on I AGREE, and waits for the camera and the screens to settle on the table (1.5 s).
    void TakeASeat();
    // Fills the handles below from the woken scene.
    void Bind();

    plat::Scene& scene();
    plat::RecordingLog& log();
    plat::RecordingAnalytics& analytics();
    plat::RecordingAudio& sound();

    plat::Object& Area(const std::string& name);
    LayoutSlot& Slot(const std::string& name);
    LayoutNumber& Cell(int n);

    // Where an object of the table shows on the screen, through the game camera.
    glm::vec2 PixelOf(const plat::Object& o);
    void Down(glm::vec2 pixel);
    void MoveTo(glm::vec2 pixel);
    void Up(glm::vec2 pixel);
    // A finger down on the area, then lifted there: one frame each.
    void Tap(const std::string& area);
    // A tap on a point of the screen where neither a control nor a bet area lies.
    void TapEmptySpace();
    // Chooses a chip value without the click or the step-down, then taps the area `times`.
    void Bet(const std::string& area, int32_t value, int times = 1);
    void Run(double seconds);

    int Clicks();
    bool Fired(plat::Animator* a, const std::string& trigger);
    int64_t ChipsValue();
    int ShownChips();
};

// A test with the real table, started.
struct GameTableTest : ::testing::Test {
    GameTable t;
};

}  // namespace support
