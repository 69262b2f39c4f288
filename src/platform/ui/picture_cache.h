#pragma once
// The pictures the game paints in code, made once per process and shared by every world (the
// simulator's worlds on their threads, the loading scene and the game after it), behind one
// lock. A picture is known by its name and its size in pixels. A deferred texture made without
// a key of its own in the on-disk picture cache (use_picture_cache()) gets its name there, so
// the cache on disk fronts this one.
//
// make() runs without the lock held, so it may ask for other pictures; when two threads ask for
// the same new picture at once, the one made first is kept and both get it.

#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace plat {

class Texture;
struct Sprite;

// The texture called `name` of `size` pixels: made by make() at the first ask, the same one at
// every later ask, for the rest of the process.
std::shared_ptr<Texture> cached_texture(const std::string& name, glm::ivec2 size,
                                        const std::function<std::shared_ptr<Texture>()>& make);
// The same for a sprite (a picture with its name and its part of the texture).
std::shared_ptr<Sprite> cached_sprite(const std::string& name, glm::ivec2 size,
                                      const std::function<std::shared_ptr<Sprite>()>& make);
// How many pictures the cache holds.
size_t cached_pictures();

}  // namespace plat
