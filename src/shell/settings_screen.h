#pragma once
// SettingsScreen: the way into the settings screen (the table view's settings button) and out
// of it (its close button), where the volumes moved on it reach the file. The screen's rows are
// behaviours of their own: the volumes the audio controller's, the graphics preset the quality
// controller's, the quick spin its toggle's and the outside pages theirs.
//
// It reaches the screen state through the round controller (RoundTable) and the navigator
// through SettingsHost, never the navigator itself. One per game scene, a service of its world
// from wake (`Of`).

#include "platform/scene/behaviour.h"
#include "shell/settings_host.h"

namespace plat {
class World;
}

class SettingsScreen : public plat::Cloneable<SettingsScreen, plat::Behaviour> {
  public:
    SettingsScreen() = default;
    SettingsScreen(const SettingsScreen&) = default;
    ~SettingsScreen() override;

    // The settings screen of `world`, registered at wake; null before and without a game scene.
    static SettingsScreen* Of(plat::World& world);

    void awake() override;

    // Opens the settings over the table view (closing the store dialog in front first).
    void ToSettings();
    // The settings' close button: back to the table, and the volumes written.
    void ToGame();
};
