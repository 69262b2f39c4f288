/*
 * Resolves the two prize interfaces for a world: a registered service wins, else the world
 * supplies a silent object of the matching type.
 */
#include "rewards/prize_host.h"

#include "platform/loop/world.h"

namespace {

// Wheels without screens around them (a test of the wheels alone): the consent given, nothing
// saved.
class NullPrizeHost final : public PrizeHost {
  public:
    void LastNumbersOut() override {}
    bool PrivacyConsentPending() const override { return false; }
    void SaveProgress() override {}
    // False reads as a player who has yet to win, the state in which the welcome offer can still
    // be made.
    bool HasWonBefore() const override { return false; }
    void OwnWheelLook(int) override {}
};

class NullPrizeSounds final : public PrizeSounds {
  public:
    void LuckySpinSource(bool) override {}
    void SetPitchOfLuckySpin(float) override {}
    void PlayJackPot() override {}
};

}  // namespace

PrizeHost& PrizeHost::Of(plat::World& world) {
    if (PrizeHost* host = world.service<PrizeHost>()) return *host;
    return world.stand_in<NullPrizeHost>();
}

PrizeSounds& PrizeSounds::Of(plat::World& world) {
    if (PrizeSounds* sounds = world.service<PrizeSounds>()) return *sounds;
    return world.stand_in<NullPrizeSounds>();
}
