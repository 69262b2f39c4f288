#pragma once
// The screens of the game scene's canvas, built in drawing order (later ones on top), and
// what the main overlay animator moves between its states.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "scenes/art.h"
#include "scenes/camera_views.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_kit.h"
#include "table/screen_state.h"

namespace scenes::screens {

// An element the overlay slides between its place in the table view and a place off screen.
struct Slide {
    plat::Object* object = nullptr;
    glm::vec2 home{0.0f};
    glm::vec2 away{0.0f};
};

// A screen of its own over the dimmed table: shown in the overlay state its trigger enters,
// hidden in every other. The object fades; its panel rises to `home` as it comes in.
struct OverlayScreen {
    plat::Object* object = nullptr;
    plat::Object* panel = nullptr;
    glm::vec2 home{0.0f};
    std::string trigger;
};

// What the main overlay (UIController::_uiAnimator) switches.
struct Overlay {
    std::vector<Slide> betControls;  // chip bar, bet buttons, spin: away while the ball runs
    Slide balanceBar;                // the table's balance: away while the shop shows its own
    std::vector<Slide> topButtons;   // statistics (and later settings, shop, prizes, store)
    plat::Object* rouletteHint = nullptr;
    plat::Object* statsWindow = nullptr;
    glm::vec2 statsHome{0.0f};
    std::vector<OverlayScreen> screens;  // the settings (and the shop's own screen)
};

// The result popup's line naming the winning number and its colour ("17 RED"), with the
// number's circle; filled from the newest of the last numbers each time the popup shows.
class ResultLine : public plat::Cloneable<ResultLine, plat::Behaviour> {
  public:
    plat::Image* circle = nullptr;
    plat::Label* number = nullptr;
    plat::Label* line = nullptr;
    void on_enable() override;
};

// The prize screen's wheels at rest: once a spin has stopped and its sector is paid, the wheel
// eases to the same place inside that sector as at opening (the resting angle's offset), so
// the pointer stands well inside the sector paid, and the next spin from there starts where
// an opening would put it.
class WheelRest : public plat::Cloneable<WheelRest, plat::Behaviour> {
  public:
    float seconds = 0.35f;
    void update() override;

  private:
    bool wasSpinning_ = false;
    plat::RectTransform* wheel_ = nullptr;
    float from_ = 0.0f, to_ = 0.0f, elapsed_ = 0.0f;
};

// Shows a copy of another label's text wherever that label is shown (the free spin's
// countdown of the table's button, on the prize screen that covers it).
class MirrorLabel : public plat::Cloneable<MirrorLabel, plat::Behaviour> {
  public:
    plat::Label* source = nullptr;
    void update() override;
};

// The free wheel's button while a wheel turns (and a press does nothing): it says so.
class FreeWheelCaption : public plat::Cloneable<FreeWheelCaption, plat::Behaviour> {
  public:
    plat::Object* spinning = nullptr;
    void update() override;
};

// Runs `fit` with the canvas size (canvas units) now and again whenever the screen changes
// size, for elements laid out by the shape of the window.
void OnCanvasFit(SceneContext& ctx, std::function<void(glm::vec2 canvasSize)> fit);
// Keeps an element as large as the canvas, so what is anchored to its edges stays on screen.
void FillCanvas(SceneContext& ctx, plat::Object& element);

// The button acts only while the screen state accepts `op` (the focus and the hover pass it by
// otherwise).
void ActsIn(SceneContext& ctx, plat::Button& button, ScreenOp op);

// Centre of the part of the canvas the table view leaves to the felt (x), canvas units.
inline constexpr float kFreeCentreX = 0.5f * (-960.0f + kHudLeftBand + 960.0f - kHudRightBand);

// Seconds of the screens' moves: slides and fades, dialogs.
inline constexpr float kSlideSeconds = 0.35f;
inline constexpr float kFadeSeconds = 0.25f;

// Names of the operations bound to buttons that no field references.
std::string Call(const std::string& operation);
std::string Call(const std::string& operation, long long argument);

// A dark pill with an icon on its left and a caption.
plat::Button& IconButton(plat::Scene& scene, std::string name, plat::Object* parent,
                         const Place& at, art::Look look, const std::string& icon,
                         const std::string& caption, std::function<void()> on_click,
                         glm::vec4 ink = palette::kCream);
// A round icon button.
plat::Button& RoundButton(plat::Scene& scene, std::string name, plat::Object* parent,
                          const Place& at, const std::string& icon, std::function<void()> on_click);

// A dialog behind a shade: the object holding the animator (always shown), the dialog (the
// shade, shown while in) and its panel. The animator gets the states "Hidden" (first),
// "In" and "Out" on the triggers "In" and "Out".
struct Dialog {
    plat::Object* animatorObject = nullptr;
    plat::Animator* animator = nullptr;
    plat::Object* dialog = nullptr;
    plat::Object* panel = nullptr;
};
Dialog MakeDialog(plat::Scene& scene, plat::Object* canvas, const std::string& animatorName,
                  const std::string& dialogName, glm::vec2 panelSize);

void BuildTableView(SceneContext& ctx, Overlay& overlay);
void BuildChipBar(SceneContext& ctx, Overlay& overlay);
// DOUBLE, REBET & SPIN and the racetrack's button beside the bet buttons; the racetrack panel.
void BuildBetTools(SceneContext& ctx, Overlay& overlay);
void BuildLastNumbers(SceneContext& ctx);
void BuildStats(SceneContext& ctx, Overlay& overlay);
void BuildWinningBadge(SceneContext& ctx);
void BuildResultPopup(SceneContext& ctx);
void BuildChipSelection(SceneContext& ctx);
void BuildSettings(SceneContext& ctx, Overlay& overlay);
void BuildDialogs(SceneContext& ctx);
// The store button of the table view; the store dialog and the sandbox store's and adverts'
// screens, over every other screen.
void BuildStoreButton(SceneContext& ctx, Overlay& overlay);
void BuildStore(SceneContext& ctx);
// The keys overlay and the keyboard controller.
void BuildKeysOverlay(SceneContext& ctx);
// The lucky-spin button and the welcome-offer panel of the table view; the prize screen.
void BuildLuckySpinButton(SceneContext& ctx, Overlay& overlay);
void BuildPrizeScreen(SceneContext& ctx);
void BuildShop(SceneContext& ctx, Overlay& overlay);
// The statistics board (and its button on the statistics panel) and the long history.
void BuildBoard(SceneContext& ctx);
// The help page, its button on the settings, and F1.
void BuildHelp(SceneContext& ctx);
// The settings' quick spin toggle.
void BuildQuickSpin(SceneContext& ctx);
// The autoplay button of the table view and its counter; then its settings dialog.
void BuildAutoplayButton(SceneContext& ctx, Overlay& overlay);
void BuildAutoplay(SceneContext& ctx);
void BuildOverlayStates(SceneContext& ctx, const Overlay& overlay);

}  // namespace scenes::screens
