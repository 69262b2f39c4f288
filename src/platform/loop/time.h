#pragma once
// Time: the clocks of one world. Fed by the loop; never reads the OS clock.

#include <cstdint>

namespace plat {

class Time {
  public:
    // Length of one fixed step in seconds of game time.
    static constexpr double kFixedStep = 0.02;
    // A frame never advances game time by more than this (seconds), as after a stall.
    static constexpr double kMaxFrameStep = 1.0 / 3.0;

    // Game time in seconds since the world started; follows the time scale.
    double time() const { return time_; }
    // Game time of the current frame in seconds (0 while the time scale is 0).
    double delta_time() const { return delta_time_; }
    double fixed_delta_time() const { return kFixedStep; }
    // Real time in seconds since the world started; ignores the time scale.
    double real_time() const { return real_time_; }
    double real_delta_time() const { return real_delta_time_; }
    // Multiplier of game time; 0 pauses game time, 1 is normal speed.
    double time_scale() const { return time_scale_; }
    void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
    // Frames per second that the front end paces itself to (30 or 60 in the game).
    int target_frame_rate() const { return target_frame_rate_; }
    void set_target_frame_rate(int fps) { target_frame_rate_ = fps > 0 ? fps : 60; }
    uint64_t frame_count() const { return frame_count_; }
    uint64_t fixed_step_count() const { return fixed_step_count_; }
    // True while the loop runs fixed steps; `delta_time` then answers the fixed step.
    bool in_fixed_step() const { return in_fixed_step_; }

  private:
    friend class World;
    double time_ = 0.0;
    double delta_time_ = 0.0;
    double real_time_ = 0.0;
    double real_delta_time_ = 0.0;
    double time_scale_ = 1.0;
    int target_frame_rate_ = 60;
    uint64_t frame_count_ = 0;
    uint64_t fixed_step_count_ = 0;
    bool in_fixed_step_ = false;
};

// FixedStepper: the accumulator that turns a frame's game time into whole fixed steps.
class FixedStepper {
  public:
    explicit FixedStepper(double step = Time::kFixedStep) : step_(step) {}
    // Adds a frame's game time (seconds) and answers how many fixed steps to run now.
    int advance(double game_dt) {
        accumulator_ += game_dt;
        int steps = 0;
        // A small tolerance keeps 1/50 s frames from drifting to 0 or 2 steps by rounding.
        while (accumulator_ + 1e-9 >= step_) {
            accumulator_ -= step_;
            ++steps;
        }
        return steps;
    }
    double step() const { return step_; }
    double leftover() const { return accumulator_; }

  private:
    double step_;
    double accumulator_ = 0.0;
};

}  // namespace plat
