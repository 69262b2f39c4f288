/*
 * Looks a picture up in one process-wide map and calls the maker only on a miss. Both public
 * getters go through find_or_make, which locks to search, unlocks to make, then locks again to
 * store. Entries are never removed, so a picture lives until the process ends.
 */
#include "platform/ui/picture_cache.h"

#include <map>
#include <mutex>
#include <tuple>
#include <type_traits>

#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

namespace plat {
namespace {

// A sprite and a texture may share a name: a sprite's picture is its own entry.
struct PictureKey {
    // The sprite flag also records which type hides behind the void pointer, so the static casts
    // in find_or_make depend on it matching T.
    std::string name;
    int width, height;
    bool sprite;
    bool operator<(const PictureKey& o) const {
        return std::tie(name, width, height, sprite) <
               std::tie(o.name, o.width, o.height, o.sprite);
    }
};

std::mutex g_pictures_mutex;
std::map<PictureKey, std::shared_ptr<void>>& pictures() {
    static std::map<PictureKey, std::shared_ptr<void>> held;
    return held;
}

// Fills in an empty key on a deferred texture only; a key set by the maker stays.
void name_on_disk(Texture* texture, const std::string& name) {
    if (texture && texture->is_deferred() && texture->cache_key.empty()) texture->cache_key = name;
}

template <class T, class Make>
std::shared_ptr<T> find_or_make(PictureKey key, const Make& make) {
    {
        std::lock_guard lock(g_pictures_mutex);
        if (auto it = pictures().find(key); it != pictures().end())
            return std::static_pointer_cast<T>(it->second);
    }
    std::shared_ptr<T> made = make();
    // A failed make is not stored, so the next ask tries again.
    if (!made) return made;
    std::lock_guard lock(g_pictures_mutex);
    // Another thread may have made it meanwhile: the first one kept is everyone's.
    auto [it, fresh] = pictures().emplace(std::move(key), made);
    if (fresh) {
        // The name is read from the stored entry because `key` has been moved from.
        if constexpr (std::is_same_v<T, Sprite>)
            name_on_disk(made->texture.get(), it->first.name);
        else
            name_on_disk(made.get(), it->first.name);
    }
    return std::static_pointer_cast<T>(it->second);
}

}  // namespace

std::shared_ptr<Texture> cached_texture(const std::string& name, glm::ivec2 size,
                                        const std::function<std::shared_ptr<Texture>()>& make) {
    return find_or_make<Texture>({name, size.x, size.y, false}, make);
}

std::shared_ptr<Sprite> cached_sprite(const std::string& name, glm::ivec2 size,
                                      const std::function<std::shared_ptr<Sprite>()>& make) {
    return find_or_make<Sprite>({name, size.x, size.y, true}, make);
}

size_t cached_pictures() {
    std::lock_guard lock(g_pictures_mutex);
    return pictures().size();
}

}  // namespace plat
