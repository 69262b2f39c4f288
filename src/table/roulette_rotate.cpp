/*
 * Applies rotateSpeed as a fixed Y increment, unscaled by elapsed time.
 */
#include "table/roulette_rotate.h"

#include "platform/scene/object.h"

void RouletteRotate::fixed_update() {
    object().rotate({0.0f, rotateSpeed, 0.0f});
}
