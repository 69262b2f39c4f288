#pragma once
// Clock: the device's local date and time.
//
// Clock seconds are the game's unit for stored moments: the local calendar date and time read
// as if it were UTC (Unix time plus the UTC offset), truncated toward zero to 32 bits.

#include <cstdint>

namespace plat {

struct LocalTime {
    int year = 1970;
    int month = 1;         // 1 to 12
    int day_of_month = 1;  // 1 to 31
    int day_of_year = 1;   // 1 to 366
    int hour = 0, minute = 0, second = 0;
    double local_seconds = 0.0;  // seconds from 1970-01-01 00:00:00 to this local time
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
    // The clock seconds of now (see above); a moment beyond the 32-bit range (2038 on) stays at
    // its nearest end.
    int32_t clock_seconds() const { return to_clock_seconds(now().local_seconds); }
    static int32_t to_clock_seconds(double local_seconds);
    // The same moment counted in 64 bits: it runs on past 2038.
    int64_t clock_seconds64() const { return to_clock_seconds64(now().local_seconds); }
    static int64_t to_clock_seconds64(double local_seconds);
    // Builds the calendar fields of a local-seconds value.
    static LocalTime from_local_seconds(double local_seconds);
};

// The desktop's wall clock with its time zone.
class SystemClock : public Clock {
  public:
    LocalTime now() const override;
};

// A clock that starts at a given moment and runs with a time source the caller provides
// (the world's real time), plus any manual offsets. Headless runs and tests use it.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(double start_local_seconds, const double* running_seconds = nullptr)
        : start_(start_local_seconds), running_(running_seconds) {}
    LocalTime now() const override {
        return from_local_seconds(start_ + offset_ + (running_ ? *running_ : 0.0));
    }
    void advance(double seconds) { offset_ += seconds; }
    void set_running_source(const double* running_seconds) { running_ = running_seconds; }

  private:
    double start_;
    double offset_ = 0.0;
    const double* running_;
};

}  // namespace plat
