/*
 * Runs the small motions of interface pictures in a world stepped by hand, then reads alpha,
 * position, scale or angle back off the picture. Each case builds a Picture, adds one component
 * and wakes the world, so the expected values follow from the number of frames run. The two sweep
 * cases skip Start and run a zero-length frame instead, which shows the first pass before any time
 * has gone by.
 */
#include "rewards/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

// One picture on a canvas; each frame is one fixed step long.
struct Picture {
    plat::World world;
    plat::Object* o = nullptr;
    plat::RectTransform* rt = nullptr;
    plat::Image* image = nullptr;

    Picture() {
        plat::Object& root = world.scene().create("canvas");
        root.add<plat::Canvas>();
        o = &world.scene().create("picture", &root);
        rt = &o->add<plat::RectTransform>();
        image = &o->add<plat::Image>();
    }
    void Start() {
        world.wake();
        Frames(1);
    }
    // A fixed step is 0.02 s, so 50 frames make one game second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(plat::Time::kFixedStep);
    }
    float X() const { return rt->anchored_position().x; }
};

TEST(Motion, AlphaPulseSwingsBetweenItsMinimumAndOneFromTheMiddle) {
    // The wave is centred at (0.4 + 1) / 2 = 0.7 with a reach of 0.3, so a sine of 0, 1 and -1
    // gives 0.7, 1.0 and 0.4.
    VIRAAlphaPulse pulse;
    pulse.minValue = 0.4f;
    EXPECT_NEAR(pulse.AlphaAt(0.0), 0.7f, 1e-6f);
    EXPECT_NEAR(pulse.AlphaAt(M_PI / 2), 1.0f, 1e-6f);
    EXPECT_NEAR(pulse.AlphaAt(3 * M_PI / 2), 0.4f, 1e-6f);
    for (double t = 0; t < 20; t += 0.37) {
        EXPECT_GE(pulse.AlphaAt(t), 0.4f - 1e-6f);
        EXPECT_LE(pulse.AlphaAt(t), 1.0f + 1e-6f);
    }
    Picture p;
    auto& onPicture = p.o->add<VIRAAlphaPulse>();
    onPicture._image = p.image;
    onPicture.minValue = 0.4f;
    p.Start();
    p.Frames(10);
    EXPECT_NEAR(p.image->color.a, onPicture.AlphaAt(p.world.time().time()), 1e-5f);
}

TEST(Motion, BounceWidensWhileItFlattensAroundTheScaleOfItsFirstShowing) {
    Picture p;
    p.o->set_local_scale({2.0f, 3.0f, 1.0f});
    auto& bounce = p.o->add<VIRABounce>();
    p.Start();
    p.Frames(20);
    // The sine runs at two radians a second: after 21 steps, or 0.42 s, s is about 0.745, which
    // makes the width near 2.07 and the height near 2.93.
    const float s = std::sin(static_cast<float>(p.world.time().time()) * 2.0f);
    EXPECT_NEAR(p.o->local_scale().x, 2.0f + 0.1f * s, 1e-5f);
    EXPECT_NEAR(p.o->local_scale().y, 3.0f - 0.1f * s, 1e-5f);
    // Hidden mid-bounce and shown again: still about the first scale.
    p.o->set_active(false);
    p.o->set_active(true);
    // Taking the scale again at each showing would make the bounced size the new base, and the
    // picture would drift.
    EXPECT_EQ(bounce._v3StarterScale, glm::vec3(2.0f, 3.0f, 1.0f));
}

TEST(Motion, RotateTurnsAQuarterClockwisePerSecondOfFixedSteps) {
    Picture p;
    p.o->add<VIRARotate>().rotation = {0, 0, -90};
    p.Start();
    const float start = p.rt->angle();
    p.Frames(50);
    // Adding 360 before the remainder keeps a turn through zero positive: from 0 to 270 degrees
    // gives -270 + 360 = 90.
    EXPECT_NEAR(std::fmod(start - p.rt->angle() + 360.0f, 360.0f), 90.0f, 0.05f);
}

