// The keys overlay: the list of the game's keys, shown over any screen by "?" or F1, and the
// keyboard controller that shows it.

#include "monetization/outside_pages.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "scenes/screens/screens.h"
#include "shell/keyboard_controller.h"
#include "shell/ui_controller.h"

namespace scenes::screens {

void BuildKeysOverlay(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    const auto& keys = KeyboardController::KeysList();
    constexpr float kRow = 52.0f;
    const glm::vec2 size{1060.0f, 150.0f + kRow * static_cast<float>(keys.size())};
    plat::Image& panel = ImageElement(s, "keysOverlay", ctx.canvas, {{0, 0}, size},
                                      art::BoxSprite(art::Look::Panel, size));
    plat::Object& overlay = panel.object();
    LabelElement(s, "Title", &overlay, {{0, -52}, {600, 56}, kTop, kCentre}, "KEYS",
                 {40.0f, palette::kGold, true});
    for (size_t i = 0; i < keys.size(); ++i) {
        const float y = -120.0f - kRow * static_cast<float>(i);
        plat::Object& row = Element(s, "Row" + std::to_string(i), &overlay,
                                    {{0, y}, {size.x - 80, kRow}, kTop, kCentre});
        LabelElement(s, "Keys", &row, {{0, 0}, {330, kRow}, kLeft, kLeft}, keys[i].keys,
                     {30.0f, palette::kGold, true, plat::TextAlign::Right});
        LabelElement(s, "Action", &row, {{380, 0}, {600, kRow}, kLeft, kLeft}, keys[i].action,
                     {30.0f, palette::kCream, false, plat::TextAlign::Left});
    }
    overlay.set_active(false);

    // The message of a page without an address, over everything, low in the middle.
    plat::Label& notice =
        LabelElement(s, "pageNotice", ctx.canvas, {{0, 190}, {1400, 50}, kBottom, kBottom}, "",
                     {32.0f, palette::kGold, true});
    notice.object().set_active(false);
    ctx.pages.pageNotice = &notice;
    auto& keyboard = s.create("KeyboardController").add<KeyboardController>();
    keyboard.keysOverlay = &overlay;
    ctx.ui.topOverlay = &overlay;
    keyboard.layoutCursor = s.find("layoutCursor");
}

}  // namespace scenes::screens
