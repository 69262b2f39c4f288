#pragma once
// Behaviour: a component with lifecycle hooks, called by the world's loop.
//
// Order: awake (once, when the object is first shown in a woken scene), on_enable; start
// (once, at the next frame, after every behaviour of the scene woke); then per fixed step
// fixed_update and the physics events, per frame update. Hiding the object runs on_disable
// and stops the behaviour's routines.

#include "platform/routines/routine.h"
#include "platform/scene/component.h"

namespace plat {

class Collider;
struct Contact;

class Behaviour : public Component {
  public:
    virtual void awake() {}
    virtual void start() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void update() {}
    virtual void fixed_update() {}
    // Every fixed step while `other` overlaps a trigger of this object (or this object is
    // inside the trigger `other`).
    virtual void on_trigger_stay(Collider& other) { (void)other; }
    // The first fixed step in which a collider of this object touches another.
    virtual void on_contact_start(const Contact& contact) { (void)contact; }
    virtual void on_focus(bool focused) { (void)focused; }
    virtual void on_quit() {}

    // Starts a routine owned by this behaviour; its first step runs inside this call.
    RoutineHandle start_routine(Routine routine);
    // Stops the routine and clears the handle; a none or ended handle is ignored.
    void stop_routine(RoutineHandle& handle);
    bool routine_running(RoutineHandle handle) const;
    void stop_all_routines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

  protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}  // a copy starts unwoken

  private:
    friend class Scene;
    friend class World;
    friend class Object;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_called_ = false;
};

}  // namespace plat
