/*
 * Builds the whole game headless and checks that its parts agree: object names, controller
 * references, betting areas, colliders, camera and interface. The read-only checks share one world
 * held by a static fixture, while cases that bet, spin or resize build their own, because they
 * change it. For many checks a place on the felt is projected through the game camera to a pixel,
 * and that pixel is then tried against the interface, against the colliders by a ray, or as a tap
 * sent through the input.
 */
#include "scenes/game_scene.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/art.h"
#include "scenes/camera_views.h"
#include "scenes/layout_coverage.h"
#include "scenes/sounds.h"
#include "shell/ui_controller.h"
#include "support/game.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace {

// One scene for the read-only checks: building it paints and lays out everything.
class GameScene : public ::testing::Test {
  protected:
    // gtest runs the cases of a suite together, so one world serves them all and is deleted before
    // the next suite starts. release() hands ownership to the raw pointer, which TearDownTestSuite
    // must delete. A case of this fixture must not change the scene, or later cases would see the
    // change.
    static void SetUpTestSuite() { world_ = support::StartedGame().release(); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    plat::World& world() { return *world_; }
    plat::Scene& scene() { return world_->scene(); }
    GameController& game() { return *GameController::Instance(); }

    // The one object of that name, or null (and a failure) when there is none or several.
    plat::Object* Only(const std::string& name) {
        // A failure is recorded but the call still returns, so a caller that dereferences the
        // result must first assert that it is not null.
        const auto all = scene().find_all(name);
        EXPECT_EQ(all.size(), 1u) << name;
        return all.size() == 1 ? all.front() : nullptr;
    }
    // The point of the screen where an object of the table shows, through the game camera.
    glm::vec2 OnScreen(const plat::Object& o) {
        // The projection's z is the depth: at zero or below, the point is not in front of the
        // camera and its x and y name no useful pixel.
        const glm::vec3 p = game().gameCamera->world_to_screen(o.position(), world().screen_size());
        EXPECT_GT(p.z, 0.0f) << o.name() << " is behind the camera";
        return {p.x, p.y};
    }
    plat::Object* RayHit(glm::vec2 pixel) {
        // Goes the opposite way to OnScreen, from pixel to table; null means the ray met no
        // collider.
        const plat::Ray ray = game().gameCamera->screen_point_to_ray(pixel, world().screen_size());
        auto hit = world().physics().raycast(ray.origin, ray.direction);
        return hit ? hit->object : nullptr;
    }

    static plat::World* world_;
};
plat::World* GameScene::world_ = nullptr;

std::string Indexed(const std::string& field, int i) {
    return field + "[" + std::to_string(i) + "]";
}

// Without a window or a sound device nothing asks for pixels or samples: a headless world
// starts without painting a picture or making a sound.
TEST_F(GameScene, AHeadlessWorldPaintsNoPictureAndMakesNoSound) {
    // Fetching a texture must not paint it: these calls hand out the objects, and their pixels
    // have to stay unmade until something asks for them.
    EXPECT_FALSE(scenes::art::FeltTexture()->has_pixels());
    EXPECT_FALSE(scenes::art::ChipTexture(3)->has_pixels());
    EXPECT_FALSE(
        scenes::art::BoxSprite(scenes::art::Look::Panel, {400, 300})->texture->has_pixels());
    for (const scenes::sounds::Sound& s : scenes::sounds::All())
        EXPECT_FALSE(s.clip()->has_samples()) << s.name;
}

// The cloth carries the game's own name, the one its window and its package show, and no
// casino product's.
TEST(FeltArt, TheWordmarkIsTheGamesOwnName) {
    EXPECT_EQ(scenes::art::FeltWordmark(), "ROULETTE");
    EXPECT_EQ(std::string(ROULETTE_NAME), "Roulette");
}

TEST_F(GameScene, EveryNameTheAutomationUsesIsFoundOnce) {
    std::vector<std::string> names = {"GameController",
                                      "_uiAnimator",
                                      "AudioController",
                                      "uiCanvas",
                                      "gameCamera",
                                      "cameraAnimator",
                                      "totalCountText",
                                      "betCountText",
                                      "Spin",
                                      "Undo",
                                      "ResetBet",
                                      "RepeatBet",
                                      "ToStats",
                                      "StatsOff",
                                      "LastNumbersIN",
                                      "lastNumberAnimator",
                                      "OpenChipSelection",
                                      "CloseChipSelection",
                                      "SetChipAllIn(10)",
                                      "SetChipValue(10)",
                                      "SetChipValue(1000)",
                                      "SetChipValue(25000)",
                                      "SetChipValue(5000000)",
                                      "chipLineSelector",
                                      "chipSelectionScreen",
                                      "statsWindow",
                                      "winRateText",
                                      "averageWinText",
                                      "highestWinText",
                                      "lastSpinText",
                                      "totalSpinsText",
                                      "winningAnimator",
                                      "winningNumber",
                                      "circleImage",
                                      "resultAnimator",
                                      "winAmount",
                                      "loseAmount",
                                      "areYouSureAnimator",
                                      "AreYousureOut",
                                      "QuitGame",
                                      "rateUsAnimator",
                                      "RateUs",
                                      "CloseRateUs",
                                      "privacyPolicyObject",
                                      "AgreePrivacyPolicy"};
    // Indices 0 to 16 add three names each, 51 in all. With more chips this bound must grow too,
    // or the new names go unchecked.
    for (int i = 0; i < 17; ++i) {
        names.push_back(Indexed("chipButtons", i));
        names.push_back(Indexed("chipButtonsInSmallScreen", i));
        names.push_back(Indexed("chipSelectorsInSmallScreen", i));
    }
    for (int i = 0; i < 5; ++i) names.push_back(Indexed("chipSelectors", i));
    for (int i = 0; i < 4; ++i) names.push_back(Indexed("chipSets", i));
    for (int i = 0; i < 6; ++i) {
        names.push_back(Indexed("lastNumbersInUI", i));
        names.push_back(Indexed("lastNumbersInStats", i));
    }
    for (const auto& area : table::BetAreas()) names.push_back(area.name);
    // A pocket is named by its bare number, such as 17, while the cell on the felt is Number17, so
    // the two do not clash in the search.
    for (int n = 0; n <= 36; ++n) names.push_back(std::to_string(n));  // the wheel's pockets
    for (const auto& name : names) Only(name);
}

TEST_F(GameScene, ControllersReferenceTheObjectsNamedAfterTheirFields) {
    GameController& g = game();
    UIController& ui = *UIController::Instance();
    EXPECT_EQ(&g.totalCountText->object(), Only("totalCountText"));
    EXPECT_EQ(&g.betCountText->object(), Only("betCountText"));
    EXPECT_EQ(&g.chipLineSelector->object(), Only("chipLineSelector"));
    EXPECT_EQ(g.chipSelectionScreen, Only("chipSelectionScreen"));
    // These lists are parallel: one index picks a value, its buttons and its material, so the
    // sizes must match before the loop reads by index.
    ASSERT_EQ(g.chipButtons.size(), g.chipValues.size());
    ASSERT_EQ(g.chipButtonsInSmallScreen.size(), g.chipValues.size());
    ASSERT_EQ(g.chipValuesMaterial.size(), g.chipValues.size());
    for (size_t i = 0; i < g.chipButtons.size(); ++i)
        EXPECT_EQ(&g.chipButtons[i]->object(), Only(Indexed("chipButtons", static_cast<int>(i))));
    ASSERT_EQ(g.chipSets.size(), 4u);
    ASSERT_EQ(g.chipSelectors.size(), 5u);
    EXPECT_EQ(g.chipValues.front(), 10);
    EXPECT_EQ(g.chipValues.back(), 1000000000);
    EXPECT_EQ(&g.cameraAnimator->object(), Only("cameraAnimator"));
    // The pool's chips are copies of the template and carry its name; the template comes first.
    EXPECT_EQ(g.chipTemplate, scene().find("chipTemplate"));
    EXPECT_FALSE(g.chipTemplate->active_self());
    EXPECT_EQ(&g.gameCamera->object(), Only("gameCamera"));
    EXPECT_EQ(plat::Camera::main_camera(world()), g.gameCamera);
    EXPECT_EQ(ui.statsWindow, Only("statsWindow"));
    EXPECT_EQ(&ui.winningNumber->object(), Only("winningNumber"));
    EXPECT_EQ(&ui.resultAnimator->object(), Only("resultAnimator"));
    EXPECT_EQ(&ui._uiAnimator->object(), Only("_uiAnimator"));
    ASSERT_EQ(ui.lastNumbersInUI.size(), 6u);
    ASSERT_EQ(ui.lastNumbersInStats.size(), 6u);
    EXPECT_EQ(ui.colorCircles.size(), 3u);
    EXPECT_EQ(ui.lastNumbersSprites.size(), 3u);
    ASSERT_NE(g.ballController, nullptr);
    ASSERT_NE(g.ballPositionPivot, nullptr);
    EXPECT_NE(g.ballPositionPivot->first_child(), nullptr);
}

TEST_F(GameScene, The157AreasCarryTheirTagsMarkersAndPayouts) {
    GameController& g = game();
    // The list holds the numbers 0 to 36 and is indexed below by the number itself, so its size is
    // asserted before use.
    ASSERT_EQ(g.layoutNumbers.size(), 37u);
    int numbers = 0, slots = 0, special = 0;
    for (const auto& area : table::BetAreas()) {
        plat::Object* found = Only(area.name);
        ASSERT_NE(found, nullptr);
        plat::Object& o = *found;
        if (area.kind == table::BetKind::Number) {
            ++numbers;
            EXPECT_EQ(o.tag(), kNumbersTag);
            auto* cell = o.get<LayoutNumber>();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell, g.layoutNumbers[static_cast<size_t>(area.numbers.front())]);
            EXPECT_EQ(cell->highLight, o.first_child());
            EXPECT_FALSE(o.first_child()->active_self()) << area.name;
            continue;
        }
        ++slots;
        EXPECT_EQ(o.tag(), kSlotsTag);
        auto* slot = o.get<LayoutSlot>();
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->multiplier, area.multiplier) << area.name;
        EXPECT_EQ(slot->specialSlot, area.specialSlot()) << area.name;
        // A special slot has one marker of its own, held last after those of its cells: over
        // twelve numbers it lists 13 markers, while an ordinary slot over two numbers lists 2.
        const size_t own = area.specialSlot() ? 1 : 0;
        ASSERT_EQ(slot->attachedHighLights.size(), area.numbers.size() + own) << area.name;
        // A slot lights each covered cell through the cell's slot marker, never its own marker,
        // so clearing the table leaves a winning cell lit.
        for (size_t k = 0; k < area.numbers.size(); ++k) {
            const plat::Object& cell =
                g.layoutNumbers[static_cast<size_t>(area.numbers[k])]->object();
            EXPECT_EQ(slot->attachedHighLights[k], cell.find("SlotHighLight")) << area.name;
        }
        if (own) {
            EXPECT_EQ(slot->attachedHighLights.back()->parent(), &o);
            ++special;
        }
    }
    EXPECT_EQ(numbers, 37);
    EXPECT_EQ(slots, 120);
    EXPECT_EQ(special, 12);
    EXPECT_EQ(g.highLights.size(), 2u * 37u + 12u);  // each cell's two markers, the boxes' own
    EXPECT_EQ(g.slotsInLayout.size(), 120u);         // every slot joined at start
    // Each cell lists exactly the slots that cover its number.
    for (int n = 0; n <= 36; ++n) {
        // The same link seen from the other side: slots know their cells, and cells must know
        // their slots. Sets drop order and repeats, so only a missing or extra slot fails.
        std::set<std::string> listed, expected;
        for (auto* s : g.layoutNumbers[static_cast<size_t>(n)]->neighboringSlots)
            listed.insert(s->object().name());
        for (const auto& a : table::BetAreas())
            if (a.kind != table::BetKind::Number && a.Covers(n)) expected.insert(a.name);
        EXPECT_EQ(listed, expected) << n;
    }
}

