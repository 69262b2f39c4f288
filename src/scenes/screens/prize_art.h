#pragma once
// The pictures of the prize screen, painted in code once per program and shared: the three
// wheels with their prizes, the pointer, the prize pictures, the button icons, a spark.
// Safe to call from any thread; returned pointers stay valid for the program's life.

#include <memory>
#include <string>

namespace plat {
struct Sprite;
}

namespace scenes::art {

// Wheel `wheel` (0 free, 1 silver, 2 golden): sector k spans 45k to 45(k+1) degrees clockwise
// from the top of the picture and carries that sector's prize, so the sector under a pointer
// at the top is the one the wheel's angle names.
std::shared_ptr<plat::Sprite> PrizeWheelSprite(int wheel);
// The pointer over a wheel, its tip at the bottom middle.
std::shared_ptr<plat::Sprite> WheelPointerSprite();
// The prize pictures: 0 small (a coin), 1 middle (a stack of coins), 2 top (a star).
std::shared_ptr<plat::Sprite> PrizePictureSprite(int size);
// White icons tinted by the image colour: "wheel", "gift", "play", "rays" (light rays round
// the middle), "glint" (a slanted shine).
std::shared_ptr<plat::Sprite> PrizeIconSprite(const std::string& name);
// A soft round spark for the firework.
std::shared_ptr<plat::Sprite> SparkSprite();

}  // namespace scenes::art
