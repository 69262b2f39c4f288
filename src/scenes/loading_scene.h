#pragma once
// The "loading" scene, in which the game starts: the game's name on a dark canvas while the
// "game" scene loads, and its LoadingScript, which hands over as soon as the load is done.

namespace plat {
class World;
}

namespace scenes {

inline constexpr const char* kLoadingSceneName = "loading";

// Builds the scene into the world's (empty) scene. Call before the world wakes.
void BuildLoadingScene(plat::World& world);

}  // namespace scenes
