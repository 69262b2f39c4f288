#pragma once
// Process-unique ids for meshes and textures, so caches of uploaded copies never mistake a
// new resource for a freed one at the same address.

#include <cstdint>

namespace plat {

uint64_t next_render_resource_id();

}  // namespace plat