TEST_F(GameScene, EveryColliderCoversItsNumbersCellsByPlace) {
    const plat::Object& layout = *scene().find("Table/Layout");
    int checked = 0;
    for (const auto& area : table::BetAreas()) {
        plat::Object* found = Only(area.name);
        ASSERT_NE(found, nullptr);
        plat::Object& o = *found;
        auto* collider = o.get<plat::Collider>();
        ASSERT_NE(collider, nullptr);
        ASSERT_EQ(collider->shape().kind, plat::ShapeKind::Box);
        const glm::vec3 half = collider->shape().half_extents;
        // The box in the layout's frame (the layout is not turned).
        const glm::vec3 c = o.position() + collider->center() - layout.position();
        // The felt lies in x and z, so height is dropped: a centre at x 0.3 with a half extent of
        // 0.1 spans 0.2 to 0.4.
        const scenes::FeltRect rect{{c.x - half.x, c.z - half.z}, {c.x + half.x, c.z + half.z}};
        // The rectangle comes from the built collider and not from HitBoxOf, so an object or a
        // collider centre put in the wrong place shows up here.
        const auto covered = scenes_test::NumbersCoveredByPlace(rect);
        if (!covered) continue;
        EXPECT_EQ(*covered, area.numbers) << area.name;
        ++checked;
    }
    EXPECT_EQ(checked, table::kBetAreaCount - 6);
}

