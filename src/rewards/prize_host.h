#pragma once
// PrizeHost and PrizeSounds: what the prize wheels ask of the screens around them and of the
// sound, so that the wheels never include the shell. The shell's navigator (UIController)
// implements PrizeHost and the audio controller PrizeSounds; each registers itself as a service
// of its world at wake. A world without one gets a silent stand-in (`Of`), so no caller checks
// for null.

namespace plat {
class World;
}

// What the prize wheels ask of the navigator.
class PrizeHost {
  public:
    virtual ~PrizeHost() = default;
    // Sends the strip of last numbers out (it would stand between the wheels).
    virtual void LastNumbersOut() = 0;
    // The privacy notice of a first start is still to be answered: no spin plays behind it.
    virtual bool PrivacyConsentPending() const = 0;
    // Writes and flushes every progress key, the wheels' own among them.
    virtual void SaveProgress() = 0;
    // The player has won a round before: a new player's welcome offer is not offered.
    virtual bool HasWonBefore() const = 0;
    // The wheel look `wheel` of the shop is owned from now on.
    virtual void OwnWheelLook(int wheel) = 0;

    // The host of `world`; a stand-in that does nothing when none is registered.
    static PrizeHost& Of(plat::World& world);
};

// What the prize wheels ask of the sound.
class PrizeSounds {
  public:
    virtual ~PrizeSounds() = default;
    // The wheel's turning loop, on or off.
    virtual void LuckySpinSource(bool on) = 0;
    // The turning loop's pitch, 0.05 (almost still) to 1.0.
    virtual void SetPitchOfLuckySpin(float pitch) = 0;
    // The prize's applause, once.
    virtual void PlayJackPot() = 0;

    // The sound of `world`; silence when none is registered.
    static PrizeSounds& Of(plat::World& world);
};
