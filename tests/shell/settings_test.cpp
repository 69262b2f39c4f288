// The settings screen as a player meets it: the button on the table view, the volume sliders
// dragged through the input path, the outside pages, the way back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "monetization/outside_pages.h"
#include "monetization/store_dialog.h"
#include "platform/analytics/analytics.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/input/keys.h"
#include "platform/links/links.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/game_scene.h"
#include "shell/audio_controller.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "support/stored_file.h"
#include "table/game_controller.h"

namespace {

namespace fs = std::filesystem;

struct SettingsTest : ::testing::Test {
    fs::path dir = Dir();
    std::unique_ptr<plat::World> world = Make();
    GameController& game = *GameController::Instance();
    UIController& ui = *UIController::Instance();
    StoreDialog& store = *StoreDialog::Of(*world);
    OutsidePageButtons& outside = *OutsidePageButtons::Of(*world);
    SettingsScreen& settingsScreen = *SettingsScreen::Of(*world);
    AudioController& audio = *AudioController::Instance();

    static fs::path Dir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id too: two copies of the tests (two builds) never share a folder.
        fs::path d = fs::path(::testing::TempDir()) /
                     ("settings-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }
    ~SettingsTest() override {
        world.reset();
        fs::remove_all(dir);
    }
    std::string File() const { return (dir / "progress.db").string(); }
    std::unique_ptr<plat::World> Make() {
        scenes::HeadlessGameOptions options;
        options.prefsPath = File();
        return support::StartedGame(options);
    }

    void Frame() { world->frame(1.0 / 60); }
    bool Shown(const std::string& path) {
        plat::Object* o = world->scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->active_in_hierarchy();
    }
    glm::vec2 Point(const std::string& name) {
        glm::vec2 p{0.0f};
        plat::Object* o = world->scene().find(name);
        EXPECT_TRUE(o && plat::EventSystem::screen_point_of(*o, p)) << name;
        return p;
    }
    void Tap(const std::string& name) {
        const glm::vec2 p = Point(name);
        world->input().push_pointer(plat::PointerAction::Down, p);
        Frame();
        world->input().push_pointer(plat::PointerAction::Up, p);
        Frame();
    }
    // The screen point at a share u (0..1) along a slider.
    glm::vec2 Along(const std::string& slider, float u) {
        plat::Object* o = world->scene().find(slider);
        auto* rt = o->get<plat::RectTransform>();
        const glm::vec2 centre = Point(slider);
        const float width = rt->size.x * (world->screen_size().x / 1920.0f);
        return centre + glm::vec2((u - 0.5f) * width, 0.0f);
    }
    // "MusicVolume" as the file holds it (another reader, as after a kill), if it is there.
    std::optional<double> Stored(const char* key) {
        auto row = support::StoredRowOf(File(), key);
        if (!row) return std::nullopt;
        return std::stod(row->value);
    }
    void Key(plat::Key key) {
        plat::KeyPress press;
        press.key = key;
        world->input().push_key(press);
        Frame();
    }
    std::string Focused() {
        plat::Object* o = world->ui().focused_control();
        return o ? o->name() : "";
    }
    plat::Slider& SliderNamed(const std::string& name) {
        return *world->scene().find(name)->get<plat::Slider>();
    }
};

TEST_F(SettingsTest, OpensFromTheTableAndOnlyTheBackButtonLeaves) {
    ui.ToStats();
    world->run_for(0.5);
    Tap("ToSettings");
    world->run_for(0.5);
    EXPECT_EQ(game.currentState, CurrentState::SETTINGS);
    EXPECT_TRUE(Shown("SettingsScreen"));
    EXPECT_FALSE(Shown("statsWindow"));

    // The back key does nothing here.
    world->input().press_back();
    world->run_for(0.5);
    EXPECT_EQ(game.currentState, CurrentState::SETTINGS);
    EXPECT_TRUE(Shown("SettingsScreen"));
    EXPECT_FALSE(Shown("AreYouSureDialog"));

    Tap("SettingsPanel/ToGame");
    world->run_for(0.5);
    EXPECT_EQ(game.currentState, CurrentState::TABLE);
    EXPECT_FALSE(Shown("SettingsScreen"));
    EXPECT_TRUE(Shown("ToSettings"));
    EXPECT_EQ(game.cameraAnimator->state(), "Game");
}

// Over the store dialog, the settings open only when the store was opened over the table:
// closing it elsewhere goes back to the prize screen or the shop, which keep their state.
TEST_F(SettingsTest, ToSettings_OverTheStoreOpensOnlyWhereTheStoreReturnsToTheTable) {
    using S = CurrentState;
    const std::pair<S, S> cases[] = {
        {S::TABLE, S::SETTINGS}, {S::LUCKY_SPIN, S::LUCKY_SPIN}, {S::CASINO, S::CASINO}};
    for (const auto& [under, after] : cases) {
        game.currentState.ForceForTest(S::IN_APP);
        store.oldInApp = under;
        const size_t fired = ui._uiAnimator->fired().size();
        settingsScreen.ToSettings();
        EXPECT_EQ(game.currentState.get(), after) << CurrentStateName(under);
        EXPECT_EQ(ui._uiAnimator->fired().size(), fired + (after == S::SETTINGS ? 1 : 0));
    }
}

TEST_F(SettingsTest, TheSettingsButtonDuringAResultLeavesTheRoundAlone) {
    game.currentState.ForceForTest(CurrentState::RESULT);
    Tap("ToSettings");
    world->run_for(0.5);
    EXPECT_EQ(game.currentState, CurrentState::RESULT);
    EXPECT_FALSE(Shown("SettingsScreen"));
    // Once the result may be dismissed, the touch is the result's: it clears the table and
    // the button under it does not act. The next tap opens the settings.
    ui.CanSkipResult();
    Tap("ToSettings");
    EXPECT_EQ(game.currentState.get(), CurrentState::TABLE);
    Tap("ToSettings");
    EXPECT_EQ(game.currentState.get(), CurrentState::SETTINGS);
}

TEST_F(SettingsTest, ADragChangesTheVolumeAtOnceAndWritesTheFileWhenItLetsGo) {
    Tap("ToSettings");
    world->run_for(0.5);
    EXPECT_EQ(SliderNamed("musicSlider").value(), 0.8f);

    world->input().push_pointer(plat::PointerAction::Down, Along("musicSlider", 0.7f));
    Frame();
    for (float u : {0.6f, 0.5f, 0.4f}) {
        world->input().push_pointer(plat::PointerAction::Move, Along("musicSlider", u));
        Frame();
        EXPECT_NEAR(audio.musicSource->volume(), u, 0.02f);
        EXPECT_NEAR(world->prefs().get_float("MusicVolume", 0.0f), u, 0.02f);
    }
    // Still held: nothing written to the file yet, so a kill now would lose the move.
    EXPECT_FALSE(Stored("MusicVolume"));
    world->input().push_pointer(plat::PointerAction::Up, Along("musicSlider", 0.4f));
    Frame();
    ASSERT_TRUE(Stored("MusicVolume"));
    EXPECT_NEAR(Stored("MusicVolume").value_or(-1.0), 0.4, 0.02);
    EXPECT_EQ(world->scene().find("musicSliderValue")->get<plat::Label>()->text, "40%");

    // A tap at the far left: every effect falls silent, the music keeps its own volume.
    const glm::vec2 left = Along("soundSlider", 0.0f) - glm::vec2(5, 0);
    world->input().push_pointer(plat::PointerAction::Down, left);
    world->input().push_pointer(plat::PointerAction::Up, left);
    Frame();
    for (plat::AudioSource* s : {audio.soundSource, audio.ballSource, audio.luckySpinSource})
        EXPECT_EQ(s->volume(), 0.0f);
    EXPECT_NEAR(audio.musicSource->volume(), 0.4f, 0.02f);
    EXPECT_EQ(Stored("SoundVolume"), 0.0);
}

TEST_F(SettingsTest, VolumesSurviveARestartAndTheSlidersShowThem) {
    Tap("ToSettings");
    world->run_for(0.5);
    SliderNamed("musicSlider").step(-1);  // one keyboard step: 0.8 to 0.7
    SliderNamed("soundSlider").set_value(0.25f);
    // Not let go of, but the screen closed: written then.
    Tap("SettingsPanel/ToGame");
    EXPECT_NEAR(Stored("MusicVolume").value_or(-1.0), 0.7, 1e-6);
    EXPECT_NEAR(Stored("SoundVolume").value_or(-1.0), 0.25, 1e-6);

    world = Make();
    AudioController& again = *AudioController::Instance();
    EXPECT_NEAR(again.musicSlider->value(), 0.7f, 1e-6f);
    EXPECT_EQ(again.soundSlider->value(), 0.25f);
    EXPECT_NEAR(again.musicSource->volume(), 0.7f, 1e-6f);
    EXPECT_EQ(again.ballSource->volume(), 0.25f);
    EXPECT_EQ(world->scene().find("soundSliderValue")->get<plat::Label>()->text, "25%");
}

TEST_F(SettingsTest, OutsidePages_SendTheirEventThenOpenTheirAddress) {
    struct Page {
        const char* button;
        const char* event;
        std::string OutsidePageButtons::*url;
    };
    const Page pages[] = {
        {"PrivacyPolicyButton", "PrivacyPolicy", &OutsidePageButtons::privacyPolicyUrl},
        {"InstagramButton", "Instagram", &OutsidePageButtons::instagramUrl},
        {"FacebookButton", "Facebook", &OutsidePageButtons::facebookUrl},
        // Last: the opt-out stops the recording, of its own second press too.
        {"AnalyticsOptOutButton", OutsidePageButtons::kAnalyticsOptOutEvent,
         &OutsidePageButtons::analyticsOptOutUrl},
    };
    auto& links = dynamic_cast<plat::RecordingLinks&>(world->links());
    auto& analytics = dynamic_cast<plat::RecordingAnalytics&>(world->analytics());
    auto& log = dynamic_cast<plat::RecordingLog&>(world->log());
    Tap("ToSettings");
    world->run_for(0.5);
    for (const Page& p : pages) {
        // No address yet: the event is sent, a line says why nothing opened.
        const size_t lines = log.lines().size();
        const size_t opened = links.opened().size();
        Tap(p.button);
        EXPECT_EQ(analytics.events().back().name, p.event);
        EXPECT_EQ(links.opened().size(), opened) << p.button;
        ASSERT_GT(log.lines().size(), lines) << p.button;
        EXPECT_NE(log.lines().back().find("no address is set"), std::string::npos);
        // The player is told so on the screen, for a moment.
        ASSERT_NE(outside.pageNotice, nullptr);
        EXPECT_TRUE(outside.pageNotice->object().active_in_hierarchy()) << p.button;
        EXPECT_NE(outside.pageNotice->text.find("No address is set"), std::string::npos);

        outside.*p.url = std::string("https://example.org/") + p.event;
        Tap(p.button);
        const bool optOut = std::string(p.event) == OutsidePageButtons::kAnalyticsOptOutEvent;
        EXPECT_EQ(analytics.count(p.event), optOut ? 1 : 2) << p.button;
        ASSERT_EQ(links.opened().size(), opened + 1) << p.button;
        EXPECT_EQ(links.opened().back(), outside.*p.url);
    }
    EXPECT_TRUE(analytics.opted_out());
    world->run_for(OutsidePageButtons::kPageNoticeSeconds + 0.5);
    EXPECT_FALSE(outside.pageNotice->object().active_in_hierarchy());
    EXPECT_EQ(world->prefs().get_int(plat::kAnalyticsOptOutKey, 0), 1);
    EXPECT_EQ(game.currentState, CurrentState::SETTINGS);
    // The button says so, in this run and the next.
    const char* caption = "AnalyticsOptOutButton/Caption";
    EXPECT_EQ(world->scene().find(caption)->get<plat::Label>()->text, "ANALYTICS OFF");
    world = Make();
    EXPECT_EQ(world->scene().find(caption)->get<plat::Label>()->text, "ANALYTICS OFF");
}

// Tab reaches the sliders as well as the buttons; on a slider the arrows move its value and
// each step reaches the file; Up and Down move on; Enter on the back button leaves.
TEST_F(SettingsTest, TheKeyboardReachesTheSlidersAndTheBackButton) {
    Tap("ToSettings");
    world->run_for(0.5);
    std::vector<std::string> seen;
    for (int i = 0; i < 12 && Focused() != "musicSlider"; ++i) {
        Key(plat::Key::Tab);
        seen.push_back(Focused());
    }
    ASSERT_EQ(Focused(), "musicSlider");
    Key(plat::Key::Right);
    EXPECT_NEAR(audio.musicSource->volume(), 0.9f, 1e-5f);
    EXPECT_NEAR(Stored("MusicVolume").value_or(-1.0), 0.9, 1e-5);
    EXPECT_EQ(Focused(), "musicSlider");
    Key(plat::Key::Down);
    EXPECT_EQ(Focused(), "soundSlider");
    Key(plat::Key::Left);
    Key(plat::Key::Left);
    EXPECT_NEAR(audio.soundSource->volume(), 0.6f, 1e-5f);
    EXPECT_NEAR(Stored("SoundVolume").value_or(-1.0), 0.6, 1e-5);

    // Every control of the screen is on the way, and nothing behind it.
    for (int i = 0; i < 12; ++i) {
        Key(plat::Key::Tab);
        seen.push_back(Focused());
    }
    for (const char* name : {"ToGame", "musicSlider", "soundSlider", "PrivacyPolicyButton",
                             "AnalyticsOptOutButton", "InstagramButton", "FacebookButton"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
    for (const char* behind : {"ToSettings", "ToStats", "Spin"})
        EXPECT_EQ(std::find(seen.begin(), seen.end(), behind), seen.end()) << behind;

    for (int i = 0; i < 12 && Focused() != "ToGame"; ++i) Key(plat::Key::Tab);
    Key(plat::Key::Return);
    Frame();
    EXPECT_EQ(game.currentState.get(), CurrentState::TABLE);
}

}  // namespace
