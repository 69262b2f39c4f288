/*
 * Fills a grid with copies of a template, made children of this object and spaced from the
 * template's own local position.
 */
#include "table/colliders_init.h"

#include "platform/scene/scene.h"

void CollidersInit::on_enable() {
    if (!colliderObj) return;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            plat::Object& copy = object().scene().instantiate_hidden(*colliderObj, &object());
            // The last copy, row 2 and column 12, lies 12 x xOffset right of the template and 2 x
            // yOffset below it.
            copy.set_local_position(colliderObj->local_position() +
                                    glm::vec3(c * xOffset, -r * yOffset, 0.0f));
            // A copy is as shown as its template.
            copy.set_active(colliderObj->active_self());
        }
    }
}

void CollidersInit::remap(const plat::CloneMap& map) {
    colliderObj = map.map(colliderObj);
}
