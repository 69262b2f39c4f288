/*
 * Holds the quick spin flag and keeps the prefs, the ball's playback and the button in step with
 * it. The flag is read at wake and flipped by the toggle, and both then push it out through Apply.
 * Only the toggle writes the prefs.
 */
#include "shell/quick_spin_setting.h"

#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "table/table_shell.h"
#include "table/wheel/spin_playback.h"

namespace {

constexpr glm::vec4 kOnInk{0.22f, 0.13f, 0.03f, 1.0f};
constexpr glm::vec4 kOffInk{0.98f, 0.94f, 0.84f, 1.0f};

}  // namespace

void QuickSpinSetting::awake() {
    const int32_t stored = world().prefs().get_int(kQuickSpinKey, 0);
    if (stored != 0 && stored != 1)
        world().log().write(std::string("stored ") + kQuickSpinKey +
                            " is neither 0 nor 1; the quick spin stays off");
    // A stored 2, say, reads as off, and stays in the prefs until the next toggle overwrites it.
    quickSpin = stored == 1;
    Apply();
}

void QuickSpinSetting::ToggleQuickSpin() {
    // Never while a ball runs: the settings are closed then, and so is this.
    if (RoundTable::Current().Screen() != CurrentState::SETTINGS) return;
    TableShell::Current().ButtonClick();
    quickSpin = !quickSpin;
    world().prefs().set_int(kQuickSpinKey, quickSpin ? 1 : 0);
    world().prefs().flush();
    Apply();
}

void QuickSpinSetting::Apply() {
    if (playback) playback->stepsPerFixedStep = quickSpin ? kQuickSteps : 1;
    if (buttonImage) buttonImage->set_sprite(quickSpin ? onSprite : offSprite);
    if (caption) caption->color = quickSpin ? kOnInk : kOffInk;
}
