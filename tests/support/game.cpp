/*
 * Builds the headless game for a test and plays it through queued pointer events, each followed by
 * frames that let the scene react. Presses on a named object go through Touch, which asks
 * app::TapObstacle for either a reason the object cannot be reached or the pixel to press.
 * Failures are recorded without stopping the test, so the lines after a failed tap still run.
 */
#include "support/game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/script_runner.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace support {

TempDir::TempDir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two runs of the suite on one machine (or two builds) apart.
    std::string name = tag + "-" + std::to_string(::getpid());
    // Outside a running test there is no info and the name stays tag and process id; inside test
    // Save.Loads, tag "db" and process 812 give "db-812-Save-Loads".
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterized tests have slashes in their names, which would otherwise nest folders and
    // leave the outer ones behind at removal.
    for (char& c : name)
        if (c == '/') c = '_';
    path = std::filesystem::path(::testing::TempDir()) / name;
    // A process id can come round again after a run that never cleaned up. Two folders with the
    // same tag in one test share this path, so the second empties the first.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::unique_ptr<plat::World> StartedGame(const scenes::HeadlessGameOptions& options,
                                         bool answerPrivacy) {
    auto world = scenes::MakeHeadlessGameWorld(options);
    if (answerPrivacy && options.start) AnswerPrivacy(*world);
    return world;
}

void AnswerPrivacy(plat::World& world) {
    plat::Object* notice = world.scene().find("privacyPolicyObject");
    // With no notice showing, no frame runs, so a second call costs the game no time.
    if (!notice || !notice->active_in_hierarchy()) return;
    world.run_for(0.3);  // the notice fades in
    Tap(world, "AgreePrivacyPolicy");
}

void TapAt(plat::World& world, glm::vec2 pixel) {
    world.input().push_pointer(plat::PointerAction::Down, pixel);
    world.frame(kFrame);
    world.input().push_pointer(plat::PointerAction::Up, pixel);
    world.frame(kFrame);
}

namespace {

void Touch(plat::World& world, const std::string& name, bool oneFrame) {
    const char* verb = oneFrame ? "click " : "tap ";
    plat::Object* o = world.scene().find(name);
    if (!o) {
        ADD_FAILURE() << verb << name << ": no such object";
        return;
    }
    glm::vec2 p;
    if (auto why = app::TapObstacle(world, *o, p)) {
        ADD_FAILURE() << verb << *why;
        return;
    }
    if (!oneFrame) {
        TapAt(world, p);
        return;
    }
    world.input().push_pointer(plat::PointerAction::Down, p);
    world.input().push_pointer(plat::PointerAction::Up, p);
    world.frame(kFrame);
}

}  // namespace

void Tap(plat::World& world, const std::string& name) {
    Touch(world, name, false);
}

void Click(plat::World& world, const std::string& name) {
    Touch(world, name, true);
}

glm::vec2 PointOf(plat::World& world, const std::string& name) {
    // A missing object fails the test but still returns, with (-1, -1), a point off the screen.
    glm::vec2 p{-1.0f};
    plat::Object* o = world.scene().find(name);
    EXPECT_NE(o, nullptr) << name;
    if (o) {
        EXPECT_TRUE(app::ScreenPointOf(world, *o, p)) << name;
    }
    return p;
}

}  // namespace support
