/*
 * Checks how BallController launches a ball, decides that it has come to rest in a pocket, and
 * drives its sounds. The fixture hands the controller a recorder for sounds and a callback that
 * collects winning numbers. Each test launches first, since the launch resets the controller's
 * state, and then advances whole fixed steps. Without gravity a ball keeps the velocity it was
 * given until it hits something solid, so the time it spends in a pocket can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"
#include "table/ball_controller.h"

namespace {

struct RecordingSounds : BallSounds {
    std::vector<std::string> calls;
    // Starts outside the 0.75 to 1 range the tests expect, so a pitch that was never set cannot
    // pass for a real one.
    float pitch = -1;
    void BallSound(bool on) override { calls.push_back(on ? "on" : "off"); }
    void SetPitchOfBallSource(float p) override { pitch = p; }
    void PlayBallFall() override { calls.push_back("fall"); }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), what));
    }
};

// A ball in a world without gravity, beside pocket triggers it can be put into by hand.
class BallTest : public ::testing::Test {
  protected:
    // The body, collider, sounds and callback are all in place before the closing frame, which is
    // the one that starts the controller.
    void SetUp() override {
        world.physics().set_settings({.gravity = {0, 0, 0}});
        controller.guardEscapeDistance = 100.0f;  // no wheel here: the guard stays out of it
        ball.set_position({0, 5, 0});
        ball.add<plat::Collider>(plat::Shape::sphere(0.01f));
        ball.add<plat::RigidBody>();
        controller.sounds = &sounds;
        controller.onWinningNumber = [this](int n) { numbers.push_back(n); };
        point.set_position({0, 5, 0});
        world.frame(plat::Time::kFixedStep);  // start
    }
    // The object's name is the number the controller reports, so "17" yields 17. The collider is a
    // trigger, which lets the ball pass through instead of bouncing; `half` gives half sizes, so
    // 0.02 makes a box 0.04 wide.
    plat::Object& Pocket(const std::string& name, glm::vec3 at, glm::vec3 half) {
        plat::Object& p = world.scene().create(name);
        p.set_tag(BallController::kPocketTag);
        p.set_position(at);
        p.add<plat::Collider>(plat::Shape::box(half), true);
        return p;
    }
    // Launched, then placed and moving as the test needs.
    void LaunchAt(glm::vec3 at, glm::vec3 velocity) {
        // The launch must come first: it moves the ball to the point and gives it a random push,
        // and the two lines after it override both.
        controller.ResetBallBody(&point);
        ball.set_position(at);
        ball.get<plat::RigidBody>()->set_velocity(velocity);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(plat::Time::kFixedStep);
    }

    // Declared first because the references below are created from its scene while the fixture is
    // being constructed.
    plat::World world;
    plat::Object& ball = world.scene().create("ball");
    BallController& controller = ball.add<BallController>();
    plat::Object& point = world.scene().create("launchPoint");
    RecordingSounds sounds;
    std::vector<int> numbers;
};

TEST_F(BallTest, Launch_ThrowsAlongThePointsRightAxisWithTenToTwentyAndStartsTheRoll) {
    // Turning the right axis (1, 0, 0) by -90 degrees about y gives (0, 0, 1), so the whole throw
    // should show up in z and none in x.
    point.set_rotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    // Leftovers of an earlier roll, set so that the checks below can see the launch clear them.
    controller.lastName = "3";
    controller.counter = 7;
    controller.ResetBallBody(&point);
    const glm::vec3 v = ball.get<plat::RigidBody>()->velocity();  // mass 1: velocity = impulse
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_GE(v.z, 10.0f);
    EXPECT_LE(v.z, 20.0f);
    EXPECT_EQ(ball.position(), point.position());
    EXPECT_TRUE(controller.isMoving);
    EXPECT_EQ(controller.lastName, "");
    EXPECT_EQ(controller.counter, 0);
    EXPECT_EQ(sounds.calls, std::vector<std::string>{"on"});
}

TEST_F(BallTest, RestingRule_PassingSlowlyThroughAPocketGivesNothing) {
    // Eight slow steps inside, then out: not the twelve it takes.
    Pocket("17", {0, 0, 0}, {0.03f, 0.02f, 0.02f});
    // The ball's edge starts 0.005 short of the pocket. From first touch to last it travels 0.06
    // plus twice its radius, 0.08 in all, which takes 0.16 s at this speed.
    LaunchAt({-0.045f, 0, 0}, {0.5f, 0, 0});
    Steps(30);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(controller.lastName, "17");
    EXPECT_LT(controller.counter, 11);
    EXPECT_TRUE(controller.isMoving);
}

// Eleven steps must report nothing and the twelfth must report 17. The later move into pocket 5
// shows that a settled ball gives no second number, even when it lies in another pocket for more
// than twelve steps.
TEST_F(BallTest, RestingRule_ABallThatStopsReportsExactlyOneNumberOnTheTwelfthSlowStep) {
    Pocket("17", {0, 0, 0}, glm::vec3(0.02f));
    Pocket("5", {1, 0, 0}, glm::vec3(0.02f));
    LaunchAt({0, 0, 0}, glm::vec3(0.0f));
    Steps(11);
    EXPECT_TRUE(numbers.empty());
    Steps(1);
    EXPECT_EQ(numbers, std::vector<int>{17});
    EXPECT_FALSE(controller.isMoving);
    Steps(20);
    ball.set_position({1, 0, 0});  // whatever it does afterwards
    Steps(20);
    EXPECT_EQ(numbers, std::vector<int>{17});
}

TEST_F(BallTest, RestingRule_EveryQualifyingStepPlaysTheFallAndFastStepsDoNot) {
    // The pocket reaches from -2 to 2, so the ball starts inside it and speed alone decides
    // whether a step counts.
    Pocket("8", {0, 0, 0}, {2.0f, 0.02f, 0.02f});
    LaunchAt({-1.5f, 0, 0}, {2.0f, 0, 0});  // fast through a long pocket
    Steps(20);
    EXPECT_EQ(sounds.count("off"), 0);
    EXPECT_EQ(controller.counter, 0);
    ball.get<plat::RigidBody>()->set_velocity({0.2f, 0, 0});
    Steps(12);
    EXPECT_EQ(numbers, std::vector<int>{8});
    // "off" is the rolling sound being stopped, recorded once for each of the twelve counted
    // steps.
    EXPECT_EQ(sounds.count("off"), 12);
    Steps(10);
    EXPECT_EQ(sounds.count("off"), 12) << "a settled ball is no longer counted";
}

TEST_F(BallTest, RestingRule_ABallInTwoPocketsAtOnceNeverCounts) {
    // The boxes span -0.035 to 0.005 and -0.005 to 0.035, so a ball at 0 lies in both. A hundred
    // steps is far beyond the twelve that would settle it in one pocket.
    Pocket("1", {-0.015f, 0, 0}, glm::vec3(0.02f));
    Pocket("2", {0.015f, 0, 0}, glm::vec3(0.02f));
    LaunchAt({0, 0, 0}, glm::vec3(0.0f));
    Steps(100);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(controller.counter, 0);
}

TEST_F(BallTest, RestingRule_APocketWithoutANumberForNameGivesNoResult) {
    Pocket("double zero", {0, 0, 0}, glm::vec3(0.02f));
    LaunchAt({0, 0, 0}, glm::vec3(0.0f));
    Steps(20);
    EXPECT_TRUE(numbers.empty());
    // The ball still settles; only the report of a number is left out.
    EXPECT_FALSE(controller.isMoving);
}

TEST_F(BallTest, RollingPitch_StaysWithinThreeQuartersAndOne) {
    struct Case {
        float speed, pitch;
    };
    // The expected pitch rises in a straight line from 0.75 at rest to 1 at speed 6: speed 3 gives
    // 0.75 + 0.25 * 3/6 = 0.875. Speed 40 checks the cap.
    for (const Case c :
         {Case{0.0f, 0.75f}, Case{3.0f, 0.875f}, Case{6.0f, 1.0f}, Case{40.0f, 1.0f}}) {
        LaunchAt({0, 5, 0}, {c.speed, 0, 0});
        Steps(1);
        EXPECT_NEAR(sounds.pitch, c.pitch, 1e-4f) << "speed " << c.speed;
    }
}

TEST_F(BallTest, ContactSound_PlaysTheFallAtTheStartOfEveryTouch) {
    // A solid box without the pocket tag. The ball has 0.1 - 0.01 - 0.01 = 0.08 to cover before it
    // touches, and that one touch must give one sound however many steps follow.
    world.scene().create("fret").add<plat::Collider>(plat::Shape::box({0.01f, 0.1f, 0.1f}));
    LaunchAt({-0.1f, 0, 0}, {1, 0, 0});
    Steps(20);
    EXPECT_EQ(sounds.count("fall"), 1);
}

}  // namespace
