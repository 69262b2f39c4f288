#include "table/wheel/wheel_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "platform/device/random.h"
#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene.h"
#include "table/ball_controller.h"
#include "table/layout.h"
#include "table/roulette_rotate.h"
#include "table/wheel/wheel_geometry.h"
#include "table/wheel/wheel_substeps.h"
#include "table/wheel/wheel_visuals.h"

using namespace wheel_geometry;

namespace {

constexpr float kPocketTriggerHalfWidth = 0.010f;   // across the pocket: clear of the frets
constexpr float kPocketTriggerHalfHeight = 0.004f;  // from the floor: a ball on a fret is out
constexpr int kDiamonds = 8;
constexpr float kDiamondRadius = 0.33f;

glm::quat YawDegrees(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Apron height at a radius (linear between its ends).
float ApronY(float r) {
    const glm::vec2 a = ApronStart(), b = ApronEnd();
    return a.y + (b.y - a.y) * (r - a.x) / (b.x - a.x);
}

}  // namespace

WheelObjects BuildWheel(plat::Scene& scene, plat::Object* parent, const WheelOptions& o) {
    WheelObjects w;
    scene.world().physics().set_substep_rate(o.substepRate);
    w.root = &scene.create("wheel", parent);

    // Bowl: static.
    w.bowl = &scene.create("bowl", w.root);
    {
        auto& wall = scene.create("ballTrackWall", w.bowl)
                         .add<plat::Collider>(plat::Shape::lathe(TrackLip()));
        auto& track = scene.create("ballTrack", w.bowl)
                          .add<plat::Collider>(plat::Shape::lathe(TrackAndApron()));
        for (plat::Collider* c : {&wall, &track}) {
            c->set_friction(o.bowlFriction);
            c->set_restitution(o.bowlRestitution);
        }
    }
    plat::Object& diamonds = scene.create("diamonds", w.bowl);
    const float slope = std::atan2(ApronStart().y - ApronEnd().y, ApronStart().x - ApronEnd().x);
    for (int i = 0; i < kDiamonds; ++i) {
        plat::Object& d = scene.create("diamond" + std::to_string(i), &diamonds);
        const float angle = 360.0f / kDiamonds * (static_cast<float>(i) + 0.5f);
        const glm::quat yaw = YawDegrees(angle);
        d.set_local_position(yaw * glm::vec3(kDiamondRadius, ApronY(kDiamondRadius), 0.0f));
        // Lying on the apron's slope, along the ball's path, all alike: diamonds that alternate
        // (across, along) give the bowl a quarter-turn pattern, and the pocket standing in its
        // favoured quarters at the throw, which a player sees at Spin, would win 1.2% more often.
        d.set_local_rotation(yaw * glm::angleAxis(-slope, glm::vec3(0, 0, 1)));
        auto& c = d.add<plat::Collider>(plat::Shape::box({0.005f, 0.004f, 0.012f}));
        c.set_friction(o.bowlFriction);
        c.set_restitution(o.bowlRestitution);
    }

    // Rotor: a kinematic body turned by RouletteRotate; frets, pockets and turret turn with it.
    w.rotor = &scene.create("rotor", w.root);
    auto& rotorBody = w.rotor->add<plat::RigidBody>();
    rotorBody.set_kinematic(true);
    rotorBody.set_friction(o.rotorFriction);
    rotorBody.set_restitution(o.rotorRestitution);
    w.rotate = &w.rotor->add<RouletteRotate>();
    w.rotate->rotateSpeed = o.rotateSpeed;
    scene.create("rotorSurface", w.rotor).add<plat::Collider>(plat::Shape::lathe(RotorSurface()));
    plat::Object& frets = scene.create("frets", w.rotor);
    plat::Object& pockets = scene.create("pockets", w.rotor);
    const float fretHalfLength = (kPocketOuterR - kPocketInnerR) * 0.5f + 0.002f;
    const float fretHalfHeight = (kFretTopY - kPocketFloorY) * 0.5f;
    const float pocketMid = (kPocketOuterR + kPocketInnerR) * 0.5f;
    for (int slot = 0; slot < 37; ++slot) {
        plat::Object& f = scene.create("fret" + std::to_string(slot), &frets);
        const glm::quat fretYaw = YawDegrees(PocketAngle(slot) - 180.0f / 37.0f);
        f.set_local_rotation(fretYaw);
        f.set_local_position(fretYaw * glm::vec3(pocketMid, kPocketFloorY + fretHalfHeight, 0.0f));
        f.add<plat::Collider>(
            plat::Shape::box({fretHalfLength, fretHalfHeight, kFretHalfThickness}));

        const int number = kWheelOrder[slot];
        plat::Object& p = scene.create(std::to_string(number), &pockets);
        p.set_tag(BallController::kPocketTag);
        const glm::quat yaw = YawDegrees(PocketAngle(slot));
        p.set_local_rotation(yaw);
        p.set_local_position(yaw *
                             glm::vec3(pocketMid, kPocketFloorY + kPocketTriggerHalfHeight, 0.0f));
        p.add<plat::Collider>(plat::Shape::box({(kPocketOuterR - kPocketInnerR) * 0.5f - 0.002f,
                                                kPocketTriggerHalfHeight, kPocketTriggerHalfWidth}),
                              true);
        w.pockets[number] = &p;
    }
    w.turrets = &scene.create("turrets", w.rotor);
    w.turrets->set_local_position({0.0f, kHubTopY, 0.0f});
    for (int i = 0; i < 4; ++i) {
        plat::Object& t = scene.create("turret" + std::to_string(i), w.turrets);
        t.set_active(i == std::clamp(o.turret, 0, 3));
    }

    // The launch pivot on the wheel's axis; its first child sits on the track, its right
    // axis along the track against the rotor's turn.
    w.ballPositionPivot = &scene.create("ballPositionPivot", w.root);
    w.launchPoint = &scene.create("launchPoint", w.ballPositionPivot);
    w.launchPoint->set_local_position(LaunchPoint());
    w.launchPoint->set_local_rotation(YawDegrees(-90.0f));

    // The ball: lies in pocket zero until the first spin.
    w.ball = &scene.create("ball", w.root);
    w.ball->set_local_position(glm::vec3(pocketMid, kPocketFloorY + o.ballRadius, 0.0f));
    w.ball->add<plat::Collider>(plat::Shape::sphere(o.ballRadius));
    auto& ballBody = w.ball->add<plat::RigidBody>();
    ballBody.set_mass(o.ballMass);
    ballBody.set_friction(o.ballFriction);
    ballBody.set_rolling_friction(o.ballRollingFriction);
    ballBody.set_restitution(o.ballRestitution);
    ballBody.set_damping(o.ballLinearDamping, o.ballAngularDamping);
    // No swept collision: where the ball meets thin things (frets 3 mm, diamonds 10 mm) it
    // is slower than 2 m/s and moves under 9 mm a fine sub-step, less than it takes to cross
    // them; on the track a sweep against the lathe's stand-in triangles would only snag it.
    w.ballController = &w.ball->add<BallController>();
    w.ballController->wheelAxis = w.rotor;

    auto& substeps = w.root->add<WheelSubsteps>();
    substeps.ball = w.ballController;
    substeps.axis = w.rotor;
    substeps.trackRate = o.trackSubstepRate;
    substeps.rotorRate = o.substepRate;

    if (o.visuals) AddWheelVisuals(scene, w, o);
    return w;
}

WheelObjects BuildWheelScene(plat::World& world, WheelOptions options) {
    return BuildWheel(world.scene(), nullptr, options);
}

void ThrowBall(plat::Object& ballPositionPivot, BallController* ball, plat::Random& random) {
    ballPositionPivot.rotate_about({0.0f, 1.0f, 0.0f}, 360.0f * random.value());
    if (ball && ballPositionPivot.first_child())
        ball->ResetBallBody(ballPositionPivot.first_child());
}
