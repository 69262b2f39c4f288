/*
 * Reads a stored count from the world's preferences, where an absent key reads as 0 and a negative
 * value is logged and becomes 0.
 */
#include "table/stored_values.h"

#include <string>

#include "platform/loop/world.h"

namespace table {

void LogMalformed(plat::World& world, const char* key) {
    world.log().write(std::string("stored ") + key + " is malformed; keeping its default");
}

int32_t ReadCount(plat::World& world, const char* key) {
    const int32_t value = world.prefs().get_int(key, 0);
    if (value >= 0) return value;
    LogMalformed(world, key);
    return 0;
}

}  // namespace table
