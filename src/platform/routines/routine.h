#pragma once
// Resumable routines as C++20 coroutines.
//
//   plat::Routine Blink(Label* label) {
//       for (int i = 0; i < 10; ++i) {
//           label->set_color(i % 2 ? white : red);
//           co_await plat::WaitSeconds{0.1};
//       }
//   }
//   handle = behaviour.start_routine(Blink(label));   // the first step runs inside this call
//
// A routine waits on one of four things: the next frame, the next fixed step, seconds of game
// time (scaled) or seconds of real time (unscaled). Frames come from a per-thread pool, so
// starting a routine does not allocate once the pool is warm.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace plat {

class RoutineScheduler;

struct NextFrame {};
struct NextFixedStep {};
struct WaitSeconds {
    double seconds;  // game time, follows the time scale
};
struct WaitRealSeconds {
    double seconds;  // real time, ignores the time scale
};

enum class WaitKind : uint8_t { None, Frame, FixedStep, GameTime, RealTime };

// Identifies a started routine; a default handle names none. Ask the scheduler whether it runs.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;  // absolute game or real time, for the timed waits
        uint64_t stamp = 0;  // frame or fixed step in which it suspended; resumes in a later one
        RoutineScheduler* scheduler = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type& promise;
            WaitKind kind;
            double seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame) { return {*this, WaitKind::Frame, 0.0}; }
        Awaiter await_transform(NextFixedStep) { return {*this, WaitKind::FixedStep, 0.0}; }
        Awaiter await_transform(WaitSeconds w) { return {*this, WaitKind::GameTime, w.seconds}; }
        Awaiter await_transform(WaitRealSeconds w) {
            return {*this, WaitKind::RealTime, w.seconds};
        }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    std::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace plat
