/*
 * Drives a World frame by frame with chosen time steps and checks what runs when: coroutine waits,
 * fixed steps, behaviour hooks, template copies and run_until. Where behaviours are involved they
 * append words to a vector of strings, and the tests compare that trace or count words in it, so
 * both the order and the number of calls show. The routine tests share a fixture that wakes the
 * world before a routine is started.
 */
#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace {

struct Tracer : plat::Cloneable<Tracer, plat::Behaviour> {
    std::vector<std::string> trace;
    // Records "first" before its wait, so a test can tell the part run inside the starting call
    // from the part run after the wait.
    plat::Routine Game(double s) {
        trace.push_back("first");
        co_await plat::WaitSeconds{s};
        trace.push_back("game");
    }
    plat::Routine Real(double s) {
        co_await plat::WaitRealSeconds{s};
        trace.push_back("real");
    }
    plat::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await plat::NextFrame{};
            trace.push_back("frame");
        }
    }
    plat::Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await plat::NextFixedStep{};
            trace.push_back("step");
        }
    }
};

struct RoutineWorld : ::testing::Test {
    plat::World world;
    Tracer& t = world.scene().create("tracer").add<Tracer>();
    void SetUp() override {
        world.time().set_target_frame_rate(30);
        world.wake();
    }
    int count(const std::string& what) {
        return static_cast<int>(std::count(t.trace.begin(), t.trace.end(), what));
    }
};

TEST_F(RoutineWorld, FirstStepRunsInsideTheStartingCall) {
    t.start_routine(t.Game(1.0));
    EXPECT_EQ(t.trace, std::vector<std::string>{"first"});
}

TEST_F(RoutineWorld, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    // At half speed, 31 frames are 1.03 s of real time but 0.52 s of game time; after 61 frames
    // game time is 1.02 s and the game wait has ended.
    world.time().set_time_scale(0.5);
    t.start_routine(t.Game(1.0));
    t.start_routine(t.Real(1.0));
    for (int i = 0; i < 31; ++i) world.frame(1.0 / 30);  // one real second and a frame
    EXPECT_EQ(count("real"), 1);
    EXPECT_EQ(count("game"), 0);
    for (int i = 0; i < 30; ++i) world.frame(1.0 / 30);
    EXPECT_EQ(count("game"), 1);
}

TEST_F(RoutineWorld, TimeScaleZeroHoldsGameTimeWaitsForever) {
    world.time().set_time_scale(0.0);
    t.start_routine(t.Game(0.1));
    t.start_routine(t.Real(0.1));
    for (int i = 0; i < 300; ++i) world.frame(1.0 / 30);
    EXPECT_EQ(count("game"), 0);
    EXPECT_EQ(count("real"), 1);
    EXPECT_EQ(world.time().time(), 0.0);
}

TEST_F(RoutineWorld, FrameAndStepWaitsResumeOncePerFrameAndPerStep) {
    t.start_routine(t.Frames(3));
    // 100 is more steps than the six frames run, so the routine is still waiting at the end and
    // its count equals the world's step counter.
    t.start_routine(t.Steps(100));
    world.frame(1.0 / 30);
    EXPECT_EQ(count("frame"), 1);
    for (int i = 0; i < 5; ++i) world.frame(1.0 / 30);
    EXPECT_EQ(count("frame"), 3);
    EXPECT_EQ(count("step"), static_cast<int>(world.time().fixed_step_count()));
}

TEST_F(RoutineWorld, AHandleStopsItsRoutineAndGoesStale) {
    plat::RoutineHandle h = t.start_routine(t.Game(0.1));
    ASSERT_TRUE(t.routine_running(h));
    // Stopping also clears the handle passed in, so h tests false afterwards.
    t.stop_routine(h);
    EXPECT_FALSE(h);
    world.run_for(1.0);
    EXPECT_EQ(count("game"), 0);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineWorld, HidingTheObjectStopsItsRoutines) {
    plat::RoutineHandle h = t.start_routine(t.Game(0.1));
    t.object().set_active(false);
    EXPECT_FALSE(t.routine_running(h));
    // Showing the object again does not bring the stopped routine back.
    t.object().set_active(true);
    world.run_for(1.0);
    EXPECT_EQ(count("game"), 0);
}