TEST_F(GameScene, EveryAreaShowsInTheTableViewClearOfTheInterfaceAndIsWhatARayThereHits) {
    // Holds the bounds of the free pixels: x and y are the lower limits, z and w the upper ones.
    const glm::vec4 free = scenes::TableViewFreePixels(world().screen_size());
    for (const auto& area : table::BetAreas()) {
        plat::Object* found = Only(area.name);
        ASSERT_NE(found, nullptr);
        plat::Object& o = *found;
        const glm::vec2 p = OnScreen(o);
        EXPECT_TRUE(p.x > free.x && p.x < free.z && p.y > free.y && p.y < free.w) << area.name;
        // A graphic found here would lie over the area and take the touch meant for the table.
        plat::Graphic* over = world().ui().hit_test(p);
        EXPECT_EQ(over, nullptr) << area.name << " lies under "
                                 << (over ? over->object().path() : "");
        // Raised slot boxes stand beside and over the cells, so the ray must meet the area's own
        // box first and not a neighbour's.
        plat::Object* hit = RayHit(p);
        EXPECT_EQ(hit, &o) << area.name << " hits " << (hit ? hit->path() : "nothing");
    }
}

// The table view is fitted to the screen when the scene is built: on other shapes of screen
// too every area shows clear of the interface.
TEST(GameSceneScreens, OnWideAndSquarerScreensEveryAreaStaysClearOfTheInterface) {
    // 4:3, very wide and 16:10. Each pass builds a new world, because the first fit is made while
    // the scene is built, and so the controller is fetched again too.
    for (glm::ivec2 screen :
         {glm::ivec2(1024, 768), glm::ivec2(2560, 1080), glm::ivec2(1920, 1200)}) {
        scenes::HeadlessGameOptions options;
        options.screen = screen;
        auto world = support::StartedGame(options);
        world->run_for(1.0);
        GameController& game = *GameController::Instance();
        for (const auto& area : table::BetAreas()) {
            const plat::Object& o = *world->scene().find(area.name);
            const glm::vec3 p = game.gameCamera->world_to_screen(o.position(), screen);
            // Asserted before the hit test: a point off the screen could find no graphic either,
            // and the check would prove nothing.
            ASSERT_TRUE(p.x > 0 && p.y > 0 && p.x < screen.x && p.y < screen.y) << area.name;
            EXPECT_EQ(world->ui().hit_test({p.x, p.y}), nullptr)
                << area.name << " on " << screen.x << "x" << screen.y;
        }
    }
}

