/*
 * Lays out a canvas in 1920 x 1080 reference units with a backdrop and two lines of text, then
 * adds the behaviour that acts once the world runs.
 */
#include "scenes/loading_scene.h"

#include <cctype>
#include <string>

#include "monetization/loading_script.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "scenes/camera_views.h"
#include "scenes/ui_kit.h"

namespace scenes {

void BuildLoadingScene(plat::World& world) {
    plat::Scene& s = world.scene();
    plat::Object& root = s.create("uiCanvas");
    auto& canvas = root.add<plat::Canvas>();
    canvas.reference_resolution = {1920.0f, 1080.0f};
    canvas.match_weight = MatchWeightFor(world.screen_size());
    // Plain colours and text only: nothing here waits for a picture to be painted.
    ImageElement(s, "Background", &root, {{0, 0}, {6000, 6000}}, nullptr,
                 {0.16f, 0.03f, 0.04f, 1.0f});
    std::string title = ROULETTE_NAME;
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    LabelElement(s, "Title", &root, {{0, 60}, {1600, 150}}, title, {130.0f, palette::kGold, true});
    LabelElement(s, "Loading", &root, {{0, -70}, {1200, 50}}, "LOADING THE TABLE",
                 {36.0f, palette::kMuted, true});
    // The script sits on an object of its own, outside the canvas.
    s.create("LoadingScript").add<LoadingScript>();
}

}  // namespace scenes
