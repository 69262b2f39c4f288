#pragma once
// The free-spin and welcome-offer countdowns: their stored keys and their text.
//
// Both are kept as the clock second at which they end, so time spent outside the game counts;
// while the game runs they tick once per real second (PrizeWheels::LoadTimer and the two
// countdown routines, in countdowns.cpp).

#include <cstdint>
#include <string>

namespace rewards {

inline constexpr const char* kDailyTimerKey = "DailyTimer";
inline constexpr const char* kWelcomeOfferCountDownKey = "WelcomeOfferCountDown";
// The same two moments in 64 bits (decimal text), written beside the 32-bit keys by every
// save: from 2038 on the 32-bit keys stay at their largest value and these carry the moment.
inline constexpr const char* kDailyTimerMomentKey = "DailyTimerMoment";
inline constexpr const char* kWelcomeOfferMomentKey = "WelcomeOfferMoment";

// The free spin comes back this long after a timed free spin (seconds).
inline constexpr int32_t kFreeSpinPeriod = 82800;
// A new player's welcome offer lasts this long from the first start (seconds).
inline constexpr int32_t kWelcomeOfferPeriod = 86400;

inline constexpr const char* kFreeSpinCountDownPrefix = "FREE SPIN IN ";
inline constexpr const char* kWelcomeOfferCountDownPrefix = "WELCOME OFFER \n ";

// "H:MM:SS" of a count of seconds: hours not wrapped at 24, minutes and seconds two digits.
std::string CountdownTime(int32_t seconds);

}  // namespace rewards
