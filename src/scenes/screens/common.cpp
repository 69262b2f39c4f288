// Helpers shared by the screens: names of bound operations, icon buttons, dialogs.

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screen_fit.h"
#include "scenes/screens/screens.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

namespace scenes::screens {

// Supplies the pieces that screen builders share: sizing to the canvas, buttons tied to the game's
// state, object names, icon buttons and animated dialogs. OnCanvasFit calls the given function at
// once with the present canvas size, then stores it among the steps of ctx.screenFit for later
// runs; without a screenFit that first call is the only one. FillCanvas builds on it, so what a
// step captures must live as long as the steps do. MakeDialog returns a hidden dialog whose In and
// Out states are named by UIController's constants, and the caller adds the contents to its panel.
void OnCanvasFit(SceneContext& ctx, std::function<void(glm::vec2)> fit) {
    auto sized = [fit = std::move(fit)](glm::ivec2 screen) {
        // A throwaway canvas that just turns pixels into canvas units. The match weight must be
        // set before the size is asked for, as it depends on the screen's shape.
        plat::Canvas canvas;
        canvas.match_weight = MatchWeightFor(screen);
        fit(canvas.size(screen));
    };
    // Has to run before the next line, which moves the closure away.
    sized(ctx.world.screen_size());
    if (ctx.screenFit) ctx.screenFit->steps.push_back(std::move(sized));
}

void FillCanvas(SceneContext& ctx, plat::Object& element) {
    plat::RectTransform* rt = element.get<plat::RectTransform>();
    // Captures the transform's pointer, so the element must outlive the stored step.
    OnCanvasFit(ctx, [rt](glm::vec2 size) { rt->size = size; });
}

void ActsIn(SceneContext& ctx, plat::Button& button, ScreenOp op) {
    GameController* game = &ctx.game;
    // The state is read when the button asks, not when it is built, so the answer follows the game
    // from state to state.
    button.acts_now = [game, op] { return game->currentState.Accepts(op); };
}

std::string Call(const std::string& operation) {
    return operation;
}

std::string Call(const std::string& operation, long long argument) {
    // Call("SetChipValue", 500) gives "SetChipValue(500)", which keeps buttons with the same
    // operation apart by name.
    return operation + "(" + std::to_string(argument) + ")";
}

// Everything scales with the height h. The icon ends at 0.65h from the left edge and the caption's
// box runs from 0.7h to 0.1h short of the right edge, so they never meet; the width must exceed
// 0.8h. At 150 by 76 the caption gets 89.2 units.
plat::Button& IconButton(plat::Scene& scene, std::string name, plat::Object* parent,
                         const Place& at, art::Look look, const std::string& icon,
                         const std::string& caption, std::function<void()> on_click,
                         glm::vec4 ink) {
    plat::Button& button = ButtonElement(scene, std::move(name), parent, at,
                                         art::BoxSprite(look, at.size), std::move(on_click));
    plat::Object& o = button.object();
    const float h = at.size.y;
    ImageElement(scene, "Icon", &o, {{0.42f * h, 2.0f}, glm::vec2(0.46f * h), kLeft, kCentre},
                 art::IconSprite(icon), ink);
    LabelElement(scene, "Caption", &o,
                 {{0.3f * h, 2.0f}, {at.size.x - 0.8f * h, h}, kCentre, kCentre}, caption,
                 {0.34f * h, ink, true});
    return button;
}

plat::Button& RoundButton(plat::Scene& scene, std::string name, plat::Object* parent,
                          const Place& at, const std::string& icon,
                          std::function<void()> on_click) {
    plat::Button& button =
        ButtonElement(scene, std::move(name), parent, at,
                      art::BoxSprite(art::Look::RoundButton, at.size), std::move(on_click));
    ImageElement(scene, "Icon", &button.object(), {{0.0f, 1.0f}, at.size * 0.5f},
                 art::IconSprite(icon), palette::kGold);
    return button;
}

Dialog MakeDialog(plat::Scene& scene, plat::Object* canvas, const std::string& animatorName,
                  const std::string& dialogName, glm::vec2 panelSize) {
    Dialog d;
    // The animator stays on a shown object: animators of hidden objects do not run.
    d.animatorObject = &scene.create(animatorName, canvas);
    d.animator = &d.animatorObject->add<plat::Animator>();
    // The shade takes every touch meant for the screens behind the dialog.
    plat::Image& shade = ImageElement(scene, dialogName, d.animatorObject, {{0, 0}, {6000, 6000}},
                                      art::WhiteSprite(), palette::kShade);
    d.dialog = &shade.object();
    d.dialog->add<plat::CanvasGroup>().alpha = 0.0f;
    // The panel waits 70 units below its place. The Out clip brings it back here, so the next In
    // rises from the same spot.
    constexpr glm::vec2 kLow{0.0f, -70.0f};
    d.panel = &ImageElement(scene, "Panel", d.dialog, {kLow, panelSize},
                            art::BoxSprite(art::Look::Panel, panelSize))
                   .object();
    d.dialog->set_active(false);

    plat::AnimClip hidden;
    hidden.tracks = {HideNow(*d.dialog)};
    plat::AnimClip in;
    in.tracks = {ShowAt(*d.dialog),
                 Hold(*d.dialog, plat::AnimProperty::Alpha, glm::vec4(kFaintAlpha), 0.0f,
                      glm::vec4(1.0f), kFadeSeconds),
                 SlideTo(*d.panel, {0, 0}, 0.0f, kSlideSeconds, plat::Ease::OutBack)};
    plat::AnimClip out;
    // The object is hidden at kFadeSeconds, when the fade and the slide end; hiding it sooner
    // would cut them off.
    out.tracks = {FadeTo(*d.dialog, 0.0f, 0.0f, kFadeSeconds),
                  SlideTo(*d.panel, kLow, 0.0f, kFadeSeconds, plat::Ease::In),
                  HideAt(*d.dialog, kFadeSeconds)};
    d.animator->add_state("Hidden", std::move(hidden));
    AddScreenState(*d.animator, "In", UIController::kIn, std::move(in), /*reenter=*/false);
    AddScreenState(*d.animator, "Out", UIController::kOut, std::move(out), /*reenter=*/false);
    return d;
}

}  // namespace scenes::screens
