/*
 * Passes a behaviour's routine calls on to its world's scheduler, with the behaviour itself as
 * owner.
 */
#include "platform/scene/behaviour.h"

#include "platform/loop/world.h"
#include "platform/scene/object.h"

namespace plat {

RoutineHandle Behaviour::start_routine(Routine routine) {
    return world().routines().start(std::move(routine), this);
}

void Behaviour::stop_routine(RoutineHandle& handle) {
    if (handle) world().routines().stop(handle);
    // Cleared even when the scheduler ignored the stop, so the caller's copy no longer names an
    // ended routine.
    handle = {};
}

bool Behaviour::routine_running(RoutineHandle handle) const {
    return handle && world().routines().running(handle);
}

void Behaviour::stop_all_routines() {
    world().routines().stop_owned_by(this);
}

}  // namespace plat
