/*
 * Assembles the game's scene in a world: controllers are created and linked first, then passed in
 * one shared context to the part builders, and the quality controller and page addresses come
 * last. The headless entry point makes its own world from a seed, screen size and preferences
 * path, runs the same assembly and can also play the first frame.
 */
#include "scenes/game_scene.h"

#include "monetization/adverts.h"
#include "monetization/outside_pages.h"
#include "monetization/store_dialog.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/ui/graphic.h"
#include "rewards/prize_wheels.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_fit.h"
#include "shell/audio_controller.h"
#include "shell/casino_shop.h"
#include "shell/quality_setting_controller.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

namespace scenes {

void BuildGameScene(plat::World& world, const GameSceneOptions& options) {
    plat::Scene& scene = world.scene();
    // The controllers first: the parts wire their fields.
    auto& game = scene.create("GameController").add<GameController>();
    plat::Object& uiObject = scene.create("_uiAnimator");
    auto& ui = uiObject.add<UIController>();
    ui._uiAnimator = &uiObject.add<plat::Animator>();
    auto& prizes = uiObject.add<PrizeWheels>();
    auto& store = uiObject.add<StoreDialog>();
    auto& adverts = uiObject.add<RewardedAdverts>();
    auto& pages = uiObject.add<OutsidePageButtons>();
    auto& shop = uiObject.add<CasinoShop>();
    auto& settings = uiObject.add<SettingsScreen>();
    ui.prizeWheels = &prizes;
    ui.storeDialog = &store;
    ui.outsidePages = &pages;
    ui.casinoShop = &shop;
    auto& audio = scene.create("AudioController").add<AudioController>();

    // The values are positional, so their order must match the fields of SceneContext.
    SceneContext ctx{world, scene, game,     ui,      audio,           prizes, store, adverts,
                     pages, shop,  settings, nullptr, glm::vec3(0.0f), 0.4f,   {}};
    // The fallback holds the world by reference, so it must not be called after the world is gone.
    ctx.quitGame = options.quitGame ? options.quitGame : [&world] { world.quit(); };
    ctx.screenFit = &scene.create("ScreenFit").add<ScreenFit>();
    ctx.screenFit->fitted = world.screen_size();

    BuildTable(ctx);
    BuildWheelSide(ctx);
    BuildChips(ctx);
    BuildCameraRig(ctx);
    BuildAudio(ctx);
    BuildScreens(ctx);
    // Last, so it wakes after the round controller: its frame rate (30 or 60) is the one kept.
    auto& quality = scene.create("QualitySettingController").add<QualitySettingController>();
    // Looked up by name, so it has to follow the builders; if nothing is found, the field keeps
    // its default.
    if (plat::Object* text = scene.find("qualityText"))
        quality.qualityText = text->get<plat::Label>();

    // Set after the builders have run, so no builder can read these addresses from the component.
    pages.storePageUrl = options.pages.storePage;
    pages.privacyPolicyUrl = options.pages.privacyPolicy;
    pages.analyticsOptOutUrl = options.pages.analyticsOptOut;
    pages.instagramUrl = options.pages.instagram;
    pages.facebookUrl = options.pages.facebook;
}

std::unique_ptr<plat::World> MakeHeadlessGameWorld(const HeadlessGameOptions& options) {
    plat::WorldConfig config;
    config.scene_name = kGameSceneName;
    config.seed = options.seed;
    config.device.screen_size = options.screen;
    config.prefs = std::make_unique<plat::Prefs>(options.prefsPath);
    auto world = std::make_unique<plat::World>(std::move(config));
    BuildGameScene(*world, options.scene);
    // Without start the caller gets a built world that this function has neither woken nor
    // stepped.
    if (options.start) {
        world->wake();
        // The rate is read after waking, which can set it: at 30 the step is about 0.033 s, at 60
        // about 0.017 s.
        world->frame(1.0 / world->time().target_frame_rate());
    }
    return world;
}

}  // namespace scenes
