// The canvas, the screens in drawing order, and the main overlay's states.

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "scenes/screen_fit.h"
#include "scenes/screens/screens.h"
#include "shell/ui_controller.h"

namespace scenes::screens {
namespace {

// Appends one track for each slide, toward its home or its away place. The objects are taken by
// reference out of the list, so none of them may be null. Arrivals slow down at the end and
// departures speed up.
void SlideAll(plat::AnimClip& clip, const std::vector<Slide>& slides, bool home,
              float delay = 0.0f) {
    for (const Slide& s : slides)
        clip.tracks.push_back(SlideTo(*s.object, home ? s.home : s.away, delay,
                                      delay + kSlideSeconds,
                                      home ? plat::Ease::Out : plat::Ease::In));
}

}  // namespace

// Runs after the builders that fill the overlay: the animator, the hint and the statistics window
// are dereferenced at once, and the lists are turned into tracks here. A button added to a list
// afterwards would not move with the states.
void BuildOverlayStates(SceneContext& ctx, const Overlay& overlay) {
    plat::Animator& animator = *ctx.ui._uiAnimator;
    plat::Object& hint = *overlay.rouletteHint;
    plat::Object& stats = *overlay.statsWindow;
    const glm::vec2 statsLow = overlay.statsHome + glm::vec2(0, -40);
    // Fade, drop and switching off share the same 0.2 seconds, so the window is gone just as it
    // turns clear. The drop ends 40 units below home.
    auto statsAway = [&](plat::AnimClip& clip) {
        clip.tracks.push_back(FadeTo(stats, 0.0f, 0.0f, 0.2f));
        clip.tracks.push_back(SlideTo(stats, statsLow, 0.0f, 0.2f, plat::Ease::In));
        clip.tracks.push_back(HideAt(stats, 0.2f));
    };

    // Each screen of its own comes in with the state of its trigger and leaves with any other.
    auto screens = [&](plat::AnimClip& clip, const std::string& trigger) {
        // Adds tracks for every listed screen, whichever state is being built. If no screen
        // carries the trigger, they all leave.
        for (const OverlayScreen& sc : overlay.screens) {
            const glm::vec2 low = sc.home + glm::vec2(0, -40);
            if (sc.trigger == trigger) {
                clip.tracks.push_back(ShowAt(*sc.object));
                // The alpha starts from a stated value at time 0, where FadeTo below names only
                // the value to reach.
                clip.tracks.push_back(Hold(*sc.object, plat::AnimProperty::Alpha,
                                           glm::vec4(kFaintAlpha), 0.0f, glm::vec4(1.0f),
                                           kFadeSeconds));
                clip.tracks.push_back(
                    SlideTo(*sc.panel, sc.home, 0.0f, kSlideSeconds, plat::Ease::Out));
            } else {
                clip.tracks.push_back(FadeTo(*sc.object, 0.0f, 0.0f, 0.2f));
                clip.tracks.push_back(SlideTo(*sc.panel, low, 0.0f, 0.2f, plat::Ease::In));
                clip.tracks.push_back(HideAt(*sc.object, 0.2f));
            }
        }
    };

    // The table's balance stays on every screen but the shop, which shows its own where the
    // table's would be under its tabs.
    auto balance = [&](plat::AnimClip& clip, bool home) {
        // The bar is optional: SlideAll would dereference a null object, so without a bar no track
        // is added.
        if (overlay.balanceBar.object) SlideAll(clip, {overlay.balanceBar}, home);
    };

    // The table view; leaving the statistics, the settings or the shop comes back here.
    plat::AnimClip game;
    balance(game, true);
    SlideAll(game, overlay.betControls, true);
    SlideAll(game, overlay.topButtons, true);
    game.tracks.push_back(FadeTo(hint, 0.0f, 0.0f, kFadeSeconds));
    statsAway(game);
    screens(game, UIController::kToGame);
    // While the ball runs: the bet controls leave, a hint says how to change the view.
    plat::AnimClip roulette;
    balance(roulette, true);
    SlideAll(roulette, overlay.betControls, false);
    SlideAll(roulette, overlay.topButtons, false);
    // The hint keeps clear for 0.6 seconds and then takes 0.4 to appear, by which time the bet
    // controls have begun to leave.
    roulette.tracks.push_back(
        Hold(hint, plat::AnimProperty::Alpha, glm::vec4(0), 0.6f, glm::vec4(1), 1.0f));
    statsAway(roulette);
    screens(roulette, UIController::kToRoulette);
    // The statistics over the table view.
    plat::AnimClip statsIn;
    balance(statsIn, true);
    SlideAll(statsIn, overlay.betControls, true);
    SlideAll(statsIn, overlay.topButtons, true);
    // The window was switched off when it last left, so it has to be active again for its fade and
    // slide to be seen.
    statsIn.tracks.push_back(ShowAt(stats));
    statsIn.tracks.push_back(Hold(stats, plat::AnimProperty::Alpha, glm::vec4(kFaintAlpha), 0.0f,
                                  glm::vec4(1.0f), kFadeSeconds));
    statsIn.tracks.push_back(
        SlideTo(stats, overlay.statsHome, 0.0f, kSlideSeconds, plat::Ease::Out));
    screens(statsIn, UIController::kToStats);
    // Settings and shop: the table's controls make room for their screens.
    auto aside = [&](const std::string& trigger) {
        plat::AnimClip clip;
        // With kToSettings this is true and the bar goes to its home; with kToCasino it is false
        // and the bar slides away.
        balance(clip, trigger != UIController::kToCasino);
        SlideAll(clip, overlay.betControls, false);
        SlideAll(clip, overlay.topButtons, false);
        clip.tracks.push_back(FadeTo(hint, 0.0f, 0.0f, kFadeSeconds));
        statsAway(clip);
        screens(clip, trigger);
        return clip;
    };

    // Every state here may be entered again while it is already the current one.
    AddScreenState(animator, "Game", UIController::kToGame, std::move(game), /*reenter=*/true);
    AddScreenState(animator, "Roulette", UIController::kToRoulette, std::move(roulette), true);
    AddScreenState(animator, "Stats", UIController::kToStats, std::move(statsIn), true);
    AddScreenState(animator, "Settings", UIController::kToSettings,
                   aside(UIController::kToSettings), true);
    AddScreenState(animator, "Casino", UIController::kToCasino, aside(UIController::kToCasino),
                   true);
}

}  // namespace scenes::screens

