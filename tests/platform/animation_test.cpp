/*
 * Drives animator state machines and keyframe curves and checks what they leave behind in the
 * panel, the trigger set and the event counter. The fixture builds a machine with the states
 * Hidden and Shown, whose clips act on one shared panel, and runs a first frame so that the panel
 * starts out hidden. Tests set a trigger, step frames by hand and only then look, because the
 * machine advances inside a frame. The curve test needs no world and evaluates keys directly.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/curve.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace {

// The world has to stay the first member: panel and anim are references into its scene and are
// initialised in declaration order.
struct Screens : ::testing::Test {
    plat::World world;
    plat::Object& panel = world.scene().create("panel");
    plat::Animator& anim = world.scene().create("anim").add<plat::Animator>();
    int events = 0;
    void SetUp() override {
        plat::AnimClip hidden;
        hidden.tracks.push_back({&panel, plat::AnimProperty::Active, {{0.0f, glm::vec4(0.0f)}}});
        plat::AnimClip in;
        in.tracks.push_back({&panel, plat::AnimProperty::Active, {{0.0f, glm::vec4(1.0f)}}});
        // The slide covers 100 units in 0.5 s at an even rate, so its height at any moment is easy
        // to work out: 0.25 s gives -50.
        in.tracks.push_back({&panel,
                             plat::AnimProperty::LocalPosition,
                             {{0.0f, glm::vec4(0, -100, 0, 0)}, {0.5f, glm::vec4(0.0f)}},
                             plat::Ease::Linear});
        in.events.push_back({0.4f, [this] { ++events; }});
        anim.add_state("Hidden", hidden);
        anim.add_state("Shown", in);
        anim.add_transition("Hidden", "In", "Shown");
        anim.add_transition("Shown", "Out", "Hidden");
        // This first frame applies the Hidden clip, whose Active track is 0. Without it the panel
        // would still be visible when a test begins.
        world.wake();
        world.frame(0.02);
    }
};

TEST_F(Screens, ATriggerIsConsumedByTheTransitionItFires) {
    EXPECT_FALSE(panel.active_self());
    anim.set_trigger("In");
    world.frame(0.02);
    EXPECT_EQ(anim.state(), "Shown");
    EXPECT_TRUE(panel.active_self());
    EXPECT_FALSE(anim.trigger_set("In"));
}

// A long session fires triggers by the million; only the latest are kept.
TEST_F(Screens, OnlyTheLatestFiredTriggersAreKept) {
    for (int i = 0; i < 10000; ++i) {
        // In and Out alternate from the Hidden state, so each trigger finds its edge. The last
        // index, 9999, is odd, which makes the list end in In, Out.
        anim.set_trigger(i % 2 ? "Out" : "In");
        world.frame(0.02);
    }
    // The range from one to two times kFiredKept leaves the animator free to trim old entries in
    // batches.
    EXPECT_GE(anim.fired().size(), plat::Animator::kFiredKept);
    EXPECT_LE(anim.fired().size(), 2 * plat::Animator::kFiredKept);
    EXPECT_EQ(anim.fired().back(), "Out");
    EXPECT_EQ(anim.fired()[anim.fired().size() - 2], "In");
}

TEST_F(Screens, ATriggerWithoutATransitionStaysSetUntilReset) {
    anim.set_trigger("Out");  // no edge from Hidden on "Out"
    world.frame(0.02);
    EXPECT_TRUE(anim.trigger_set("Out"));
    anim.set_trigger("In");
    world.frame(0.02);
    world.frame(0.02);
    // The stale "Out" sends the panel straight back out: the reason callers reset it.
    EXPECT_EQ(anim.state(), "Hidden");
    // With Out reset before In is set, the same two frames find nothing that leads away from
    // Shown.
    anim.set_trigger("Out");
    anim.reset_trigger("Out");
    anim.set_trigger("In");
    world.frame(0.02);
    world.frame(0.02);
    EXPECT_EQ(anim.state(), "Shown");
}

TEST_F(Screens, ACopyOfATemplateAnimatesItsOwnObjects) {
    plat::Object& popup = world.scene().create("popup");
    plat::Object& body = world.scene().create("body", &popup);
    auto& own = popup.add<plat::Animator>();
    plat::AnimClip in;
    in.tracks.push_back({&body, plat::AnimProperty::LocalScale, {{0.0f, glm::vec4(2.0f)}}});
    own.add_state("Idle", {});
    own.add_state("In", in);
    own.add_transition("", "In", "In");
    // The track points at the template's own body, so instantiation has to redirect it to the
    // copy's child. Otherwise the copy's trigger would scale the template.
    plat::Object& copy = world.scene().instantiate_hidden(popup);
    copy.set_active(true);
    copy.get<plat::Animator>()->set_trigger("In");
    world.frame(0.02);
    EXPECT_EQ(copy.find("body")->local_scale(), glm::vec3(2.0f));
    EXPECT_EQ(body.local_scale(), glm::vec3(1.0f));
}

TEST_F(Screens, ClipsTweenAndCallTheirEventsOnce) {
    anim.set_trigger("In");
    world.frame(0.02);
    // Half of the 0.5 s slide gives -50 only if the frame that took the transition left the clip
    // at time 0; counting its 0.02 s would give -46.
    world.frame(0.25);
    EXPECT_NEAR(panel.local_position().y, -50.0f, 1e-3f);
    EXPECT_EQ(events, 0);
    world.frame(0.25);
    EXPECT_EQ(panel.local_position().y, 0.0f);
    // The clip time is now 0.75 s, past the last key. The event at 0.4 s was passed in the step
    // before and must not be called again.
    world.frame(0.25);
    EXPECT_EQ(events, 1);
}

TEST(Curves, HermiteKeysWithFlatSlopesSmoothstepAndHoldOutside) {
    // Keys given as time and value alone have flat slopes. Halfway between 0 and 0.5 the
    // smoothstep is 3 * 0.25 - 2 * 0.125 = 0.5.
    plat::Curve alpha{{0, 0}, {0.5f, 1}, {1, 0}};
    EXPECT_FLOAT_EQ(alpha.evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(alpha.evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(alpha.evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(alpha.evaluate(2.0f), 0.0f);
    // The last two numbers of a key are its slopes on the left and on the right. A slope of 1 at
    // both ends of the segment makes it a straight line.
    plat::Curve line{{0, 0, 0, 1}, {1, 1, 1, 0}};
    EXPECT_NEAR(line.evaluate(0.5f), 0.5f, 1e-6f);
    plat::Curve shuffled{{1, 0}, {0, 0}, {0.5f, 1}};
    for (float t : {-1.0f, 0.25f, 0.5f, 0.75f, 2.0f})
        EXPECT_FLOAT_EQ(shuffled.evaluate(t), alpha.evaluate(t))
            << "keys given out of order, t " << t;
}

}  // namespace
