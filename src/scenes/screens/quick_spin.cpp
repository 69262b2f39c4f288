// The settings' QUICK SPIN toggle, beside their title.

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "scenes/screens/screens.h"
#include "shell/quick_spin_setting.h"
#include "table/game_controller.h"

namespace scenes::screens {

// Builds the quick spin button in the settings panel and wires it to a QuickSpinSetting, which
// holds the game's ball playback, the gold and dark sprites for on and off, and the button's image
// and caption. A tap calls the setting's own toggle.
void BuildQuickSpin(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    QuickSpinSetting* quick = &s.create("QuickSpinSetting").add<QuickSpinSetting>();
    quick->playback = ctx.game.ballPlayback;
    const glm::vec2 size{190, 70};
    quick->onSprite = art::BoxSprite(art::Look::GoldButton, size);
    quick->offSprite = art::BoxSprite(art::Look::DarkButton, size);
    plat::Object* settings = s.find("SettingsPanel");
    // Without a settings panel the setting still exists with its playback and sprites, but has no
    // button.
    if (!settings) return;
    plat::Button& button = ButtonElement(s, Call("ToggleQuickSpin"), settings,
                                         {{-110, -37}, size, kTopRight, kTopRight},
                                         quick->offSprite, [quick] { quick->ToggleQuickSpin(); },
                                         "QUICK SPIN", {22.0f, palette::kCream, true});
    quick->buttonImage = button.object().get<plat::Image>();
    quick->caption = button.object().find("Caption")->get<plat::Label>();
}

}  // namespace scenes::screens
