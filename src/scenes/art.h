#pragma once
// The pictures of the game scene, painted in code and kept for the whole program: the felt
// with its layout, the wood, the chip faces, the marker glow, and the interface sprites
// (panels, buttons, chips, colour circles, icons). Each is painted once, on first use, and
// shared by every world after that (textures are plain memory; the renderer uploads copies).
//
// Every function is safe to call from any thread. Returned pointers stay valid for the
// program's life.

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace plat {
class Texture;
struct Sprite;
}  // namespace plat

namespace scenes::art {

// --- the 3D table ---
// The felt with the printed single-zero layout; it covers FeltSize() metres centred on the
// layout's centre, its top row at the far side (-z).
std::shared_ptr<plat::Texture> FeltTexture();
// The mark printed on the cloth: the game's own name (the window's and the package's), in capitals.
std::string FeltWordmark();
glm::vec2 FeltSize();
// Colours of a felt (sRGB): the cloth, the chalk of its lines and captions, the gold border.
// The number tiles stay red and black on every felt.
struct FeltInk {
    glm::vec4 cloth{0.035f, 0.30f, 0.16f, 1.0f};
    glm::vec4 chalk{0.95f, 0.91f, 0.76f, 1.0f};
    glm::vec4 gold{0.86f, 0.70f, 0.36f, 1.0f};
};
// A felt of FeltTexture()'s layout in other colours: a new texture on each call, painted when
// it is first needed.
std::shared_ptr<plat::Texture> FeltTexture(const FeltInk& ink);
// Polished wood for the rail and the body; a carpet for the floor (repeats).
std::shared_ptr<plat::Texture> WoodTexture();
std::shared_ptr<plat::Texture> CarpetTexture();
// A soft glowing frame, stretched over a cell to light it.
std::shared_ptr<plat::Texture> MarkerTexture();
// The face of chip kind `kChipKinds[i]` (i clamped to 0..16): face on the left half, edge on
// the right.
std::shared_ptr<plat::Texture> ChipTexture(int i);
// The face of a chip placed with ALL IN (it carries the balance left, not a chip value).
std::shared_ptr<plat::Texture> AllInChipTexture();

// Paints the big pictures of the table view now (the felt, the wood, the carpet, the marker),
// on up to `threads` threads: they need no scene, so a window starts them before it opens.
void PaintTableArt(int threads);

// --- chip looks shared by the table and the interface ---
// Short text on the chip kind `kChipKinds[i]` (i clamped to 0..16): "10", "2.5K", "1M", "1B".
std::string ChipText(int i);

// --- interface sprites, painted at their size in canvas units ---
enum class Look {
    Panel,        // rounded dark panel, soft vertical gradient, thin gold edge
    Well,         // darker inset (rows, label wells)
    Tab,          // a chip-set tab: a well with a faint gold edge
    Row,          // an opaque dark row (the shown chip set, over its tab)
    GoldButton,   // gold pill: the confirming action
    DarkButton,   // dark pill with a gold edge: secondary actions
    RedButton,    // red pill with a gold edge: the spin
    RoundButton,  // dark disc with a gold edge: icon buttons
    Frame,        // glowing gold frame with a clear middle: the chip line selector, markers
};
std::shared_ptr<plat::Sprite> BoxSprite(Look look, glm::vec2 size);
// A chip seen from above, for the chip buttons.
std::shared_ptr<plat::Sprite> ChipSprite(int i);
// Number circles: 0 green, 1 red, 2 black (the badge and the last numbers).
std::shared_ptr<plat::Sprite> NumberCircleSprite(int colour);
// A glowing gold ring around a chip button (the selected chip).
std::shared_ptr<plat::Sprite> RingSprite();
// Plain white; the image colour tints it (shades behind dialogs, dividers).
std::shared_ptr<plat::Sprite> WhiteSprite();
// Icons, white on clear, tinted by the image colour: "stats", "undo", "clear", "repeat",
// "more", "history", "close", "coin", "star", "settings", "music", "sound", "left", "right",
// "shop".
std::shared_ptr<plat::Sprite> IconSprite(const std::string& name);

}  // namespace scenes::art
