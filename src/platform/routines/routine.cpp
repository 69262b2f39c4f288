/*
 * Runs coroutines from slots of a table, one Entry each. start() takes the frame over from the
 * Routine and runs it to its first wait; each co_await notes in the promise what it waits for, and
 * the two resume passes, one for frames and one for fixed steps, later continue the entries whose
 * wait is over. A routine that ends or is stopped has its frame destroyed and its slot freed for
 * reuse. Frame memory goes back to a pool of the thread that destroys it.
 */
#include "platform/routines/routine.h"

#include <cstdio>
#include <new>
#include <vector>

#include "platform/loop/time.h"
#include "platform/routines/routine_scheduler.h"

namespace plat {
namespace {

// Per-thread free lists of coroutine frames in 64-byte size classes, so that restarting a
// routine (a bet refresh on every chip) reuses memory instead of allocating.
struct FramePool {
    static constexpr std::size_t kClass = 64;
    static constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
    // List n holds idle blocks of n * 64 bytes, so whichever block is taken fits every frame of
    // that class.
    std::vector<void*> free[kClasses];
    ~FramePool() {
        for (auto& list : free)
            for (void* p : list) ::operator delete(p);
    }
};
// One pool per thread needs no lock.
thread_local FramePool frame_pool;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up: a frame of 100 bytes gives (100 + 63) / 64 = 2, a block of 128 bytes. Class 31
    // (1984 bytes) is the last one pooled.
    const std::size_t cls = (size + FramePool::kClass - 1) / FramePool::kClass;
    if (cls < FramePool::kClasses) {
        auto& list = frame_pool.free[cls];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        // Allocates the full class size, not `size`, because the block may later serve a larger
        // frame of the same class.
        return ::operator new(cls* FramePool::kClass);
    }
    return ::operator new(size);
}

// `size` is the one given to operator new, so the block returns to the list it fits.
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + FramePool::kClass - 1) / FramePool::kClass;
    if (cls < FramePool::kClasses) {
        // push_back may need memory and throw, which would end the program in a noexcept function;
        // the block is then freed for real below.
        try {
            frame_pool.free[cls].push_back(p);
            return;
        } catch (...) {
        }
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() {
    // The game never throws past a behaviour; a routine that does simply ends.
    try {
        // Called while the exception is being handled, so rethrowing it here is how its type is
        // found. Afterwards the coroutine goes to its final suspend and resume() releases it.
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "routine ended by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "routine ended by an unknown exception\n");
    }
}

// Records the wait, then control returns to resume(). The stamp comes from the counter of the pass
// that will resume it; timed waits use the frame count, so even a wait of 0 seconds lasts until a
// later frame. At game time 5.0, a wait of 0.1 sets `until` to 5.1.
void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) noexcept {
    promise.wait = kind;
    promise.stamp = kind == WaitKind::FixedStep ? promise.scheduler->fixed_step_count()
                                                : promise.scheduler->frame_count();
    if (kind == WaitKind::GameTime) promise.until = promise.scheduler->game_time() + seconds;
    if (kind == WaitKind::RealTime) promise.until = promise.scheduler->real_time() + seconds;
}

// Ids carry their slot in the low 24 bits and a serial above, so a stale handle never
// names a newer routine in the same slot.
namespace {
constexpr uint64_t kSlotBits = 24;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
}  // namespace

RoutineScheduler::RoutineScheduler(const Time& time) : time_(time) {}

// Destroys the frames still suspended; those that ended were released before.
RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.id && e.handle) e.handle.destroy();
}

double RoutineScheduler::game_time() const {
    return time_.time();
}
double RoutineScheduler::real_time() const {
    return time_.real_time();
}
uint64_t RoutineScheduler::frame_count() const {
    return time_.frame_count();
}
uint64_t RoutineScheduler::fixed_step_count() const {
    return time_.fixed_step_count();
}
size_t RoutineScheduler::count() const {
    return live_;
}