// A window resized while the game runs (1280 x 720 to 900 x 700, then wide): the canvas and
// the table view are fitted again, so every area shows clear of the interface again.
TEST(GameSceneScreens, AResizedScreenGetsItsTableViewAndInterfaceFittedAgain) {
    auto world = support::StartedGame();
    GameController& game = *GameController::Instance();
    for (glm::ivec2 screen : {glm::ivec2(900, 700), glm::ivec2(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        // Changes the device's size as a resized window would; the run after it gives the game
        // frames in which to notice and fit again.
        world->device().screen_size = screen;
        world->run_for(1.5);
        EXPECT_EQ(UIController::Instance()->uiCanvas->match_weight, scenes::MatchWeightFor(screen));
        for (const auto& area : table::BetAreas()) {
            const plat::Object& o = *world->scene().find(area.name);
            const glm::vec3 p = game.gameCamera->world_to_screen(o.position(), screen);
            ASSERT_TRUE(p.x > 0 && p.y > 0 && p.x < screen.x && p.y < screen.y) << area.name;
            EXPECT_EQ(world->ui().hit_test({p.x, p.y}), nullptr) << area.name;
        }
    }
    // A resize while the ball runs leaves the wheel view; the table view that follows is fitted.
    game.currentChipValue = 10;
    support::Tap(*world, "Number17");
    support::Tap(*world, "Spin");
    world->run_for(1.5);
    // Taken after the camera has had time to come to rest in the wheel view: the exact comparison
    // below would fail if it were still moving.
    const glm::vec3 wheelView = game.gameCamera->object().position();
    world->device().screen_size = {1280, 720};
    world->run_for(0.5);
    EXPECT_EQ(game.gameCamera->object().position(), wheelView);
}

// A window resized between the scene's building and its first frame is fitted too.
TEST(GameSceneScreens, AScreenResizedBeforeTheFirstFrameIsFittedToo) {
    scenes::HeadlessGameOptions options;
    options.start = false;
    auto world = scenes::MakeHeadlessGameWorld(options);
    world->device().screen_size = {900, 700};
    world->wake();
    world->run_for(1.5);
    EXPECT_EQ(UIController::Instance()->uiCanvas->match_weight, scenes::MatchWeightFor({900, 700}));
}

// A fresh world per case for what changes the table.
struct GameSceneTap : ::testing::Test {
    // Members are initialised in order of declaration, so world must stay above game: the
    // controller is there to be fetched only once the world is built. Each case gets a new
    // fixture, and so a new world.
    std::unique_ptr<plat::World> world = support::StartedGame();
    GameController& game = *GameController::Instance();

    // Press and release go in separate frames, so the game sees the touch begin and then end. Both
    // fall on the same pixel, and the whole tap takes 1/15 s of game time.
    void Tap(glm::vec2 pixel) {
        world->input().push_pointer(plat::PointerAction::Down, pixel);
        world->frame(1.0 / 30);
        world->input().push_pointer(plat::PointerAction::Up, pixel);
        world->frame(1.0 / 30);
    }
    // The pixel holds for the camera's present place, so ask for it once the camera has settled,
    // or the tap lands elsewhere.
    glm::vec2 OnScreen(const std::string& name) {
        const glm::vec3 p = game.gameCamera->world_to_screen(world->scene().find(name)->position(),
                                                             world->screen_size());
        return {p.x, p.y};
    }
    // The name must be that of a betting area. A number's cell keeps its chips in LayoutNumber and
    // the other areas in LayoutSlot, hence the second lookup when the first gives null.
    size_t ChipsOn(const std::string& name) {
        plat::Object* o = world->scene().find(name);
        if (auto* n = o->get<LayoutNumber>()) return n->chipsInSlot.size();
        return o->get<LayoutSlot>()->chipsInSlot.size();
    }
};

TEST_F(GameSceneTap, ATapOnAnAreaInTheTableViewPutsAChipThere) {
    // Takes areas of many shapes, from single numbers through splits and corners to the outside
    // boxes, since their hit boxes differ in size and place.
    const char* areas[] = {"Number0",         "Number17",   "Number36",
                           "Split_0_3",       "Split_1_2",  "Split_20_23",
                           "Street_34_35_36", "Trio_0_2_3", "Corner_1_2_4_5",
                           "FirstFour",       "Line_31_36", "Dozen2",
                           "Column3",         "Red",        "High"};
    world->run_for(1.5);  // the camera and the screens settle
    for (const char* name : areas) {
        Tap(OnScreen(name));
        EXPECT_EQ(ChipsOn(name), 1u) << name;
    }
    // Fifteen taps give fifteen entries, so no tap has also bet on a neighbour.
    EXPECT_EQ(game.chipHistory.size(), std::size(areas));
    // The chips lie on the felt where they were put.
    for (ChipScript* chip : game.chipHistory) EXPECT_NEAR(chip->object().position().y, 0.0f, 1e-4f);
}

TEST_F(GameSceneTap, EveryChipValueWearsItsOwnFace) {
    for (const ChipKind& kind : kChipKinds) {
        plat::Object* chip = game.GetFreeChip(kind.value, true);
        ASSERT_NE(chip, nullptr);
        const plat::MeshRenderer* face = chip->get<ChipScript>()->chipRenderer;
        ASSERT_TRUE(face && face->material && face->material->texture) << kind.value;
        // The texture's name tells the faces apart without painting them, as a headless world has
        // no pixels to compare.
        EXPECT_EQ(face->material->texture->name, std::string("chip ") + kind.text) << kind.value;
    }
}

}  // namespace

namespace {

TEST_F(GameSceneTap, TheWinningCellStaysLitAfterTheClearingUntilTheNextTouchOnTheTable) {
    world->run_for(1.5);
    Tap(OnScreen("Split_29_30"));  // a slot covering the winner, so clearing puts out its markers
    // As the ball would report it (no ball thrown, so nothing else settles the round).
    game.currentState.ForceForTest(CurrentState::ROULETTE);
    game.WinningNumber(29);
    // A cell has two markers: HighLight shows the winner, and SlotHighLight is the one that slots
    // light. Keeping them apart lets the clearing put out one and leave the other.
    plat::Object* cell = world->scene().find("Number29/HighLight");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->active_self());
    // Allows up to 20 game seconds for the result to be final. It is asserted because the next
    // tap, coming in an earlier state, would not test the dismissal.
    ASSERT_TRUE(
        world->run_until([&] { return game.currentState == CurrentState::RESULT_FINAL; }, 20.0));
    Tap(OnScreen("Number5"));  // dismisses the result and clears the table
    EXPECT_EQ(game.currentState, CurrentState::TABLE);
    EXPECT_TRUE(cell->active_self());
    // The split's marker on 29 goes out with the cleared table, while the winner's marker stays
    // lit.
    EXPECT_FALSE(world->scene().find("Number29/SlotHighLight")->active_self());
    world->run_for(1.0);  // the popup leaves: a touch on it is still the popup's
    Tap(OnScreen("Number5"));
    EXPECT_FALSE(cell->active_self());
}

}  // namespace

namespace {

TEST_F(GameSceneTap, ATouchCutShortByTheBackKeyLeavesNoAreaForTheNextTap) {
    world->run_for(1.5);
    const glm::vec2 cell = OnScreen("Number17");
    world->input().push_pointer(plat::PointerAction::Down, cell);
    world->frame(1.0 / 30);
    world->input().press_back();  // the dialog comes up under the finger
    world->frame(1.0 / 30);
    ASSERT_EQ(game.currentState, CurrentState::ARE_YOU_SURE);
    // The release arrives while the dialog is up, so it must neither place a bet nor leave the
    // area remembered.
    world->input().push_pointer(plat::PointerAction::Up, cell);
    world->frame(1.0 / 30);
    // Closes the dialog and gives it time to leave, so the next tap is the table's again.
    UIController::Instance()->AreYousureOut();
    world->run_for(0.5);
    // A tap on the sky above the table hits no collider: it must not bet on 17.
    Tap({640.0f, 2.0f});
    // Were 17 still remembered from the cut touch, the chip would appear there; the empty history
    // also rules out a bet on another area.
    EXPECT_EQ(ChipsOn("Number17"), 0u);
    EXPECT_TRUE(game.chipHistory.empty());
}

}  // namespace
