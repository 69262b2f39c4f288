#pragma once
// Material: how a mesh's surface looks, shared between renderers (std::shared_ptr<Material>).
// The game swaps whole materials on MeshRenderers (wheel, table and chip looks); edits of a
// shared material show on every mesh that uses it.

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace plat {

class Texture;

class Material {
  public:
    std::string name;  // for logs, dumps and tests
    // sRGB colour 0..1; multiplied with the texture and the vertex colours. Alpha is used only
    // by transparent materials.
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> texture;  // none: plain colour
    // Many looks in one mesh: with `atlas_rows` > 0, `texture` holds that many pictures of one
    // size, top to bottom, and each unit of the mesh's v is a slot that shows one of them whole
    // (v = 7.25 is a quarter down slot 7's picture). Texel k of `atlas_slots` (row by row, its
    // red channel) names the picture of slot k; slots past its end show picture 0.
    int atlas_rows = 0;
    std::shared_ptr<Texture> atlas_slots;
    // Highlight strength 0..1 and its tightness (Blinn-Phong exponent, 1..512).
    float specular = 0.2f;
    float shininess = 32.0f;
    // Light the surface gives by itself (sRGB 0..1, added after lighting), for lamps and glows.
    glm::vec3 emissive{0.0f};
    // Alpha-blended, drawn after every opaque mesh, back to front, without writing depth.
    bool transparent = false;
    // Both sides drawn and lit (thin things: leaves, cards, flags).
    bool double_sided = false;
    // Ignores the lights: colour * texture as is (signs, skies, screens).
    bool unlit = false;

    // A plain material of a colour, for quick setups.
    static std::shared_ptr<Material> make(std::string name, glm::vec4 color,
                                          std::shared_ptr<Texture> texture = nullptr);
};

}  // namespace plat
