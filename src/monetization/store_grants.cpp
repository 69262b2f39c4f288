#include "monetization/store_grants.h"

#include <string>

#include "platform/device/log.h"
#include "platform/loop/world.h"

namespace {

// A store without prize wheels (a test of the store alone): a grant that has nowhere to go is
// logged, so a lost purchase never passes in silence.
class UnclaimedGrants final : public StoreGrants {
  public:
    plat::World* world = nullptr;
    bool WelcomeOfferOn() const override { return false; }
    void TurnOnGentlemanWheelAfterInApp() override { Drop("the welcome offer's wheel"); }
    void StartSpinningAfterInApp(int32_t wheel) override {
        Drop("a spin of wheel " + std::to_string(wheel));
    }
    void AddFreeGoldenSpins(int32_t count) override {
        Drop(std::to_string(count) + " golden spins");
    }
    void StartSpinningAfterAd() override { Drop("an advert's spin"); }

  private:
    void Drop(const std::string& what) {
        if (world) world->log().write("no prize wheels in this game: " + what + " is not granted");
    }
};

}  // namespace

StoreGrants& StoreGrants::Of(plat::World& world) {
    if (StoreGrants* grants = world.service<StoreGrants>()) return *grants;
    auto& unclaimed = world.stand_in<UnclaimedGrants>();
    unclaimed.world = &world;
    return unclaimed;
}
