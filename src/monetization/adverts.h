#pragma once
// RewardedAdverts: the game's rewarded advert, shown on request for a purpose (AdType), and the
// reward of a finished one: a spin of the free wheel (granted through StoreGrants) or coins
// (credited to the balance through the round controller).
//
// One per game scene, a service of its world from wake (`Of`).

#include <cstdint>

#include "platform/scene/behaviour.h"

namespace plat {
enum class ShowResult;
class World;
}  // namespace plat

class RewardedAdverts : public plat::Cloneable<RewardedAdverts, plat::Behaviour> {
  public:
    // The purpose of a rewarded advert.
    enum class AdType : int32_t { LUCKY_SPIN = 0, COINS = 1, DOUBLE_DAILY = 2 };

    static constexpr const char* kAdLuckySpinEvent = "AdLuckySpin";
    static constexpr const char* kAdCoinsEvent = "AdCoins";
    // The one advert placement, and the coins of a finished COINS advert.
    static constexpr const char* kRewardedVideo = "rewardedVideo";
    static constexpr int64_t kAdCoins = 10000;

    RewardedAdverts() = default;
    RewardedAdverts(const RewardedAdverts&) = default;
    ~RewardedAdverts() override;

    // The adverts of `world`, registered at wake; null before and without a game scene.
    static RewardedAdverts* Of(plat::World& world);

    AdType adType = AdType::LUCKY_SPIN;  // the purpose of the advert on show

    void awake() override;

    // type: an AdType value. Shows the rewarded advert if it is ready; nothing otherwise.
    void ShowRewardedAd(int type);
    // The advert's answer: a finished advert grants the reward of adType.
    void HandleShowResult(plat::ShowResult result);
};
