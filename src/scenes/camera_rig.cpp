// The game camera on its rig, the views its animator moves between, and the lights.

#include <cmath>
#include <string>

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/scene/scene.h"
#include "scenes/camera_views.h"
#include "scenes/felt_geometry.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_fit.h"
#include "table/game_controller.h"

namespace scenes {
namespace {

// Seconds of one camera move.
constexpr float kMoveSeconds = 1.0f;
// Vertical field of view of the game camera, degrees.
constexpr float kFovDegrees = 36.0f;
// How steeply the table view looks down at the felt, degrees below the horizon.
constexpr float kTablePitchDegrees = 56.0f;

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

Pose Looking(plat::Object& probe, glm::vec3 from, glm::vec3 at) {
    probe.set_position(from);
    plat::aim_at(probe, at);
    return {probe.local_position(), probe.local_rotation()};
}

// The table view: the printed layout as large as it can be inside the part of the screen
// that the table view's interface leaves free, so every area can be touched.
Pose FitTableView(plat::World& world, plat::Object& cameraObject, const plat::Camera& camera) {
    const glm::ivec2 screen = world.screen_size();
    const glm::vec4 free = TableViewFreePixels(screen);  // x0, y0, x1, y1 (top-left origin)
    const glm::vec2 freeCentre{0.5f * (free.x + free.z), 0.5f * (free.y + free.w)};
    const glm::vec2 freeSize{free.z - free.x, free.w - free.y};

    FeltRect bounds = LayoutBounds();
    bounds.min -= glm::vec2(kLayoutViewMargin);
    bounds.max += glm::vec2(kLayoutViewMargin);
    const glm::vec3 corners[4] = {{bounds.min.x, kFeltHeight, bounds.min.y},
                                  {bounds.max.x, kFeltHeight, bounds.min.y},
                                  {bounds.max.x, kFeltHeight, bounds.max.y},
                                  {bounds.min.x, kFeltHeight, bounds.max.y}};
    const float pitch = glm::radians(kTablePitchDegrees);
    const glm::vec3 dir{0.0f, -std::sin(pitch), -std::cos(pitch)};

    glm::vec3 target{bounds.centre().x, kFeltHeight, bounds.centre().y};
    auto place = [&](float dist) {
        cameraObject.set_position(target - dir * dist);
        plat::aim_at(cameraObject, target);
    };
    // Projected box of the layout: min x, min y, max x, max y in pixels.
    auto box = [&]() {
        glm::vec4 b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& c : corners) {
            const glm::vec3 p = camera.world_to_screen(c, screen);
            b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
        }
        return b;
    };
    // For a distance, slide the target until the layout's box is centred in the free part.
    auto centre = [&](float dist) {
        for (int i = 0; i < 30; ++i) {
            place(dist);
            const glm::vec4 b = box();
            const glm::vec2 err = freeCentre - glm::vec2(0.5f * (b.x + b.z), 0.5f * (b.y + b.w));
            const float metresPerPixel = 2.0f * dist * std::tan(glm::radians(kFovDegrees) * 0.5f) /
                                         static_cast<float>(screen.y);
            target.x -= err.x * metresPerPixel;
            target.z -= err.y * metresPerPixel / std::sin(pitch);
        }
        place(dist);
        return box();
    };
    float lo = 0.5f, hi = 8.0f;
    for (int i = 0; i < 40; ++i) {
        const float mid = 0.5f * (lo + hi);
        const glm::vec4 b = centre(mid);
        const bool fits = b.z - b.x <= freeSize.x && b.w - b.y <= freeSize.y;
        (fits ? hi : lo) = mid;
    }
    centre(hi);
    return {cameraObject.local_position(), cameraObject.local_rotation()};
}

plat::AnimClip MoveTo(plat::Object& camera, const Pose& pose) {
    plat::AnimClip clip;
    plat::AnimTrack position;
    position.target = &camera;
    position.property = plat::AnimProperty::LocalPosition;
    position.ease = plat::Ease::Smooth;
    position.from_current = true;
    position.keys = {{0.0f, glm::vec4(pose.position, 0.0f)},
                     {kMoveSeconds, glm::vec4(pose.position, 0.0f)}};
    plat::AnimTrack rotation = position;
    rotation.property = plat::AnimProperty::LocalRotation;
    const glm::vec4 q{pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w};
    rotation.keys = {{0.0f, q}, {kMoveSeconds, q}};
    clip.tracks = {position, rotation};
    return clip;
}

}  // namespace

