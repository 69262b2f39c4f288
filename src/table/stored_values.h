#pragma once
// Reading the saved progress: a stored value that is malformed is said in the log, and the
// default is kept in its place.

#include <cstdint>

namespace plat {
class World;
}

namespace table {

// Logs that the stored `key` is malformed and that its default is kept.
void LogMalformed(plat::World& world, const char* key);
// A stored count (of rounds, spins, held spins): never negative, 0 in place of a malformed one.
int32_t ReadCount(plat::World& world, const char* key);

}  // namespace table
