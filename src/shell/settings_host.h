#pragma once
// SettingsHost: what the settings screen (SettingsScreen) asks of the navigator. The navigator
// implements it and registers it as a service of its world at wake.

namespace plat {
class World;
}

// What the settings screen asks of the navigator.
class SettingsHost {
  public:
    virtual ~SettingsHost() = default;
    // The overlay gives way to the settings panel.
    virtual void ShowSettingsOverlay() = 0;
    // Back to the table view (the camera on the table, state TABLE).
    virtual void BackToTable() = 0;
    virtual void ButtonClick() = 0;

    // The host of `world`; a stand-in that does nothing when none is registered.
    static SettingsHost& Of(plat::World& world);
};
