#pragma once
// A small headless game scene for the table and shell tests: the round controller, the shell
// and the audio controller, every one of the 157 bet areas as a box collider with a marker,
// a camera looking down on them, the labels, chip buttons and markers, and animators whose
// triggers show and hide what the shell tests (the statistics panel, the result popup's
// skip event). Taps go through the real input path and the camera's ray cast.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/world.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/audio_controller.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace table_test {

// Seconds of one frame at the game's frame rate cap.
inline constexpr double kFrame = 1.0 / 30.0;

struct TableScene {
    plat::World& world;
    GameController* game = nullptr;
    UIController* ui = nullptr;
    AudioController* audio = nullptr;
    plat::Camera* camera = nullptr;
    plat::Object* table = nullptr;
    plat::Object* statsWindow = nullptr;
    plat::Object* privacyNotice = nullptr;
    plat::Animator* overlay = nullptr;  // the shell's main overlay
    plat::Animator* cameraRig = nullptr;
    plat::Animator* result = nullptr;
    plat::Animator* rateUs = nullptr;
    plat::Animator* badge = nullptr;
    plat::Animator* lastNumbersStrip = nullptr;
    plat::Animator* areYouSure = nullptr;
    std::vector<plat::Object*> areas;  // BetAreas() order
    std::vector<std::shared_ptr<plat::Material>> faces;

    explicit TableScene(plat::World& w, bool wake = true) : world(w) {
        Build();
        if (wake) Start();
    }

    plat::Scene& scene() { return world.scene(); }
    plat::RecordingLog& log() { return static_cast<plat::RecordingLog&>(world.log()); }
    plat::RecordingAnalytics& analytics() {
        return static_cast<plat::RecordingAnalytics&>(world.analytics());
    }
    plat::RecordingAudio& sound() { return static_cast<plat::RecordingAudio&>(world.audio()); }

    // Wakes the scene and runs the first frame (behaviours start).
    void Start() {
        world.wake();
        world.frame(kFrame);
    }

