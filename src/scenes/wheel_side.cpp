// The wheel on its stand beside the head of the table, and the ball's wiring.

#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "scenes/art.h"
#include "scenes/felt_geometry.h"
#include "scenes/meshes.h"
#include "scenes/scene_parts.h"
#include "scenes/shop_looks.h"
#include "shell/audio_controller.h"
#include "table/ball_controller.h"
#include "table/ball_sounds.h"
#include "table/game_controller.h"
#include "table/wheel/spin_playback.h"
#include "table/wheel/wheel_builder.h"

namespace scenes {
namespace {

// The wheel's bowl (radius 0.415 m) sits in a round wooden stand at the zero's end of the
// table, its rim a little above the felt.
constexpr float kStandRadius = 0.47f;
constexpr float kStandGap = 0.08f;         // between the stand and the table's body
constexpr float kTableHalfLength = 0.98f;  // the body, from the layout's centre, metres
constexpr float kWheelBaseY = -0.07f;      // the wheel's base below the felt

// Lets the ball reach the audio controller that the scene holds.
class BallSoundsBridge : public plat::Cloneable<BallSoundsBridge>, public BallSounds {
  public:
    AudioController* audio = nullptr;
    void BallSound(bool on) override {
        if (audio) audio->BallSound(on);
    }
    void SetPitchOfBallSource(float pitch) override {
        if (audio) audio->SetPitchOfBallSource(pitch);
    }
    void PlayBallFall() override {
        if (audio) audio->PlayBallFall();
    }
};

}  // namespace

void BuildWheelSide(SceneContext& ctx) {
    plat::Scene& scene = ctx.scene;
    const glm::vec2 layoutCentre = LayoutBounds().centre();
    const glm::vec3 base{layoutCentre.x - kTableHalfLength - kStandGap - kStandRadius,
                         kFeltHeight + kWheelBaseY, layoutCentre.y};
    plat::Object& stand = scene.create("WheelStand");
    stand.set_position(base);

    auto wood = plat::Material::make("stand wood", {1, 1, 1, 1}, art::WoodTexture());
    wood->specular = 0.45f;
    wood->shininess = 48.0f;
    plat::Object& cabinet = scene.create("Cabinet", &stand);
    const float cabinetHeight = base.y - kFloorY - 0.002f;
    cabinet.set_local_position({0.0f, kFloorY - base.y + 0.5f * cabinetHeight, 0.0f});
    cabinet.add<plat::MeshRenderer>(
        plat::make_cylinder(kStandRadius, cabinetHeight, {.segments = 48}), wood);
    plat::Object& rim = scene.create("CabinetRim", &stand);
    rim.set_local_position({0.0f, -0.004f, 0.0f});
    rim.add<plat::MeshRenderer>(
        RailMesh(glm::vec2(2.0f * (kStandRadius - 0.02f)), kStandRadius - 0.02f, 0.03f), wood);

    WheelOptions options;
    WheelObjects wheel = BuildWheel(scene, &stand, options);
    ctx.wheelCentre = base;
    ctx.wheelRadius = 0.415f;

    // The ball on the screen plays back each spin the round controller computes at the throw;
    // its own controller, which decides the number in those computations, stays idle here.
    GameController* game = &ctx.game;
    game->ballPositionPivot = wheel.ballPositionPivot;
    game->ballController = wheel.ballController;
    wheel.ballController->set_enabled(false);
    auto& playback = wheel.ball->add<SpinPlayback>();
    playback.rotor = wheel.rotor;
    playback.rotate = wheel.rotate;
    playback.onWinningNumber = [game](int number) { game->BallSettled(number); };
    game->ballPlayback = &playback;
    auto& bridge = ctx.audio.object().add<BallSoundsBridge>();
    bridge.audio = &ctx.audio;
    playback.sounds = &bridge;

    // The shop dresses the wheel, its turret and the table.
    BuildShopLooks(ctx, wheel);
}

}  // namespace scenes
