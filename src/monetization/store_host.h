#pragma once
// StoreHost: what the store dialog (StoreDialog) asks of the navigator, so that the dialog never
// includes the shell. The navigator implements it and registers it as a service of its world at
// wake.

namespace plat {
class World;
}

// What the store dialog asks of the navigator.
class StoreHost {
  public:
    virtual ~StoreHost() = default;
    // The statistics panel is shown (the store button then closes it before opening).
    virtual bool StatsWindowShown() const = 0;
    // The statistics panel closes, or else the prize screen or the are-you-sure dialog in
    // front does, so the store can open over what is under them.
    virtual void MakeWayForStore() = 0;
    // The store has opened: the welcome offer's badge on the table view has been seen.
    virtual void StoreOpened() = 0;

    // The host of `world`; a stand-in with nothing in front when none is registered.
    static StoreHost& Of(plat::World& world);
};