TEST(Motion, ReflectionSweepsInFiftyOnePassesAndStartsAgainAfterItsDelay) {
    Picture p;
    p.rt->set_anchored_position(glm::vec2(5.0f, 7.0f));
    auto& r = p.o->add<VIRAReflection>();
    r.xPosStart = -100.0f;
    r.xPosEnd = 100.0f;
    p.world.wake();
    p.world.frame(0.0);  // activation: the first pass runs at once
    // A pass moves 200 / 50 = 4 units, so the first one leaves -96 and the 51st leaves -100 + 51 *
    // 4 = 104.
    EXPECT_NEAR(p.X(), -96.0f, 1e-3f);
    EXPECT_EQ(p.rt->anchored_position().y, 7.0f);
    p.Frames(50);
    EXPECT_NEAR(p.X(), 104.0f, 0.1f) << "the last pass ends a little beyond the end";
    // With no delay the next sweep begins as soon as the zero wait is over.
    p.Frames(2);
    EXPECT_NEAR(p.X(), -96.0f, 1e-3f);
}

TEST(Motion, ShineFadesInAndOutOverEachSweep) {
    Picture p;
    auto& shine = p.o->add<VIRAShine>();
    shine.xPosStart = -100.0f;
    shine.xPosEnd = 100.0f;
    p.world.wake();
    p.world.frame(0.0);
    EXPECT_EQ(shine.img, p.image);
    // One pass per step: each pass's place and alpha.
    std::vector<std::pair<float, float>> passes;
    // Ends with the first pass at or beyond the end; the bound of 60 keeps a stuck sweep from
    // looping for ever.
    for (int i = 0; i < 60 && (passes.empty() || passes.back().first < 100.0f); ++i) {
        p.Frames(1);
        passes.push_back({p.X(), p.image->color.a});
    }
    ASSERT_GE(passes.size(), 50u);
    EXPECT_NEAR(passes.front().first, -92.0f, 4.5f);
    EXPECT_LT(passes.front().second, 0.02f);
    for (auto [x, alpha] : passes) {
        if (std::abs(x) < 2.0f) {
            EXPECT_NEAR(alpha, 1.0f, 0.01f) << x;
        }
    }
    EXPECT_NEAR(passes.back().first, 100.0f, 4.5f);
    EXPECT_LT(passes.back().second, 0.01f);
    EXPECT_FLOAT_EQ(p.o->local_scale().x, 1.0f);
    // Three game seconds of rest where the sweep ended, then back to the start.
    const float end = p.X();
    // The rest lasts 150 steps: 140 are still inside it, and the 20 after them cross its end, so
    // the new sweep is in its left half.
    p.Frames(140);
    EXPECT_EQ(p.X(), end);
    p.Frames(20);
    EXPECT_LT(p.X(), 0.0f);
}

TEST(Motion, TheLuckySpinIconTurnsClockwiseInBurstsThatNeverStop) {
    Picture p;
    plat::Object& icon = p.world.scene().create("icon", p.o);
    auto& iconRect = icon.add<plat::RectTransform>();
    p.o->add<LuckySpinButtonRotation>().rect = &iconRect;
    p.Start();
    float last = iconRect.angle();
    int still = 0;
    // Several bursts of about 500 frames each.
    for (int i = 0; i < 2000; ++i) {
        p.Frames(1);
        const float now = iconRect.angle();
        // A turn the other way wraps high: 5 degrees counterclockwise reads as 355, well over the
        // limit of 180.
        const float turned = std::fmod(last - now + 360.0f, 360.0f);
        EXPECT_LT(turned, 180.0f) << "always clockwise";
        still += turned == 0.0f;
        last = now;
    }
    EXPECT_EQ(still, 0);
    // Hidden, it rests; shown, it spins again.
    p.o->set_active(false);
    const float rest = iconRect.angle();
    p.Frames(10);
    EXPECT_EQ(iconRect.angle(), rest);
    p.o->set_active(true);
    p.Frames(2);
    EXPECT_NE(iconRect.angle(), rest);
}

TEST(Motion, EndlessMotionsRestWhileNobodyPlaysAndResumeAtTheNextTouch) {
    Picture p;
    plat::Object& motion = p.world.scene().create("motion", p.o);
    // The watcher sits on the parent, outside the object it switches off, so it still runs to
    // notice the next touch.
    auto& rest = p.o->add<RestWhenIdle>();
    rest.target = &motion;
    rest.idleSeconds = 1.0;
    p.Start();
    EXPECT_TRUE(motion.active_self());
    p.Frames(60);  // 1.2 s without a touch
    EXPECT_FALSE(motion.active_self());
    p.world.input().push_pointer(plat::PointerAction::Down, {10, 10});
    p.Frames(1);
    EXPECT_TRUE(motion.active_self());
}

}  // namespace
