#pragma once
// The European roulette wheel, made in code: bowl, ball track, sloped apron with eight
// diamonds, the turning rotor with its frets and 37 pockets, the turret on the hub, the ball and
// the launch pivot. Real size, in metres: a bowl of 0.83 m and a ball of 21 mm (1/40).
//
// The ball runs on smooth surfaces of revolution (lathe colliders), so it circles true and
// cheaply; the frets are boxes on the rotor's kinematic body, the pockets trigger boxes under it.

#include <array>
#include <memory>
#include <string>

#include "table/wheel/wheel_geometry.h"

namespace plat {
class Material;
class MeshRenderer;
class Object;
class Random;
class Scene;
class World;
}  // namespace plat

class BallController;
class RouletteRotate;

// Pocket numbers clockwise (seen from above) from zero.
inline constexpr std::array<int, 37> kWheelOrder = {
    0, 32, 15, 19, 4, 21, 2,  25, 17, 34, 6,  27, 13, 36, 11, 30, 8, 23, 10,
    5, 24, 16, 33, 1, 20, 14, 31, 9,  22, 18, 29, 7,  28, 12, 35, 3, 26};

struct WheelOptions {
    float rotateSpeed = 1.5f;  // rotor, degrees per physics step (75 degrees a second)
    // The ball. Its mass makes the launch impulse of 10 to 20 a throw of 2.9 to 5.7 m/s.
    float ballRadius = 0.0105f;  // m
    float ballMass = 3.5f;       // kg
    float ballFriction = 0.05f;
    float ballRollingFriction = 3e-4f;  // m
    float ballRestitution = 0.5f;
    float ballLinearDamping = 0.0f;
    float ballAngularDamping = 0.0f;
    // The wood and metal it meets.
    float bowlFriction = 0.5f;
    float bowlRestitution = 0.3f;
    float rotorFriction = 0.5f;
    float rotorRestitution = 0.4f;
    // Physics sub-steps per second (a world setting): near the rotor, and while the ball is
    // out on the track (WheelSubsteps switches between them).
    double substepRate = 240.0;
    double trackSubstepRate = 120.0;
    int turret = 0;       // the turret variant shown, 0 to 3
    bool visuals = true;  // meshes and materials (not needed headless)
    // The look of the bowl and the rotor (a picture laid out as wheel_atlas says); none: plain.
    std::shared_ptr<plat::Material> look;
};

// The wheel's objects, for the scene's wiring and for tests.
struct WheelObjects {
    plat::Object* root = nullptr;
    plat::Object* bowl = nullptr;
    plat::Object* rotor = nullptr;
    RouletteRotate* rotate = nullptr;
    plat::Object* turrets = nullptr;  // four children, only the selected one shown
    plat::Object* ballPositionPivot = nullptr;
    plat::Object* launchPoint = nullptr;  // the pivot's first child, on the ball track
    plat::Object* ball = nullptr;
    BallController* ballController = nullptr;
    std::array<plat::Object*, 37> pockets{};  // by number: the trigger named "n"
    // With visuals: the bowl's and the rotor's looks, which always share one material.
    plat::MeshRenderer* bowlRenderer = nullptr;
    plat::MeshRenderer* rotorRenderer = nullptr;
};

// Builds the wheel under `parent` (or at the scene root), its axis along the parent's up.
WheelObjects BuildWheel(plat::Scene& scene, plat::Object* parent, const WheelOptions& options);

// A world holding the wheel alone, for the simulator and tests.
WheelObjects BuildWheelScene(plat::World& world, WheelOptions options);

// What Spin does to the wheel: turns the pivot a further 360 u degrees about its up axis and
// launches the ball from the pivot's first child (none given: only the pivot turns). The game's
// Spin and the fairness simulator both throw through it.
void ThrowBall(plat::Object& ballPositionPivot, BallController* ball, plat::Random& random);
