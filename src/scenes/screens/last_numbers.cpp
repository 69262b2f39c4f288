// The last-numbers strip: six circles that come in under the balance bar.

#include "platform/animation/animator.h"
#include "platform/scene/scene.h"
#include "scenes/screens/screens.h"
#include "shell/ui_controller.h"

namespace scenes::screens {

// The strip is built out of sight and inactive, and its pieces are handed to the UIController,
// which gets the animator, the circles and the three circle sprites. Nothing moves here; the kIn
// and kOut triggers given to the states below do that.
void BuildLastNumbers(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    UIController& ui = ctx.ui;
    // Emptied first, so that building again does not append a second set; index c then holds
    // circle sprite c.
    ui.lastNumbersSprites.clear();
    for (int c = 0; c < 3; ++c) ui.lastNumbersSprites.push_back(art::NumberCircleSprite(c));

    plat::Object& holder = s.create("lastNumberAnimator", ctx.canvas);
    // The animator sits on the holder because its clips switch the strip itself on and off.
    auto& animator = holder.add<plat::Animator>();
    ui.lastNumberAnimator = &animator;
    // Positions count upward from the canvas top: at 140 the strip, 104 high and hung by its top
    // edge, ends 36 above it, out of view.
    const glm::vec2 home{820, -134}, away{820, 140};
    const glm::vec2 size{604, 104};
    plat::Image& strip =
        ImageElement(s, "LastNumbersStrip", &holder, {away, size, kTopLeft, kTopLeft},
                     art::BoxSprite(art::Look::Panel, size));
    // The strip only shows; a touch through it reaches the table.
    strip.raycast_target = false;
    plat::Object& o = strip.object();
    ui.lastNumbersInUI.clear();
    for (int i = 0; i < 6; ++i) {
        // Centres run from 58 to 543 in steps of 97, so the last circle ends at 585 of the strip's
        // 604.
        plat::Image& circle = ImageElement(s, "lastNumbersInUI[" + std::to_string(i) + "]", &o,
                                           {{58.0f + 97.0f * i, 0}, {84, 84}, kLeft, kCentre},
                                           art::NumberCircleSprite(0));
        circle.raycast_target = false;
        // The newest stands first and largest.
        if (i == 0) circle.object().set_local_scale({1.08f, 1.08f, 1.0f});
        LabelElement(s, "Number", &circle.object(), {{0, 1}, {84, 84}}, "0",
                     {36.0f, palette::kWhite, true});
        ui.lastNumbersInUI.push_back(&circle);
    }
    o.set_active(false);

    plat::AnimClip hidden;
    hidden.tracks = {HideNow(o)};
    plat::AnimClip in;
    in.tracks = {ShowAt(o), SlideTo(o, home, 0.0f, kSlideSeconds, plat::Ease::Out)};
    plat::AnimClip out;
    // The strip is switched off at the moment its slide ends; any earlier would cut the movement
    // short.
    out.tracks = {SlideTo(o, away, 0.0f, kFadeSeconds, plat::Ease::In), HideAt(o, kFadeSeconds)};
    animator.add_state("Hidden", std::move(hidden));
    AddScreenState(animator, "In", UIController::kIn, std::move(in), /*reenter=*/false);
    AddScreenState(animator, "Out", UIController::kOut, std::move(out), /*reenter=*/false);
}

}  // namespace scenes::screens
