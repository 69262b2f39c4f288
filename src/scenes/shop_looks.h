#pragma once
// The shop's items as the scene shows them: ten wheel looks, seven table looks (felt and rim)
// and the three wheel effects. Every look is a prepared material from the start and a change
// of look only swaps materials. Its picture is painted once per program when first needed: the
// stored selection's with the rest of the scene's pictures before the first frame, the others
// in the background in the window, a few ahead of the player's browsing in the shop.

#include <memory>

namespace plat {
class Texture;
}
struct WheelObjects;

namespace scenes {

struct SceneContext;

inline constexpr int kWheelLooks = 10;
inline constexpr int kTableLooks = 7;

// The wheel picture of look i (0..9), laid out as wheel_atlas says. Pockets stay red, black and
// green and every number readable on each. One texture per look for the program's life,
// painted when first needed (Texture::ensure_pixels).
std::shared_ptr<plat::Texture> WheelLookTexture(int i);
// The felt with the printed layout of table look i (0..6); the same.
std::shared_ptr<plat::Texture> TableLookTexture(int i);

// Builds the looks' materials, the effects and the painter that prepares the pictures, and
// wires the shop's scene references (CasinoShop) (materials, renderers, turrets, effects).
void BuildShopLooks(SceneContext& ctx, WheelObjects& wheel);

}  // namespace scenes
