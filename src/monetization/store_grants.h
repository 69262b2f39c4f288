#pragma once
// StoreGrants: what the store hands over once a payment is confirmed, beside coins (which go
// straight to the balance). The prize wheels implement it and register it as a service of their
// world at wake; without them the store's grants are logged and dropped (`Of`).

#include <cstdint>

namespace plat {
class World;
}

class StoreGrants {
  public:
    virtual ~StoreGrants() = default;
    // Whether the welcome offer is still on sale (its day runs and it was not bought).
    virtual bool WelcomeOfferOn() const = 0;
    // The welcome offer was bought: it ends and its wheel look is owned.
    virtual void TurnOnGentlemanWheelAfterInApp() = 0;
    // One spin of `wheel` (0 free, 1 silver, 2 golden) was bought.
    virtual void StartSpinningAfterInApp(int32_t wheel) = 0;
    // `count` more golden spins are held.
    virtual void AddFreeGoldenSpins(int32_t count) = 0;
    // A finished rewarded advert of the free wheel: one spin of it, paid by the advert.
    virtual void StartSpinningAfterAd() = 0;

    // The grants of `world`; a stand-in that logs and drops them when none is registered.
    static StoreGrants& Of(plat::World& world);
};
