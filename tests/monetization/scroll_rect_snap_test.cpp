#include "monetization/scroll_rect_snap.h"

#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// A carousel on a canvas: a scroll view with a panel of `count` buttons `spacing` apart, the
// first at the centre marker.
struct Carousel {
    plat::World world;
    plat::ScrollView* view = nullptr;
    plat::RectTransform* panel = nullptr;
    ScrollRectSnap* snap = nullptr;
    std::vector<plat::RectTransform*> buttons;

    Carousel(int count, float spacing) {
        plat::Scene& s = world.scene();
        plat::Object& root = s.create("canvas");
        root.add<plat::Canvas>();
        plat::Object& v = s.create("view", &root);
        v.add<plat::RectTransform>().size = {1920, 800};
        v.add<plat::Image>();
        view = &v.add<plat::ScrollView>();
        view->inertia = false;  // the tests set the speed themselves
        plat::Object& p = s.create("panel", &v);
        panel = &p.add<plat::RectTransform>();
        view->content = panel;
        plat::Object& c = s.create("centre", &v);
        snap = &v.add<ScrollRectSnap>();
        snap->center = &c.add<plat::RectTransform>();
        snap->panel = panel;
        snap->scrollRect = view;
        for (int i = 0; i < count; ++i) {
            plat::Object& b = s.create("button", &p);
            auto& rt = b.add<plat::RectTransform>();
            rt.set_anchored_position(glm::vec2(spacing * static_cast<float>(i), 0.0f));
            buttons.push_back(&rt);
            snap->buttons.push_back(&rt);
        }
        world.wake();
        world.frame(plat::Time::kFixedStep);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(plat::Time::kFixedStep);
    }
    float X(plat::RectTransform* rt) const { return rt->anchored_position().x; }
};

TEST(ScrollRectSnap, TakesTheSpacingOfTheFirstTwoButtonsAndWrapsBeyondHalfTheList) {
    for (int count : {2, 3, 5}) {
        Carousel c(count, 700.6f);
        EXPECT_EQ(c.snap->_btnDistance, 700) << count;
        EXPECT_EQ(c.snap->_buttonLength, count);
        EXPECT_FLOAT_EQ(c.snap->WrapThreshold(), 350.0f * static_cast<float>(count));
    }
    // Three wheels 700 apart: a list of 2100; a button moves over once it is more than 1050
    // from the centre, and lands less than 1050 away on the other side.
    Carousel c(3, 700.0f);
    c.Step();
    EXPECT_FLOAT_EQ(c.X(c.buttons[2]), -700.0f) << "the last wheel comes round to the left";
    c.snap->_dragging = true;  // keep the panel still
    c.buttons[1]->set_anchored_position(glm::vec2(-1050.0f, 0.0f));
    c.buttons[0]->set_anchored_position(glm::vec2(-1050.5f, 0.0f));
    c.Step();
    EXPECT_FLOAT_EQ(c.X(c.buttons[1]), -1050.0f) << "exactly at the threshold it stays";
    EXPECT_FLOAT_EQ(c.X(c.buttons[0]), 1049.5f);
    // Stable: nothing swaps back and forth from step to step.
    const float before[3] = {c.X(c.buttons[0]), c.X(c.buttons[1]), c.X(c.buttons[2])};
    c.Step(5);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c.X(c.buttons[i]), before[i]);
}

TEST(ScrollRectSnap, TheNearestButtonIsTheTargetAndOnATieTheLaterOne) {
    Carousel c(2, 16.0f);
    c.snap->_dragging = true;
    c.panel->set_anchored_position(glm::vec2(-8.0f, 0.0f));  // centre halfway between the two
    c.Step();
    EXPECT_EQ(c.snap->currentCharacter, 1);
    EXPECT_EQ(c.snap->_minBtnNum, 1);
    // Dragged, the list is not pulled; let go, it glides a tenth of the way per step.
    EXPECT_FLOAT_EQ(c.X(c.panel), -8.0f);
    c.snap->EndDrag();
    c.Step();
    EXPECT_NEAR(c.X(c.panel), -8.0f + (-16.0f + 8.0f) * 0.1f, 1e-4f);
}

TEST(ScrollRectSnap, AListFasterThanTheSpeedLimitCoastsUnpulled) {
    // Two buttons 16 apart: a threshold of 16 and the limit of 6000 canvas units a second.
    Carousel c(2, 16.0f);
    EXPECT_FLOAT_EQ(c.snap->SpeedLimit(), 6000.0f);
    c.panel->set_anchored_position(glm::vec2(-4.0f, 0.0f));
    c.view->set_velocity({6000.0f, 0.0f});
    c.Step();
    EXPECT_FLOAT_EQ(c.X(c.panel), -4.0f);
    c.view->set_velocity({5999.0f, 0.0f});
    c.Step();
    EXPECT_NEAR(c.X(c.panel), -3.6f, 1e-4f) << "pulled toward the nearest button again";
}

TEST(ScrollRectSnap, StartsFreeLocksOnlyWhenAskedAndGlidesToAWheelAskedFor) {
    Carousel c(3, 700.0f);
    c.Step(3);
    EXPECT_TRUE(c.view->enabled()) << "the list can be dragged from the first showing";
    c.snap->DeactivateScrollRect();
    c.Step();
    EXPECT_FALSE(c.view->enabled());
    c.snap->ActivateScrollRect();
    c.Step(3);
    EXPECT_TRUE(c.view->enabled());

    c.snap->ScrollTo(1);
    c.Step(120);
    EXPECT_EQ(c.snap->currentCharacter, 1);
    EXPECT_NEAR(c.X(c.panel), -700.0f, 1.0f);
}

}  // namespace