    plat::Object& Area(const std::string& name) {
        plat::Object* o = scene().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    LayoutSlot& Slot(const std::string& name) { return *Area(name).get<LayoutSlot>(); }
    LayoutNumber& Cell(int n) { return *game->layoutNumbers[static_cast<size_t>(n)]; }

    glm::vec2 PixelOf(const plat::Object& o) {
        const glm::vec3 p = camera->world_to_screen(o.position(), world.screen_size());
        return {p.x, p.y};
    }
    void Down(glm::vec2 pixel) {
        world.input().push_pointer(plat::PointerAction::Down, pixel);
        world.frame(kFrame);
    }
    void MoveTo(glm::vec2 pixel) {
        world.input().push_pointer(plat::PointerAction::Move, pixel);
        world.frame(kFrame);
    }
    void Up(glm::vec2 pixel) {
        world.input().push_pointer(plat::PointerAction::Up, pixel);
        world.frame(kFrame);
    }
    // A finger down on the area, then lifted there: one frame each.
    void Tap(const std::string& area) {
        const glm::vec2 p = PixelOf(Area(area));
        Down(p);
        Up(p);
    }
    // A tap on a point of the screen where no collider lies.
    void TapEmptySpace() {
        Down({2.0f, 2.0f});
        Up({2.0f, 2.0f});
    }
    // Chooses a chip value without the click or the step-down, then taps the area `times`.
    void Bet(const std::string& area, int32_t value, int times = 1) {
        game->currentChipValue = value;
        for (int i = 0; i < times; ++i) Tap(area);
    }
    void Run(double seconds) { world.run_for(seconds); }

    int Clicks() {
        return sound().count(plat::AudioCallKind::OneShot, "soundSource", "button_click");
    }
    bool Fired(plat::Animator* a, const std::string& trigger) {
        const auto& f = a->fired();
        return std::find(f.begin(), f.end(), trigger) != f.end();
    }
    int64_t ChipsValue() {
        int64_t sum = 0;
        for (ChipScript* c : game->chipHistory) sum += c->value;
        return sum;
    }
    int ShownChips() {
        int n = 0;
        for (plat::Object* o : game->poolOfChips) n += o->active_self();
        return n;
    }

  private:
    plat::Object& Make(const std::string& name, plat::Object* parent = nullptr) {
        return scene().create(name, parent);
    }
    plat::Label* MakeLabel(const std::string& name, plat::Object* parent = nullptr) {
        return &Make(name, parent).add<plat::Label>();
    }
    // An animator whose triggers each enter a state of the same name; `shows` pairs a trigger
    // with an object that its state shows (and the other states hide).
    plat::Animator* MakeAnimator(plat::Object& on, std::vector<std::string> triggers,
                                 plat::Object* shown = nullptr, const std::string& showing = "") {
        auto& a = on.add<plat::Animator>();
        a.add_state("Idle", {});
        for (const auto& t : triggers) {
            plat::AnimClip clip;
            if (shown) {
                plat::AnimTrack track;
                track.target = shown;
                track.property = plat::AnimProperty::Active;
                track.keys = {{0.0f, glm::vec4(t == showing ? 1.0f : 0.0f)}};
                clip.tracks.push_back(track);
                clip.duration = 0.1f;
            }
            a.add_state(t, std::move(clip));
            a.add_transition("", t, t, true);
        }
        return &a;
    }

    void Build() {
        // Every area on its own square of a grid on the plane y = 0, seen from above.
        auto& camObject = Make("GameCamera");
        camObject.set_position({0.0f, 6.0f, 0.0f});
        plat::aim_at(camObject, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        camera = &camObject.add<plat::Camera>();

        table = &Make("Table");
        const auto& layout = table::BetAreas();
        for (size_t i = 0; i < layout.size(); ++i) {
            const auto& a = layout[i];
            auto& o = Make(a.name, table);
            o.set_position({-2.0f + 0.25f * static_cast<float>(i % 16), 0.0f,
                            -1.25f + 0.25f * static_cast<float>(i / 16)});
            o.set_tag(a.kind == table::BetKind::Number ? kNumbersTag : kSlotsTag);
            // Numbers and the special boxes have a marker of their own; other slots light
            // the numbers they cover.
            if (a.kind == table::BetKind::Number || a.specialSlot()) Make("Marker", &o);
            o.add<plat::Collider>(plat::Shape::box({0.1f, 0.01f, 0.1f}));
            areas.push_back(&o);
        }
        // As the scene wires them: a number has its own marker (its first child, lit when it
        // wins or is touched) and a second one that the slots covering it light; a special box
        // lights its own marker too.
        std::vector<plat::Object*> slotMarkers;
        for (int n = 0; n <= 36; ++n) slotMarkers.push_back(&Make("SlotHighLight", areas[n]));
        std::vector<LayoutNumber*> cells;
        for (int n = 0; n <= 36; ++n) cells.push_back(&areas[n]->add<LayoutNumber>());
        std::vector<LayoutSlot*> slotOf(layout.size(), nullptr);
        for (size_t i = 37; i < layout.size(); ++i) {
            auto& slot = areas[i]->add<LayoutSlot>();
            slot.multiplier = layout[i].multiplier;
            slot.specialSlot = layout[i].specialSlot();
            for (int n : layout[i].numbers) slot.attachedHighLights.push_back(slotMarkers[n]);
            if (slot.specialSlot) slot.attachedHighLights.push_back(areas[i]->first_child());
            slotOf[i] = &slot;
        }
        for (int n = 0; n <= 36; ++n)
            for (int s : table::SlotsCovering(n)) cells[n]->neighboringSlots.push_back(slotOf[s]);

        // The shell's screens.
        statsWindow = &Make("statsWindow");
        statsWindow->set_active(false);
        privacyNotice = &Make("privacyPolicyObject");
        auto& uiObject = Make("UIController");
        overlay = MakeAnimator(uiObject, {"ToGame", "ToRoulette", "ToSettings", "ToStats"},
                               statsWindow, "ToStats");
        ui = &uiObject.add<UIController>();
        ui->statsWindow = statsWindow;
        ui->privacyPolicyObject = privacyNotice;
        ui->areYouSureAnimator = areYouSure = MakeAnimator(Make("areYouSure"), {"In", "Out"});
        ui->lastNumberAnimator = lastNumbersStrip =
            MakeAnimator(Make("lastNumbers"), {"In", "Out"});
        ui->winningAnimator = badge = MakeAnimator(Make("winningBadge"), {"In", "Out"});
        ui->rateUsAnimator = rateUs = MakeAnimator(Make("rateUs"), {"In", "Out"});
        ui->winningNumber = MakeLabel("winningNumber");
        ui->circleImage = &Make("circleImage").add<plat::Image>();
        for (const char* name : {"green", "red", "black"}) {
            auto sprite = std::make_shared<plat::Sprite>();
            sprite->name = name;
            ui->colorCircles.push_back(sprite);
            ui->lastNumbersSprites.push_back(sprite);
        }
        for (int i = 0; i < 6; ++i) {
            for (auto* list : {&ui->lastNumbersInUI, &ui->lastNumbersInStats}) {
                auto& image = Make(list == &ui->lastNumbersInUI ? "strip" : "statsStrip");
                MakeLabel("number", &image);
                list->push_back(&image.add<plat::Image>());
            }
        }
        // The popup's entry animations let the result be skipped half a second in.
        auto& popup = Make("resultPopup");
        auto& skip = popup.add<ResultSkip>();
        auto& r = popup.add<plat::Animator>();
        r.add_state("Idle", {});
        for (const char* t : {"WinIn", "LoseIn", "Out"}) {
            plat::AnimClip clip;
            clip.duration = 1.0f;
            if (std::string(t) != "Out")
                clip.events.push_back({0.5f, [&skip] { skip.CanSkipResult(); }});
            r.add_state(t, std::move(clip));
            r.add_transition("", t, t, true);
        }
        ui->resultAnimator = result = &r;
        ui->winAmount = MakeLabel("winAmount");
        ui->loseAmount = MakeLabel("loseAmount");
        ui->winRateText = MakeLabel("winRateText");
        ui->averageWinText = MakeLabel("averageWinText");
        ui->highestWinText = MakeLabel("highestWinText");
        ui->lastSpinText = MakeLabel("lastSpinText");
        ui->totalSpinsText = MakeLabel("totalSpinsText");
        ui->coinCountCasino = MakeLabel("coinCountCasino");

        // Sound.
        auto& audioObject = Make("AudioController");
        audio = &audioObject.add<AudioController>();
        audio->musicSource = &Make("musicSource", &audioObject).add<plat::AudioSource>();
        audio->soundSource = &Make("soundSource", &audioObject).add<plat::AudioSource>();
        audio->ballSource = &Make("ballSource", &audioObject).add<plat::AudioSource>();
        auto& spinSound = Make("luckySpinSource", &audioObject);
        spinSound.set_active(false);
        audio->luckySpinSource = &spinSound.add<plat::AudioSource>();
        audio->musicSlider = &Make("musicSlider").add<plat::Slider>();
        audio->soundSlider = &Make("soundSlider").add<plat::Slider>();

        // The round controller.
        auto& gameObject = Make("GameController");
        cameraRig = MakeAnimator(Make("CameraRig"), {"ToGame", "ToRoulette", "ToRoulette1",
                                                     "ToRoulette2", "ToRoulette3"});
        game = &gameObject.add<GameController>();
        game->gameCamera = camera;
        game->cameraAnimator = cameraRig;
        auto& pivot = Make("ballPositionPivot");
        Make("launchPoint", &pivot);
        game->ballPositionPivot = &pivot;
        game->chipValues.assign(kTableChipValues.begin(), kTableChipValues.end());
        for (int32_t v : kTableChipValues)
            faces.push_back(plat::Material::make("chip" + std::to_string(v), glm::vec4(1.0f)));
        game->chipValuesMaterial = faces;
        auto& chip = Make("Chip", table);
        chip.set_active(false);
        auto& chipScript = chip.add<ChipScript>();
        chipScript.chipRenderer = &chip.add<plat::MeshRenderer>();
        game->chipTemplate = &chip;
        game->chipHeight = 0.01f;
        game->chipOffsetX = 0.001f;
        game->chipOffsetZ = 0.002f;
        game->betCountText = MakeLabel("betCountText");
        game->totalCountText = MakeLabel("totalCountText");
        game->chipSelectionScreen = &Make("chipSelectionScreen");
        game->chipLineSelector = &Make("chipLineSelector").add<plat::RectTransform>();
        for (int i = 0; i < 5; ++i)
            game->chipSelectors.push_back(&Make("chipSelectors[" + std::to_string(i) + "]"));
        for (int i = 0; i < 4; ++i)
            game->chipSets.push_back(&Make("chipSets[" + std::to_string(i) + "]"));
        for (size_t i = 0; i < kTableChipValues.size(); ++i) {
            game->chipButtons.push_back(
                &Make("chipButtons[" + std::to_string(i) + "]").add<plat::Image>());
            game->chipButtonsInSmallScreen.push_back(&Make("small").add<plat::Image>());
            game->chipSelectorsInSmallScreen.push_back(&Make("smallSelector"));
        }
        for (auto* cell : cells) game->layoutNumbers.push_back(cell);
        for (int n = 0; n <= 36; ++n) {
            game->highLights.push_back(areas[n]->first_child());
            game->highLights.push_back(slotMarkers[n]);
        }
        for (size_t i = 37; i < layout.size(); ++i)
            if (layout[i].specialSlot()) game->highLights.push_back(areas[i]->first_child());
    }
};

// A world with a woken table scene.
struct TableTest : ::testing::Test {
    plat::World world;
    TableScene t{world};
};

}  // namespace table_test