RoutineHandle RoutineScheduler::start(Routine routine, const Behaviour* owner) {
    auto h = routine.release();
    if (!h) return {};
    // Must be set before the first resume, as await_suspend() reads the clocks through it. Nothing
    // of the body has run yet, because the coroutine starts suspended.
    h.promise().scheduler = this;
    size_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = entries_.size();
        entries_.emplace_back();
    }
    // Serial 5 in slot 3 gives 5 * 16777216 + 3 = 83886083, and the mask gets 3 back.
    const uint64_t id = (next_id_++ << kSlotBits) | slot;
    entries_[slot] = Entry{id, h, owner, false, false};
    ++live_;
    resume(entries_[slot]);
    // The routine may have ended within its first step; the caller then gets an empty handle.
    return running(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

// The slot finds the entry, and the whole id must match, since the slot may have been reused. A
// stopped routine counts as not running even while its frame still exists.
bool RoutineScheduler::running(RoutineHandle handle) const {
    const size_t slot = handle.id & kSlotMask;
    return handle.id && slot < entries_.size() && entries_[slot].id == handle.id &&
           !entries_[slot].stopped;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!running(handle)) return;
    Entry& e = entries_[handle.id & kSlotMask];
    // A routine may stop itself, and a coroutine must not be destroyed while it executes, so it is
    // just marked and resume() releases it.
    if (e.running)
        e.stopped = true;  // released once it suspends
    else
        release(e);
}

void RoutineScheduler::stop_owned_by(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e.id && e.owner == owner && !e.stopped) {
            if (e.running)
                e.stopped = true;
            else
                release(e);
        }
}

void RoutineScheduler::release(Entry& e) {
    // Read before the entry is cleared, which resets the id it comes from.
    const size_t slot = e.id & kSlotMask;
    e.handle.destroy();
    e = Entry{};
    free_slots_.push_back(slot);
    --live_;
}

void RoutineScheduler::resume(Entry& entry) {
    // Id, slot and handle are copied first because `entry` may dangle once the routine has run.
    const uint64_t id = entry.id;
    const size_t slot = id & kSlotMask;
    entry.running = true;
    entry.handle.promise().wait = WaitKind::None;
    auto h = entry.handle;
    h.resume();
    // The routine may have started others, moving the entries.
    Entry& e = entries_[slot];
    e.running = false;
    // done() can still be asked after the end, because the final suspend keeps the frame alive
    // until release().
    if (e.stopped || h.done()) release(e);
}

template <class Pred>
void RoutineScheduler::resume_where(Pred pred) {
    // Pick first, then resume: routines started or re-queued during the pass wait for the next.
    pass_.clear();
    for (auto& e : entries_)
        if (e.id && !e.stopped && !e.running && pred(e.handle.promise())) pass_.push_back(e.id);
    for (uint64_t id : pass_) {
        // A routine resumed earlier in this pass may have stopped this one; ids, unlike
        // references, can be checked for that.
        if (!running(RoutineHandle{id})) continue;
        Entry& e = entries_[id & kSlotMask];
        if (e.running) continue;
        resume(e);
    }
}

void RoutineScheduler::resume_fixed_step() {
    const uint64_t step = time_.fixed_step_count();
    resume_where([&](const Routine::promise_type& p) {
        // A routine that suspended in step 7 resumes once the count is 8 or more, never in the
        // same step.
        return p.wait == WaitKind::FixedStep && p.stamp < step;
    });
}

void RoutineScheduler::resume_frame() {
    const double now = time_.time();
    const double real_now = time_.real_time();
    const uint64_t frame = time_.frame_count();
    resume_where([&](const Routine::promise_type& p) {
        if (p.stamp >= frame) return false;
        switch (p.wait) {
            case WaitKind::Frame:
                return true;
            case WaitKind::GameTime:
                // The small margin absorbs rounding: 0.1 + 0.2 gives slightly more than 0.3, yet a
                // routine due then still resumes at 0.3.
                return now + 1e-9 >= p.until;
            case WaitKind::RealTime:
                return real_now + 1e-9 >= p.until;
            // Fixed-step waits are left to resume_fixed_step().
            default:
                return false;
        }
    });
}

}  // namespace plat
