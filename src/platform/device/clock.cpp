#include "platform/device/clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

namespace plat {

int32_t Clock::to_clock_seconds(double local_seconds) {
    // Converting a double outside the range of int32_t is undefined; clamp first.
    if (std::isnan(local_seconds)) return 0;
    const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(local_seconds), lo, hi));
}

int64_t Clock::to_clock_seconds64(double local_seconds) {
    if (std::isnan(local_seconds)) return 0;
    // The largest doubles that convert: 2^63 itself is one past int64_t's end.
    constexpr double lo = -9.2233720368547748e18, hi = 9.2233720368547748e18;
    return static_cast<int64_t>(std::clamp(std::trunc(local_seconds), lo, hi));
}

LocalTime Clock::from_local_seconds(double local_seconds) {
    LocalTime t;
    t.local_seconds = local_seconds;
    // Far beyond any calendar (a clock moved by 1e19 s): the conversion to time_t would be
    // undefined, so the fields describe the nearest moment the calendar still holds.
    constexpr double kCalendarEnd = 6.7e16;  // about two billion years
    const double within =
        std::isnan(local_seconds) ? 0.0 : std::clamp(local_seconds, -kCalendarEnd, kCalendarEnd);
    const time_t whole = static_cast<time_t>(std::floor(within));
    std::tm tm{};
    gmtime_r(&whole, &tm);  // the value already holds local time, so no zone applies
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day_of_month = tm.tm_mday;
    t.day_of_year = tm.tm_yday + 1;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

LocalTime SystemClock::now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    const double unix_seconds = static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
    return from_local_seconds(unix_seconds + static_cast<double>(local.tm_gmtoff));
}

}  // namespace plat
