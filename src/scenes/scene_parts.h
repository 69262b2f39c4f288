#pragma once
// The parts of the game scene and what they share while it is built. Each part creates its
// objects, wires the controllers' fields that belong to it and leaves the rest alone; the
// order is BuildGameScene's.

#include <functional>
#include <glm/glm.hpp>

namespace plat {
class World;
class Scene;
class Object;
}  // namespace plat
class GameController;
class UIController;
class AudioController;
class CasinoShop;
class SettingsScreen;
class OutsidePageButtons;
class PrizeWheels;
class RewardedAdverts;
class StoreDialog;

namespace scenes {

class ScreenFit;

struct SceneContext {
    plat::World& world;
    plat::Scene& scene;
    GameController& game;
    UIController& ui;
    AudioController& audio;
    // The rooms the navigator shows, on its object.
    PrizeWheels& prizes;  // the prize wheels and the countdowns
    StoreDialog& store;   // the store dialog and its thank-you popup
    RewardedAdverts& adverts;
    OutsidePageButtons& pages;
    CasinoShop& shop;
    SettingsScreen& settings;
    // The canvas root of the interface (1920 x 1080 reference).
    plat::Object* canvas = nullptr;
    // Where the wheel stands (world position of its base centre), for the camera views.
    glm::vec3 wheelCentre{0.0f};
    float wheelRadius = 0.4f;
    // What the are-you-sure dialog's confirming button does (save, then leave).
    std::function<void()> quitGame;
    // Fitting steps to run again when the screen changes size.
    ScreenFit* screenFit = nullptr;
};

// World position of the felt's centre; the layout lies in the plane y = kFeltHeight.
inline constexpr float kFeltHeight = 0.0f;
// Height of the floor the table and the wheel's cabinet stand on, metres.
inline constexpr float kFloorY = -0.78f;

// The table: felt, rail, body and legs, the 157 bet areas with their colliders and markers.
// Wires GameController::layoutNumbers and highLights.
void BuildTable(SceneContext& ctx);
// The wheel and the ball beside the table. Sets ctx.wheelCentre; wires ballPositionPivot and
// ballController.
void BuildWheelSide(SceneContext& ctx);
// The chip template and its 17 faces; chipValues, chipValuesMaterial and the stacking steps.
void BuildChips(SceneContext& ctx);
// The camera rig with its views, and the lights. Wires gameCamera and cameraAnimator.
void BuildCameraRig(SceneContext& ctx);
// The sound sources and clips of AudioController.
void BuildAudio(SceneContext& ctx);
// Gives AudioController the game's own effect clips, each one it has none of (BuildAudio does).
void UseGameClips(AudioController& audio);
// The canvas and every screen on it.
void BuildScreens(SceneContext& ctx);

}  // namespace scenes
