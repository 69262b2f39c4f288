#include "shell/settings_screen.h"

#include "monetization/store_dialog.h"
#include "platform/loop/world.h"
#include "shell/audio_controller.h"
#include "table/table_shell.h"

namespace {

ScreenState& Screen() {
    return RoundTable::Current().Screen();
}

// A settings screen without a navigator around it (a test of the screen alone).
class NullSettingsHost final : public SettingsHost {
  public:
    void ShowSettingsOverlay() override {}
    void BackToTable() override {}
    void ButtonClick() override {}
};

}  // namespace

SettingsHost& SettingsHost::Of(plat::World& world) {
    if (SettingsHost* host = world.service<SettingsHost>()) return *host;
    return world.stand_in<NullSettingsHost>();
}

SettingsScreen::~SettingsScreen() {
    if (plat::World* w = plat::World::current()) w->unregister_service<SettingsScreen>(this);
}

SettingsScreen* SettingsScreen::Of(plat::World& world) {
    return world.service<SettingsScreen>();
}

void SettingsScreen::awake() {
    world().register_service<SettingsScreen>(this);
}

void SettingsScreen::ToSettings() {
    if (!Screen().Accepts(ScreenOp::OpenSettings)) return;
    if (Screen().get() == CurrentState::IN_APP)
        if (StoreDialog* store = StoreDialog::Of(world())) store->CloseInApp();
    if (!Screen().Enter(ScreenOp::OpenSettings, CurrentState::SETTINGS)) return;
    SettingsHost& host = SettingsHost::Of(world());
    host.ButtonClick();
    host.ShowSettingsOverlay();
}

void SettingsScreen::ToGame() {
    SettingsHost::Of(world()).BackToTable();
    // Volumes moved on the settings screen reach the file when it closes, whatever a drag did.
    if (AudioController* audio = world().service<AudioController>()) audio->FlushVolumes();
}
