#pragma once
// RoutineScheduler: owns the started routines of one world and resumes them at their waits.

#include <vector>

#include "platform/routines/routine.h"

namespace plat {

class Time;
class Behaviour;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once; returns a handle, or none when the routine
    // already ended within that first step. `owner` (may be null) stops it when hidden.
    RoutineHandle start(Routine routine, const Behaviour* owner);
    // Stops the routine; a handle of an ended routine is ignored.
    void stop(RoutineHandle handle);
    void stop_owned_by(const Behaviour* owner);
    bool running(RoutineHandle handle) const;
    size_t count() const;

    // Resumes routines waiting for a fixed step.
    void resume_fixed_step();
    // Resumes routines waiting for a frame and timed waits whose moment has come.
    void resume_frame();

    double game_time() const;
    double real_time() const;
    uint64_t frame_count() const;
    uint64_t fixed_step_count() const;

  private:
    struct Entry {
        uint64_t id = 0;
        std::coroutine_handle<Routine::promise_type> handle;
        const Behaviour* owner = nullptr;
        bool running = false;  // inside resume()
        bool stopped = false;  // stop asked while running
    };
    void resume(Entry& e);
    void release(Entry& e);
    template <class Pred>
    void resume_where(Pred pred);

    const Time& time_;
    std::vector<Entry> entries_;  // slots with id 0 are free
    std::vector<size_t> free_slots_;
    std::vector<uint64_t> pass_;  // ids picked for the current resume pass
    uint64_t next_id_ = 1;
    size_t live_ = 0;
};

}  // namespace plat
