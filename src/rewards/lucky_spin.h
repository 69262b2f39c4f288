#pragma once
// The prize wheels: three wheels of eight sectors (0 free, 1 silver, 2 golden), the prize of
// each sector and the constants of a spin. The operations are PrizeWheels' (prize_wheels.h).
//
// Sector k covers the wheel angles 45k (included) to 45(k+1) degrees, the angle about the
// viewing axis normalised to [0, 360); the wheel pictures are drawn so that the sector under
// the pointer (at the top) is the one the angle names.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace rewards {

inline constexpr int kWheelCount = 3;
inline constexpr int kSectorCount = 8;

// The wheel rests here before a spin and when the screen opens (degrees): the top prize
// under the pointer.
inline constexpr float kRestingAngle = 1.7f;
// A spin turns by kSpinBaseTurn + kSectorTurn * r degrees in all, r drawn from 0 to 7.
inline constexpr float kSpinBaseTurn = 1810.0f;
inline constexpr float kSectorTurn = 45.0f;
// Per fixed step the wheel turns by the turn left * step * kSpinDecay (the turn left decays).
inline constexpr float kSpinDecay = 1.2f;
// The wheel stops once less than this much turn is left (degrees).
inline constexpr float kSpinStopBelow = 10.0f;
// The spin sound keeps full pitch until this share of the turn is left.
inline constexpr float kFullPitchShare = 0.15f;
// Real seconds between the prize and the end of the spin.
inline constexpr double kPrizePauseSeconds = 1.0;

// The local notification of a ready free spin, 23 hours after a timed free spin. The key names it,
// so a later one replaces the pending one.
inline constexpr const char* kNotificationTitle = "Davaravi : Zerudavi";
inline constexpr const char* kNotificationMessage = "Free spin ready!";
inline constexpr const char* kNotificationKey = "free-spin";
inline constexpr double kNotificationDelaySeconds = 23.0 * 3600.0;

inline constexpr const char* kInAppLuckySpinEvent = "inAppLuckySpin";
// The count of held golden spins reads "3 free spins" (and "1 free spins").
inline constexpr const char* kFreeSpinsSuffix = " free spins";

struct Prize {
    const char* text;  // what luckyWinText shows
    int64_t coins;     // what the balance gains
    int picture;       // position in winSprites: 0 small, 1 middle, 2 top
};

// The prize of `sector` on `wheel`: a sector outside 0..7 reads sector 7, a wheel other than
// 0 and 1 the golden wheel.
const Prize& PrizeOf(int wheel, int sector);

// The sector of a wheel angle in degrees (normalised first): angle / 45 truncated toward zero.
int SectorOf(float angle);

// The spin sound's pitch with `left` degrees of a `turn`-degree spin still to come.
float SpinPitch(float left, float turn);

// One fixed step of a spin: the wheel's turn this step (degrees, negative: clockwise); `left`
// shrinks by as much. The step is `dt` seconds.
float TurnStep(float& left, float dt);
// The sector a wheel starting at `startAngle` rests in after the spin of draw `draw`, turned in
// fixed steps of `dt` seconds, exactly as the wheel on the screen turns.
int LandingSector(float startAngle, int draw, float dt);

// What pays for a prize-wheel spin.
enum class SpinKind {
    Timed,   // the free wheel's spin every 23 hours
    Golden,  // a held golden spin
    Bought,  // a spin bought in the store
    Advert,  // a spin earned by a finished advert
};

// A spin that has started and not yet paid: saved, with what it consumed, the moment it
// starts, so that a game stopped before the prize lands the same spin at its next start.
struct SpinInPlay {
    SpinKind kind = SpinKind::Timed;
    int32_t wheel = 0;
    int32_t draw = 0;         // 0 to 7
    float startAngle = 0.0f;  // the wheel's angle when it began to turn, degrees
};

// A spin bought or earned and not yet turned (it waits for the prize screen).
struct OwedSpin {
    int32_t wheel = 0;
    SpinKind kind = SpinKind::Bought;  // Bought or Advert
};

// Stored keys: the spin in play ("" when none) and the spins owed, oldest first.
inline constexpr const char* kSpinInPlayKey = "SpinInPlay";
inline constexpr const char* kOwedSpinsKey = "OwedSpins";

// "bought 2 5 1.70000005": kind, wheel, draw, start angle (exact); "" for none.
std::string SpinInPlayText(const std::optional<SpinInPlay>& spin);
// The spin of such a text; nullopt for "" and for text that is not one (a wheel or draw out of
// range, an unknown kind, trailing characters): `valid` tells the two apart.
std::optional<SpinInPlay> ParseSpinInPlay(std::string_view text, bool& valid);
// "bought:1 advert:0", oldest first.
std::string OwedSpinsText(const std::deque<OwedSpin>& spins);
std::optional<std::deque<OwedSpin>> ParseOwedSpins(std::string_view text);

}  // namespace rewards
