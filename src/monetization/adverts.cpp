/*
 * Shows a rewarded advert and grants its reward once the advert reports that it finished.
 * ShowRewardedAd keeps the purpose in adType and passes a callback; HandleShowResult reads adType
 * when the answer comes, to choose between a wheel spin and coins. The behaviour registers as a
 * service of its world on awake and unregisters in its destructor.
 */
#include "monetization/adverts.h"

#include "monetization/store_grants.h"
#include "platform/ads/adverts.h"
#include "platform/loop/world.h"
#include "table/balance.h"
#include "table/game_controller.h"

RewardedAdverts::~RewardedAdverts() {
    if (plat::World* w = plat::World::current()) w->unregister_service<RewardedAdverts>(this);
}

RewardedAdverts* RewardedAdverts::Of(plat::World& world) {
    return world.service<RewardedAdverts>();
}

void RewardedAdverts::awake() {
    world().register_service<RewardedAdverts>(this);
}

void RewardedAdverts::ShowRewardedAd(int type) {
    plat::Adverts& adverts = world().adverts();
    // Returning before adType is written means a refused request leaves the purpose of an earlier
    // advert as it was.
    if (!adverts.is_ready(kRewardedVideo)) return;
    adType = static_cast<AdType>(type);
    adverts.show(kRewardedVideo, {[this](plat::ShowResult result) { HandleShowResult(result); }});
}

void RewardedAdverts::HandleShowResult(plat::ShowResult result) {
    plat::World& w = world();
    // Only Finished gets past this switch, so a failed or skipped advert grants nothing.
    switch (result) {
        case plat::ShowResult::Failed:
            w.log().error("The ad failed to be shown.");
            return;
        case plat::ShowResult::Skipped:
            w.log().write("The ad was skipped before reaching the end.");
            return;
        case plat::ShowResult::Finished:
            break;
        default:
            return;
    }
    w.log().write("The ad was successfully shown.");
    switch (adType) {
        case AdType::LUCKY_SPIN:
            w.analytics().send(kAdLuckySpinEvent);
            // The prize screen queues it, so a wheel that turns is never started twice.
            StoreGrants::Of(w).StartSpinningAfterAd();
            break;
        case AdType::COINS: {
            RoundTable::Current().Coins().Credit(CoinSource::Advert, kAdCoins);
            const GameController* game = GameController::Instance();
            // Without a game controller the event reports table 0; the coins are already credited
            // by then.
            w.analytics().send(kAdCoinsEvent, {{"table", game ? game->currentTable : 0}});
            break;
        }
        default:
            break;
    }
}
