/*
 * Feeds pointer events into a world, steps its frames by hand and checks what the canvas, buttons,
 * sliders and scroll views make of them. A shared fixture sets up one canvas on a 1280x720 screen,
 * and the tests hang their elements below it. Each pushed event is followed by a frame, so that
 * presses, moves and releases are handled one at a time. Elements are placed in canvas units from
 * the centre with y upwards, while pointers use screen pixels from the top left, so tests convert
 * positions before they touch anything.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// The world comes first because root and canvas refer to objects inside it. The references are
// kept while tests create more objects, so the scene must not move the ones it has.
struct Ui : ::testing::Test {
    plat::World world;
    plat::Object& root = world.scene().create("canvas");
    plat::Canvas& canvas = root.add<plat::Canvas>();
    int clicks = 0;

    plat::Object& element(const std::string& name, glm::vec2 pos, glm::vec2 size,
                          plat::Object* parent = nullptr) {
        plat::Object& o = world.scene().create(name, parent ? parent : &root);
        auto& rt = o.add<plat::RectTransform>();
        rt.size = size;
        rt.set_anchored_position(pos);
        o.add<plat::Image>();
        return o;
    }
    void tap(glm::vec2 pixel) {
        world.input().push_pointer(plat::PointerAction::Down, pixel);
        world.frame(1.0 / 30);
        world.input().push_pointer(plat::PointerAction::Up, pixel);
        world.frame(1.0 / 30);
    }
    void SetUp() override {
        world.device().screen_size = {1280, 720};
        // This comes to about 0.778, but its value does not affect the scale here: 1280 / 1920 and
        // 720 / 1080 are both 2/3, so width and height agree at any weight.
        canvas.match_weight = 1280.0f / 720.0f - 1.0f;
        world.wake();
    }
};

TEST_F(Ui, CanvasMapsTheReferenceCentreAndCornersOntoTheScreen) {
    EXPECT_NEAR(canvas.scale_factor({1280, 720}), 1280.0f / 1920.0f, 1e-5f);
    EXPECT_EQ(canvas.to_screen({0, 0}, {1280, 720}), glm::vec2(640, 360));
    // Scaled by 2/3, (-960, 540) becomes (-640, 360); added to the centre (640, 360) with y turned
    // downwards, that is pixel (0, 0).
    const glm::vec2 top_left = canvas.to_screen({-960, 540}, {1280, 720});
    EXPECT_NEAR(top_left.x, 0.0f, 1e-3f);
    EXPECT_NEAR(top_left.y, 0.0f, 1e-3f);
    // A 4:3 screen with weight 1/3 matches neither side alone.
    canvas.match_weight = 0.33333337f;
    const float s = canvas.scale_factor({1024, 768});
    EXPECT_GT(s, 1024.0f / 1920.0f);
    EXPECT_LT(s, 768.0f / 1080.0f);
}

// The smaller button spans x 50 to 150 and lies wholly inside the larger, which spans -200 to 200.
// One adds 1 and the other 100, so the sum tells which was clicked: 101 at the end means that the
// same pixel reached the lower button once the upper was inactive.
TEST_F(Ui, ButtonsClickOnlyWhenReleasedOverThemselvesAndTheTopmostWins) {
    plat::Object& under = element("under", {0, 0}, {400, 200});
    under.add<plat::Button>().on_click = [this] { clicks += 100; };
    plat::Object& over = element("over", {100, 0}, {100, 100});
    over.add<plat::Button>().on_click = [this] { ++clicks; };
    glm::vec2 p;
    ASSERT_TRUE(plat::EventSystem::screen_point_of(over, p));
    tap(p);
    EXPECT_EQ(clicks, 1);
    // Pressed on one, released elsewhere: nothing.
    world.input().push_pointer(plat::PointerAction::Down, p);
    world.frame(1.0 / 30);
    world.input().push_pointer(plat::PointerAction::Up, {5, 5});
    world.frame(1.0 / 30);
    EXPECT_EQ(clicks, 1);
    over.set_active(false);
    tap(p);
    EXPECT_EQ(clicks, 101);
}

TEST_F(Ui, ChildRectsFollowAnchorPivotScaleAndTurn) {
    plat::Object& panel = element("panel", {0, 0}, {200, 100});
    plat::Object& corner = element("corner", {0, 0}, {20, 20}, &panel);
    auto* rt = corner.get<plat::RectTransform>();
    rt->anchor = {1, 1};  // parent's top right
    EXPECT_NEAR(rt->world_position().x, 100.0f, 1e-4f);
    EXPECT_NEAR(rt->world_position().y, 50.0f, 1e-4f);
    // The corner sits at half the panel's size, (100, 50). A quarter turn anticlockwise takes (x,
    // y) to (-y, x), hence (-50, 100). Angles are reported from 0 up to 360, so 90 - 91.7 = -1.7
    // reads as 358.3.
    panel.get<plat::RectTransform>()->set_angle(90.0f);
    EXPECT_NEAR(rt->world_position().x, -50.0f, 1e-3f);
    EXPECT_NEAR(rt->world_position().y, 100.0f, 1e-3f);
    EXPECT_NEAR(panel.get<plat::RectTransform>()->angle(), 90.0f, 1e-3f);
    panel.get<plat::RectTransform>()->turn(-91.7f);
    EXPECT_NEAR(panel.get<plat::RectTransform>()->angle(), 358.3f, 1e-3f);
}

TEST_F(Ui, SlidersFollowThePointerAndReportChanges) {
    plat::Object& s = element("slider", {0, 0}, {300, 40});
    auto& slider = s.add<plat::Slider>();
    float reported = -1;
    slider.on_value_changed = [&](float v) { reported = v; };
    // Corners 0 and 2 are opposite each other, so their x values give the slider's ends on screen
    // and the mean of their y values its middle.
    const auto c = s.get<plat::RectTransform>()->corners();
    const glm::vec2 left = canvas.to_screen(c[0], {1280, 720});
    const glm::vec2 right = canvas.to_screen(c[2], {1280, 720});
    tap({left.x + (right.x - left.x) * 0.25f, (left.y + right.y) / 2});
    EXPECT_NEAR(slider.value(), 0.25f, 0.01f);
    EXPECT_NEAR(reported, 0.25f, 0.01f);
}

TEST_F(Ui, SlidersEndAMoveOnReleaseAndStepByATenthFromTheNearestStep) {
    plat::Object& s = element("slider", {0, 0}, {300, 40});
    auto& slider = s.add<plat::Slider>();
    int changes = 0, ends = 0;
    slider.on_value_changed = [&](float) { ++changes; };
    slider.on_end_drag = [&] { ++ends; };
    const auto c = s.get<plat::RectTransform>()->corners();
    const glm::vec2 left = canvas.to_screen(c[0], {1280, 720});
    const glm::vec2 right = canvas.to_screen(c[2], {1280, 720});
    const float y = (left.y + right.y) / 2;
    world.input().push_pointer(plat::PointerAction::Down, {left.x + 10, y});
    world.frame(1.0 / 30);
    // The slider is 300 units or 200 pixels wide, so each move of 30 pixels adds about 0.15. The
    // press and four moves make five changes; the release is at the last move's pixel, left.x +
    // 130, and adds none.
    for (int i = 1; i <= 4; ++i) {
        world.input().push_pointer(plat::PointerAction::Move, {left.x + 10 + 30 * i, y});
        world.frame(1.0 / 30);
    }
    EXPECT_EQ(ends, 0);
    world.input().push_pointer(plat::PointerAction::Up, {left.x + 130, y});
    world.frame(1.0 / 30);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(ends, 1);

    struct Step {
        float from;
        int direction;
        float to;
    };
    // A step goes to the next tenth in its direction: 0.73 gives 0.8 upwards and 0.7 downwards. A
    // value already on a tenth moves a whole one, though floats hold 0.8 only roughly. At 1.0 and
    // 0.0 the value stays, yet on_end_drag still fires once.
    const Step steps[] = {{0.8f, 1, 0.9f},   {0.8f, -1, 0.7f}, {0.73f, 1, 0.8f},
                          {0.73f, -1, 0.7f}, {1.0f, 1, 1.0f},  {0.0f, -1, 0.0f}};
    for (const Step& st : steps) {
        slider.set_value(st.from, false);
        ends = 0;
        slider.step(st.direction);
        EXPECT_NEAR(slider.value(), st.to, 1e-5f) << st.from << " " << st.direction;
        EXPECT_EQ(ends, 1);
    }
}

}  // namespace

namespace {

TEST_F(Ui, ScrollViewsDragReportTheirEdgesAndCoastToAStop) {
    plat::Object& view = element("view", {0, 0}, {600, 200});
    plat::Object& content = element("content", {0, 0}, {1200, 200}, &view);
    auto& sv = view.add<plat::ScrollView>();
    sv.content = content.get<plat::RectTransform>();
    int begins = 0, ends = 0;
    sv.on_begin_drag = [&] { ++begins; };
    sv.on_end_drag = [&] { ++ends; };
    glm::vec2 p;
    ASSERT_TRUE(plat::EventSystem::screen_point_of(view, p));
    world.input().push_pointer(plat::PointerAction::Down, p);
    world.frame(1.0 / 30);
    // Five moves of 20 pixels make 100 pixels, or 150 canvas units. The content overhangs the view
    // by 300 units on each side, so there is room left to coast after the release.
    for (int i = 1; i <= 5; ++i) {
        world.input().push_pointer(plat::PointerAction::Move, p + glm::vec2(20.0f * i, 0));
        world.frame(1.0 / 30);
    }
    EXPECT_EQ(begins, 1);
    EXPECT_TRUE(sv.dragging());
    EXPECT_GT(sv.content->anchored_position().x, 0.0f);
    world.input().push_pointer(plat::PointerAction::Up, p + glm::vec2(100, 0));
    world.frame(1.0 / 30);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(sv.velocity().x, 0.0f);
    const float released_at = sv.content->anchored_position().x;
    world.run_for(0.5);
    EXPECT_GT(sv.content->anchored_position().x, released_at);  // coasts on
    sv.set_enabled(false);
    const float frozen = sv.content->anchored_position().x;
    world.run_for(0.5);
    EXPECT_EQ(sv.content->anchored_position().x, frozen);  // a disabled view stays put
    sv.set_enabled(true);
    world.run_for(0.5);
    EXPECT_EQ(sv.content->anchored_position().x, frozen) << "switched on again, it starts at rest";
}

// A carousel of buttons: the list scrolls when the drag starts on a button, and inside a panel
// that is itself a button (a dialog closed by a tap) the list still gets the press.
TEST_F(Ui, ScrollViewsDragFromTheirButtonsWhichThenDoNotClick) {
    plat::Object& backdrop = element("backdrop", {0, 0}, {1800, 1000});
    backdrop.add<plat::Button>().on_click = [this] { clicks += 100; };
    plat::Object& view = element("view", {0, 0}, {600, 200}, &backdrop);
    plat::Object& content = element("content", {0, 0}, {1200, 200}, &view);
    auto& sv = view.add<plat::ScrollView>();
    sv.content = content.get<plat::RectTransform>();
    plat::Object& item = element("item", {0, 0}, {150, 150}, &content);
    item.add<plat::Button>().on_click = [this] { ++clicks; };
    int begins = 0;
    sv.on_begin_drag = [&] { ++begins; };
    glm::vec2 p;
    ASSERT_TRUE(plat::EventSystem::screen_point_of(item, p));

    tap(p);
    EXPECT_EQ(clicks, 1) << "a tap on the item is a click";
    world.input().push_pointer(plat::PointerAction::Down, p);
    world.frame(1.0 / 30);
    // The item is 100 pixels wide on screen and the finger moves only 40 from its middle, so it is
    // still over the item at release. The missing click therefore comes from the list taking over
    // the press.
    for (int i = 1; i <= 5; ++i) {
        world.input().push_pointer(plat::PointerAction::Move, p + glm::vec2(8.0f * i, 0));
        world.frame(1.0 / 30);
    }
    EXPECT_EQ(begins, 1);
    EXPECT_FALSE(item.get<plat::Button>()->pressed());
    EXPECT_GT(sv.content->anchored_position().x, 0.0f);
    world.input().push_pointer(plat::PointerAction::Up, p + glm::vec2(40, 0));
    world.frame(1.0 / 30);
    EXPECT_EQ(clicks, 1) << "a drag is not a click, neither of the item nor of the backdrop";

    // A locked list: the drag stays with the item, which clicks if released over it.
    sv.set_enabled(false);
    sv.set_velocity(glm::vec2(0.0f));
    const float locked = sv.content->anchored_position().x;
    // The drag moved the content and the item with it, so the earlier point is out of date.
    ASSERT_TRUE(plat::EventSystem::screen_point_of(item, p));
    world.input().push_pointer(plat::PointerAction::Down, p);
    world.frame(1.0 / 30);
    world.input().push_pointer(plat::PointerAction::Move, p + glm::vec2(30, 0));
    world.frame(1.0 / 30);
    world.input().push_pointer(plat::PointerAction::Up, p + glm::vec2(30, 0));
    world.frame(1.0 / 30);
    EXPECT_EQ(sv.content->anchored_position().x, locked);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, AListsItemsScrolledOutOfItsViewTakeNoTouchAndNoFocus) {
    plat::Object& backdrop = element("backdrop", {0, 0}, {1800, 1000});
    backdrop.add<plat::Button>().on_click = [this] { clicks += 100; };
    plat::Object& view = element("view", {0, 0}, {600, 200}, &backdrop);
    plat::Object& content = element("content", {0, 0}, {1200, 200}, &view);
    view.add<plat::ScrollView>().content = content.get<plat::RectTransform>();
    plat::Object& item = element("item", {450, 0}, {150, 150}, &content);
    auto& button = item.add<plat::Button>();
    button.on_click = [this] { ++clicks; };
    glm::vec2 p;
    // The item spans x 375 to 525 and the view ends at 300. screen_point_of gives a point even for
    // an item that is clipped away; the backdrop reaches to 900, so it receives the tap there.
    ASSERT_TRUE(plat::EventSystem::screen_point_of(item, p));

    // Drawn clipped to the view, so not there for a finger or the keyboard.
    tap(p);
    EXPECT_EQ(clicks, 100);
    EXPECT_FALSE(world.ui().reachable(button));
    const auto buttons = world.ui().reachable_buttons();
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), &button), 0);

    // Scrolled into the view, it is.
    content.get<plat::RectTransform>()->set_anchored_position({-400, 0});
    // With the content at -400 the item's centre is at 450 - 400 = 50, inside the view. Its click
    // adds 1 to the backdrop's 100.
    ASSERT_TRUE(plat::EventSystem::screen_point_of(item, p));
    tap(p);
    EXPECT_EQ(clicks, 101);
    EXPECT_TRUE(world.ui().reachable(button));
}

}  // namespace