TEST_F(RoutineWorld, ARoutineEndingInItsFirstStepGivesNoHandle) {
    // The tracer is a parameter and not a capture: a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object.
    auto once = [](Tracer& self) -> plat::Routine {
        self.trace.push_back("done");
        co_return;
    };
    EXPECT_FALSE(t.start_routine(once(t)));
    EXPECT_EQ(count("done"), 1);
}

TEST(Loop, ThirtyFramesPerSecondRunFiveFixedStepsEveryThreeFrames) {
    plat::World world;
    std::vector<int> steps;
    for (int i = 0; i < 9; ++i) {
        world.frame(1.0 / 30);
        steps.push_back(world.last_fixed_steps());
    }
    // 15 steps in 0.3 s is a step of 0.02 s. The first frame of 0.033 s fits one and leaves 0.013;
    // the next has 0.047, fits two and leaves 0.007; the third has 0.04 and fits two.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 2, 1, 2, 2, 1, 2, 2}));
    EXPECT_EQ(world.time().fixed_step_count(), 15u);
}

TEST(Loop, ALongStallAdvancesGameTimeByAtMostAThirdOfASecond) {
    plat::World world;
    world.frame(5.0);
    EXPECT_NEAR(world.time().time(), 1.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(world.time().real_time(), 5.0);
    // 16 steps of 0.02 s make 0.32 s, the most that fits in a third of a second.
    EXPECT_EQ(world.last_fixed_steps(), 16);
}

struct Hooks : plat::Cloneable<Hooks, plat::Behaviour> {
    // Must be set before the object wakes, since the hooks write through it. Adding the behaviour
    // does not wake it yet, which leaves room to set it; a copy shares the pointer and so the log.
    std::vector<std::string>* log;
    std::string name;
    void awake() override { log->push_back(name + ".awake"); }
    void on_enable() override { log->push_back(name + ".enable"); }
    void start() override { log->push_back(name + ".start"); }
    void on_disable() override { log->push_back(name + ".disable"); }
};

TEST(Lifecycle, StartRunsOnceAfterEveryBehaviourWokeAndHidingDisables) {
    plat::World world;
    std::vector<std::string> log;
    auto& a = world.scene().create("a").add<Hooks>();
    a.log = &log, a.name = "a";
    auto& b = world.scene().create("b").add<Hooks>();
    b.log = &log, b.name = "b";
    world.frame(0.02);
    world.frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable",
                                             "a.start", "b.start"}));
    log.clear();
    a.object().set_active(false);
    a.object().set_active(true);
    world.frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"a.disable", "a.enable"}));
}

TEST(Templates, CopiesStartHiddenAndWakeWhenFirstShown) {
    plat::World world;
    std::vector<std::string> log;
    plat::Object& tmpl = world.scene().create("chip");
    tmpl.set_tag("Chip");
    tmpl.set_local_position({1, 2, 3});
    // The hooks sit on a child, so the test also shows that a copy takes children and their
    // behaviours along.
    auto& h = world.scene().create("face", &tmpl).add<Hooks>();
    h.log = &log, h.name = "face";
    tmpl.set_active(false);
    world.wake();
    plat::Object& copy = world.scene().instantiate_hidden(tmpl);
    EXPECT_FALSE(copy.active_self());
    EXPECT_FALSE(copy.active_in_hierarchy());
    EXPECT_EQ(copy.tag(), "Chip");
    EXPECT_EQ(copy.local_position(), glm::vec3(1, 2, 3));
    ASSERT_NE(copy.first_child(), nullptr);
    EXPECT_NE(copy.first_child()->get<Hooks>(), &h);
    EXPECT_TRUE(log.empty());
    copy.set_active(true);
    EXPECT_EQ(log, (std::vector<std::string>{"face.awake", "face.enable"}));
}

}  // namespace

namespace {

// A paused world (time scale 0) still reaches the limit of run_until: its real time counts.
TEST(WorldRunUntil, StopsAtItsLimitWhileTheGameIsPaused) {
    plat::World world;
    world.time().set_time_scale(0.0);
    // The condition is never met, so false reports that the limit ended the run.
    EXPECT_FALSE(world.run_until([] { return false; }, 2.0));
    EXPECT_NEAR(world.time().real_time(), 2.0, 0.1);
    EXPECT_EQ(world.time().time(), 0.0);
    world.time().set_time_scale(1.0);
    EXPECT_FALSE(world.run_until([] { return false; }, 1.0));
    EXPECT_NEAR(world.time().time(), 1.0, 0.1);
}

}  // namespace