namespace scenes {

// Sets up the canvas, lets each builder add its objects, and joins them with the overlay states at
// the end. The order of the calls is the drawing order, and some builders also use what earlier
// ones stored in ctx or in the overlay, so moving a call can change more than what covers what.
void BuildScreens(SceneContext& ctx) {
    plat::Object& root = ctx.scene.create("uiCanvas");
    auto& canvas = root.add<plat::Canvas>();
    canvas.reference_resolution = {1920.0f, 1080.0f};
    // Set now for the first layout and again in each screen-fit step. That step keeps a reference
    // to the canvas, which must therefore outlive it.
    canvas.match_weight = MatchWeightFor(ctx.world.screen_size());
    if (ctx.screenFit)
        ctx.screenFit->steps.push_back(
            [&canvas](glm::ivec2 screen) { canvas.match_weight = MatchWeightFor(screen); });
    ctx.ui.uiCanvas = &canvas;
    // Must be set before the builders run: they hang their objects on ctx.canvas, and
    // BuildPrizeScreen asks it for its size.
    ctx.canvas = &root;

    // Back to front.
    screens::Overlay overlay;
    screens::BuildTableView(ctx, overlay);
    // Must come before BuildPrizeScreen, whose countdown label copies the text of the label made
    // here.
    screens::BuildLuckySpinButton(ctx, overlay);
    screens::BuildStoreButton(ctx, overlay);
    screens::BuildChipBar(ctx, overlay);
    screens::BuildBetTools(ctx, overlay);
    screens::BuildAutoplayButton(ctx, overlay);
    screens::BuildLastNumbers(ctx);
    screens::BuildWinningBadge(ctx);
    screens::BuildStats(ctx, overlay);
    screens::BuildResultPopup(ctx);
    screens::BuildSettings(ctx, overlay);
    screens::BuildShop(ctx, overlay);
    screens::BuildChipSelection(ctx);
    screens::BuildPrizeScreen(ctx);
    screens::BuildDialogs(ctx);
    screens::BuildBoard(ctx);
    screens::BuildHelp(ctx);
    screens::BuildQuickSpin(ctx);
    screens::BuildAutoplay(ctx);
    screens::BuildStore(ctx);
    // Built after the other screens, so the list of keys is drawn over them.
    screens::BuildKeysOverlay(ctx);
    // Last, because only now does the overlay hold everything the builders above have put into it.
    screens::BuildOverlayStates(ctx, overlay);
}

}  // namespace scenes