void BuildCameraRig(SceneContext& ctx) {
    plat::Scene& scene = ctx.scene;
    plat::Object& rig = scene.create("cameraAnimator");
    auto& animator = rig.add<plat::Animator>();
    plat::Object& cameraObject = scene.create("gameCamera", &rig);
    auto& camera = cameraObject.add<plat::Camera>();
    camera.fov_degrees = kFovDegrees;
    camera.near_plane = 0.05f;
    camera.far_plane = 60.0f;
    camera.clear_color = {0.06f, 0.015f, 0.02f, 1.0f};  // the carpet's colour in the dark
    camera.ambient_sky = {0.30f, 0.28f, 0.25f};
    camera.ambient_ground = {0.10f, 0.08f, 0.07f};
    ctx.game.gameCamera = &camera;
    ctx.game.cameraAnimator = &animator;

    const Pose table = FitTableView(ctx.world, cameraObject, camera);
    // The wheel's views look at the middle of its bowl, a little above its base.
    const glm::vec3 c = ctx.wheelCentre + glm::vec3(0.0f, 0.06f, 0.0f);
    const float r = ctx.wheelRadius;
    const glm::vec3 felt{LayoutBounds().centre().x, kFeltHeight, LayoutBounds().centre().y};

    struct View {
        const char* state;
        const char* trigger;
        Pose pose;
    };
    const View views[] = {
        // The first state is where the camera starts: the table view.
        {"Game", GameController::kToGame, table},
        // While the ball runs: four views of the wheel, from the player's side, low across the
        // bowl, from above, and from the croupier's side.
        {"Roulette", kCameraToRoulette[0],
         Looking(cameraObject, c + glm::vec3(0.35f * r, 2.4f * r, 2.7f * r), c)},
        {"Roulette1", kCameraToRoulette[1],
         Looking(cameraObject, c + glm::vec3(-1.3f * r, 1.0f * r, 2.0f * r),
                 c + glm::vec3(0, 0.15f * r, 0))},
        {"Roulette2", kCameraToRoulette[2],
         Looking(cameraObject, c + glm::vec3(0.05f * r, 3.9f * r, 0.4f * r), c)},
        {"Roulette3", kCameraToRoulette[3],
         Looking(cameraObject, c + glm::vec3(-1.9f * r, 1.8f * r, -2.0f * r), c)},
        // The shop's previews: the wheel, its turret, the whole table, the ball track.
        // Each aims below the middle of its subject, which so stands above the shop's bottom row.
        {"Wheel", kCameraToWheel,
         Looking(cameraObject, c + glm::vec3(0.3f * r, 2.2f * r, 2.7f * r),
                 c + glm::vec3(0, -0.05f * r, 0.42f * r))},
        {"Turret", kCameraToTurret,
         Looking(cameraObject, c + glm::vec3(0.1f * r, 0.9f * r, 1.0f * r),
                 c + glm::vec3(0, 0.12f * r, 0.1f * r))},
        {"TableView", kCameraToTable,
         Looking(cameraObject, felt + glm::vec3(0.9f, 1.2f, 1.8f),
                 felt + glm::vec3(0.0f, -0.05f, 0.3f))},
        {"Ball", kCameraToBall,
         Looking(cameraObject, c + glm::vec3(0.9f * r, 0.6f * r, 0.7f * r),
                 c + glm::vec3(-0.3f * r, 0.0f, -0.2f * r))},
    };
    for (const View& v : views) {
        animator.add_state(v.state, MoveTo(cameraObject, v.pose));
        animator.add_transition("", v.trigger, v.state, /*to_self=*/true);
    }
    cameraObject.set_local_position(table.position);
    cameraObject.set_local_rotation(table.rotation);

    // A new screen shape gets a table view fitted to it; a camera at the table glides there.
    if (ctx.screenFit) {
        plat::World* world = &ctx.world;
        ctx.screenFit->steps.push_back([world, &cameraObject, &camera, &animator](glm::ivec2) {
            const glm::vec3 position = cameraObject.local_position();
            const glm::quat rotation = cameraObject.local_rotation();
            const Pose fitted = FitTableView(*world, cameraObject, camera);
            cameraObject.set_local_position(position);
            cameraObject.set_local_rotation(rotation);
            animator.set_clip("Game", MoveTo(cameraObject, fitted));
            if (animator.state() == "Game") animator.play("Game");
        });
    }

    // A warm key light from above the player's left shoulder and a cool, dim fill from the
    // other side, so chips and the rail keep their shape.
    plat::Object& key = scene.create("KeyLight");
    key.set_position({-1.2f, 3.0f, 2.2f});
    plat::aim_at(key, felt);
    auto& keyLight = key.add<plat::Light>();
    keyLight.color = {1.0f, 0.9f, 0.74f};
    keyLight.intensity = 1.05f;
    plat::Object& fill = scene.create("FillLight");
    fill.set_position({2.5f, 1.6f, -1.5f});
    plat::aim_at(fill, felt);
    auto& fillLight = fill.add<plat::Light>();
    fillLight.color = {0.62f, 0.7f, 0.85f};
    fillLight.intensity = 0.35f;
}

}  // namespace scenes
