/*
 * Runs the physics world on small scenes in fixed steps and checks ray hits, trigger and contact
 * events, the motion of bodies and the collision shapes. The fixture's helpers build boxes and
 * balls, and Recorder behaviours added to objects collect the events that the steps deliver.
 * Positions set on an object are taken over by the simulation, and its results are read back from
 * the same object. Tests that count on exact distances turn gravity off, so that motion is
 * velocity times the 0.02 s step.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace plat {
namespace {

// Records the physics events its object receives.
struct Recorder : Cloneable<Recorder, Behaviour> {
    // Repeated names are kept, one for each call, so the length of the list counts the steps spent
    // overlapping.
    std::vector<std::string> stays;
    std::vector<Contact> contacts;
    void on_trigger_stay(Collider& other) override { stays.push_back(other.object().name()); }
    void on_contact_start(const Contact& c) override { contacts.push_back(c); }
};

// Turns its object through the transform and not through a body velocity. Because it does so in
// fixed_update, the angle depends on the number of steps: 1 degree per 0.02 s step is 50 degrees
// per second.
struct Spinner : Cloneable<Spinner, Behaviour> {
    float degrees_per_step = 2.0f;
    void fixed_update() override { object().rotate({0.0f, degrees_per_step, 0.0f}); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    World world;
    Scene& scene = world.scene();
    PhysicsWorld& physics = world.physics();

    // The size is given as half extents. The box gets no RigidBody, so it stands still unless a
    // test adds one or hangs it below a parent that has one.
    Object& box(const std::string& name, glm::vec3 pos, glm::vec3 half, Object* parent = nullptr) {
        Object& o = scene.create(name, parent);
        o.set_position(pos);
        o.add<Collider>(Shape::box(half));
        return o;
    }
    Object& ball(const std::string& name, glm::vec3 pos, float radius = 0.1f) {
        Object& o = scene.create(name);
        o.set_position(pos);
        o.add<Collider>(Shape::sphere(radius));
        o.add<RigidBody>();
        return o;
    }
    // Whole fixed steps, each its own frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(Time::kFixedStep);
    }
};

TEST_F(PhysicsTest, Raycast_ThroughAScreenPointHitsTheBoxUnderIt) {
    box("left", {-2, 0, 0}, glm::vec3(0.5f));
    box("middle", {0, 0, 0}, glm::vec3(0.5f));
    box("right", {2, 0, 0}, glm::vec3(0.5f));
    Object& eye = scene.create("camera");
    eye.set_position({0, 3, 8});
    Camera& camera = eye.add<Camera>();
    aim_at(eye, {0, 0, 0});
    const glm::ivec2 screen{1280, 720};
    for (const char* name : {"left", "middle", "right"}) {
        // The centre of each box is projected to the screen and a ray is cast back through that
        // point. The two camera conversions must undo each other for the ray to meet the same box.
        const glm::vec3 p = camera.world_to_screen(scene.find(name)->position(), screen);
        const Ray ray = camera.screen_point_to_ray({p.x, p.y}, screen);
        auto hit = physics.raycast(ray.origin, ray.direction);
        ASSERT_TRUE(hit) << name;
        EXPECT_EQ(hit->object->name(), name);
        EXPECT_NEAR(glm::length(hit->point - ray.origin), hit->distance, 1e-3f);
        // The normal has to face back toward the start of the ray.
        EXPECT_GT(glm::dot(hit->normal, -ray.direction), 0.0f);
    }
    EXPECT_FALSE(physics.raycast({0, 10, 0}, {0, 1, 0}));
    EXPECT_FALSE(physics.raycast({0, 3, 0}, {0, -1, 0}, 2.0f)) << "the box top is 2.5 away";
}

TEST_F(PhysicsTest, Raycast_NamesTheChildColliderOfACompoundBody) {
    // Only the rotor has a body and only its children have colliders, so the three boxes belong to
    // one compound body. A hit must still name the child that was struck.
    Object& rotor = scene.create("rotor");
    rotor.add<RigidBody>().set_kinematic(true);
    box("near", {0, 0, 0}, glm::vec3(0.5f), &rotor);
    box("far", {0, 0, -3}, glm::vec3(0.5f), &rotor);
    Object& pocket = box("pocket", {3, 0, 0}, glm::vec3(0.5f), &rotor);
    pocket.get<Collider>()->set_trigger(true);
    steps(1);
    EXPECT_EQ(physics.raycast({0, 0, 5}, {0, 0, -1})->object->name(), "near");
    // Seen along z the far box is hidden behind the near one, so this ray comes down from above at
    // z = -3.
    EXPECT_EQ(physics.raycast({0, 5, -3}, {0, -1, 0})->object->name(), "far");
    EXPECT_EQ(physics.raycast({3, 5, 0}, {0, -1, 0})->object->name(), "pocket")
        << "triggers are hit too";
    EXPECT_EQ(physics.raycast({0, 0, 5}, {0, 0, -1})->collider->attached_body(),
              rotor.get<RigidBody>());
}

TEST_F(PhysicsTest, TriggerStay_EveryStepWhileInsideAndNoneAfterLeaving) {
    // Without gravity the ball stays at the centre of the zone, so each of the ten steps must
    // report exactly one stay to both sides.
    physics.set_settings({.gravity = {0, 0, 0}});
    Object& zone = box("zone", {0, 0, 0}, glm::vec3(1.0f));
    zone.get<Collider>()->set_trigger(true);
    auto& zone_events = zone.add<Recorder>();
    Object& b = ball("ball", {0, 0, 0});
    auto& ball_events = b.add<Recorder>();
    steps(1);  // start runs in the first frame; count from here
    ball_events.stays.clear();
    zone_events.stays.clear();
    steps(10);
    EXPECT_EQ(ball_events.stays, std::vector<std::string>(10, "zone"));
    EXPECT_EQ(zone_events.stays, std::vector<std::string>(10, "ball"));
    EXPECT_TRUE(ball_events.contacts.empty()) << "a trigger never makes a contact";
    EXPECT_NEAR(b.position().y, 0.0f, 1e-6f) << "and never pushes";
    b.set_position({5, 0, 0});
    ball_events.stays.clear();
    steps(5);
    EXPECT_TRUE(ball_events.stays.empty());
}

TEST_F(PhysicsTest, TriggerStay_EndsTheStepABallCrossingATriggerLeavesIt) {
    physics.set_settings({.gravity = {0, 0, 0}});
    box("zone", {0, 0, 0}, {0.03f, 0.02f, 0.02f}).get<Collider>()->set_trigger(true);
    Object& b = ball("ball", {-0.045f, 0, 0}, 0.01f);
    auto& events = b.add<Recorder>();
    // Each step moves the ball 0.5 * 0.02 = 0.01. From -0.045 it is at -0.035 after step 1, at
    // 0.035 after step 8 and at 0.045, outside, after step 9.
    b.get<RigidBody>()->set_velocity({0.5f, 0, 0});
    // Overlapping from x = -0.04 to 0.04: the centre passes there in steps 1 to 8.
    steps(15);
    EXPECT_EQ(events.stays.size(), 8u);
}

TEST_F(PhysicsTest, ContactStart_OncePerTouchWithTheNormalTowardTheBody) {
    // Half a unit high and centred at -0.5, the floor has its top at y = 0. A ball of radius 0.1
    // therefore comes to rest at 0.1.
    box("floor", {0, -0.5f, 0}, {5, 0.5f, 5});
    Object& b = ball("ball", {0, 0.5f, 0});
    auto& events = b.add<Recorder>();
    steps(60);  // falls, lands, rests
    // The ball lies on the floor for many steps, yet only the first touch may be reported. The
    // normal points up, from the floor to the ball that receives the event.
    ASSERT_EQ(events.contacts.size(), 1u);
    EXPECT_EQ(events.contacts[0].other->object().name(), "floor");
    EXPECT_NEAR(events.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_GT(events.contacts[0].impulse, 0.0f);
    EXPECT_NEAR(b.position().y, 0.1f, 0.01f);
    b.set_position({0, 0.5f, 0});  // lift it by hand: the next landing is a new touch
    steps(60);
    EXPECT_EQ(events.contacts.size(), 2u);
}

TEST_F(PhysicsTest, KinematicRotor_CarriesARestingBoxAround) {
    Object& rotor = scene.create("rotor");
    rotor.add<RigidBody>().set_kinematic(true);
    // The second number is the whole height, so the top is at 0.1 and a crate of half size 0.1
    // rests with its centre at 0.2.
    rotor.add<Collider>(Shape::cylinder(2.0f, 0.2f));
    // The rotor is moved by its transform, so the physics has to derive a surface speed from the
    // change of pose. Without that, friction would hold the crate in place while the rotor turned
    // beneath it.
    rotor.add<Spinner>().degrees_per_step = 1.0f;
    Object& crate = box("crate", {1.5f, 0.2f, 0}, glm::vec3(0.1f));
    crate.add<RigidBody>().set_friction(1.0f);
    steps(180);  // half a turn
    // It slips a little while friction brings it up to speed, then turns with the rotor.
    const glm::vec3 p = crate.position();
    // A positive turn about y carries +x toward -z, hence the minus sign. A crate that lags behind
    // stays just below 180, clear of the jump to -180.
    EXPECT_NEAR(glm::degrees(std::atan2(-p.z, p.x)), 180.0f, 15.0f);
    EXPECT_LT(p.x, -1.4f);
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 1.5f, 0.05f);
    EXPECT_NEAR(p.y, 0.2f, 0.02f);
    // At 50 degrees per second and 1.5 from the axis the speed is about 0.873 * 1.5 = 1.31. The
    // crate must move at that speed itself and not just be put in the right place.
    const float rim_speed = glm::radians(50.0f) * 1.5f;
    EXPECT_NEAR(glm::length(crate.get<RigidBody>()->velocity()), rim_speed, 0.05f * rim_speed);
}

TEST_F(PhysicsTest, HiddenObject_LeavesTheWorldAndComesBackWhenShown) {
    box("floor", {0, -0.5f, 0}, {5, 0.5f, 5});
    Object& b = ball("ball", {0, 2, 0});
    steps(1);
    const int all = physics.collision_object_count();
    // Hiding takes effect at once: the count and the ray are checked before another step, and the
    // ray now passes through to the floor.
    b.set_active(false);
    EXPECT_EQ(physics.collision_object_count(), all - 1);
    EXPECT_EQ(physics.raycast({0, 5, 0}, {0, -1, 0})->object->name(), "floor");
    const float y = b.position().y;
    steps(10);
    EXPECT_EQ(b.position().y, y) << "a hidden body does not move";
    // Showing the ball puts it back at the height where it was hidden, again without waiting for a
    // step.
    b.set_active(true);
    EXPECT_EQ(physics.raycast({0, 5, 0}, {0, -1, 0})->object->name(), "ball");
    steps(10);
    EXPECT_LT(b.position().y, y);
}

TEST_F(PhysicsTest, Launch_VelocityConstraintsAndKinematicBehaveAsTheBallNeeds) {
    physics.set_settings({.gravity = {0, 0, 0}});
    Object& b = ball("ball", {0, 0, 0});
    auto& body = *b.get<RigidBody>();
    body.set_mass(4.0f);
    // An impulse of 20 on a mass of 4 gives a speed of 5, which must be readable at once and kept
    // until the body is built. The step then moves the ball 5 * 0.02 = 0.1.
    body.add_impulse({20, 0, 0});  // before the body is built
    EXPECT_FLOAT_EQ(body.velocity().x, 5.0f);
    steps(1);
    EXPECT_NEAR(b.position().x, 0.1f, 1e-4f);
    // Freezing clears the speed as well as blocking later impulses, so nothing is left over when
    // the constraints are lifted.
    body.set_constraints(Constraints::FreezeAll);
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
    body.add_impulse({1, 0, 0});
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f)) << "a frozen body takes no impulse";
    body.set_constraints(Constraints::None);
    body.set_angular_velocity({0, 3, 0});
    // Going kinematic drops the spin set just before, so it cannot come back when the body is made
    // dynamic again.
    body.set_kinematic(true);
    EXPECT_EQ(body.angular_velocity(), glm::vec3(0.0f));
    body.set_kinematic(false);
    b.set_position({1, 1, 1});
    body.add_impulse({0, 0, -8});
    steps(1);
    // The impulse gives -8 / 4 = -2, so one step moves z from 1 to 0.96. An unchanged x shows that
    // none of the earlier speed of 5 has survived.
    EXPECT_NEAR(b.position().z, 1.0f - 2.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(b.position().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, TriangleMesh_EdgeCorrectionKeepsAFastBallFromHopping) {
    // A flat floor of many small triangles: without the edge correction this ball catches on
    // the inner edges and hops twice its own radius (to 0.04); with it, a few millimetres.
    auto mesh = std::make_shared<MeshData>();
    // The grid has 41 by 41 vertices, 0.1 apart, and spans -2 to 2 on both axes.
    const int n = 40;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) mesh->vertices.push_back({x * 0.1f - 2, 0, z * 0.1f - 2});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The index i is one corner of a cell, i + 1 its neighbour in x and i + n + 1 its
            // neighbour in z. Both triangles are wound so that their normals point up.
            const uint32_t i = z * (n + 1) + x;
            mesh->indices.insert(mesh->indices.end(),
                                 {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
        }
    scene.create("floor").add<Collider>(Shape::triangle_mesh(mesh));
    // The centre starts one radius above the floor, so the ball is already touching and any rise
    // comes from the edges it crosses.
    Object& b = ball("ball", {-1.5f, 0.02f, 0.03f}, 0.02f);
    b.get<RigidBody>()->set_velocity({3, 0, 0.4f});
    float top = 0;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        // The highest point over all steps is kept, since a hop could be over again by the last
        // one.
        top = std::max(top, b.position().y);
    }
    EXPECT_GT(b.position().x, 0.0f);
    // With a radius of 0.02 this allows a rise of 0.011, while the check on x makes sure the ball
    // was not simply stopped.
    EXPECT_LT(top, 0.031f);
}

TEST_F(PhysicsTest, Lathe_KeepsABallRunningRoundTheInsideOfABowl) {
    // A wall and a floor sloping to the axis: above the critical speed the ball rides the wall.
    scene.create("bowl").add<Collider>(
        Shape::lathe({{0.42f, 0.2f}, {0.4f, 0.1f}, {0.38f, 0.1f}, {0.1f, 0.0f}}));
    Object& b = ball("ball", {0.39f, 0.11f, 0}, 0.01f);
    // On the x axis a velocity along z is tangent to the wall. Fifty steps at this speed are up to
    // 3 units of path, more than the 2.45 of one round.
    b.get<RigidBody>()->set_velocity({0, 0, 3});
    // The starting values lie outside what can be measured here, so the first step replaces them.
    float rmin = 1, rmax = 0, ymax = 0;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        const float r = glm::length(glm::vec2(b.position().x, b.position().z));
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
        ymax = std::max(ymax, b.position().y);
    }
    EXPECT_GT(rmin, 0.37f);
    EXPECT_LT(rmax, 0.395f);
    EXPECT_LT(ymax, 0.2f);
}

TEST_F(PhysicsTest, SameInputs_GiveTheSameMotion) {
    // Each run builds a World of its own, so the second one cannot inherit anything from the
    // first.
    auto run = [] {
        World w;
        w.scene().create("floor").add<Collider>(Shape::box({5, 0.5f, 5}));
        w.scene().find("floor")->set_position({0, -0.5f, 0});
        Object& b = w.scene().create("ball");
        b.set_position({0, 1, 0});
        b.add<Collider>(Shape::sphere(0.1f));
        auto& body = b.add<RigidBody>();
        body.set_restitution(0.5f);
        body.set_velocity({1, 0, 0.3f});
        w.scene().find("floor")->get<Collider>()->set_restitution(0.8f);
        for (int i = 0; i < 100; ++i) w.frame(Time::kFixedStep);
        return b.position();
    };
    // The comparison is exact, without a tolerance: even a difference in the last bit after 100
    // steps of bouncing counts as different motion.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace plat
