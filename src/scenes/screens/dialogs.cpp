// The are-you-sure dialog, the rate-us prompt and the privacy notice.

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "scenes/screens/screens.h"
#include "scenes/show_tween.h"
#include "shell/ui_controller.h"

namespace scenes::screens {
namespace {

constexpr glm::vec4 kDarkInk{0.22f, 0.13f, 0.03f, 1.0f};

}  // namespace

void BuildDialogs(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    UIController* ui = &ctx.ui;

    // Leaving the table: stay, or save and quit.
    {
        Dialog d = MakeDialog(s, ctx.canvas, "areYouSureAnimator", "AreYouSureDialog", {820, 400});
        ui->areYouSureAnimator = d.animator;
        LabelElement(s, "Title", d.panel, {{0, 120}, {720, 64}}, "LEAVE THE TABLE?",
                     {48.0f, palette::kGold, true});
        LabelElement(s, "Text", d.panel, {{0, 40}, {720, 44}},
                     "Your coins and statistics are saved.", {28.0f, palette::kCream});
        ButtonElement(s, Call("AreYousureOut"), d.panel, {{-180, -105}, {300, 96}},
                      art::BoxSprite(art::Look::DarkButton, {300, 96}),
                      [ui] { ui->AreYousureOut(); }, "STAY", {34.0f, palette::kCream, true});
        auto quit = ctx.quitGame;
        ButtonElement(s, Call("QuitGame"), d.panel, {{180, -105}, {300, 96}},
                      art::BoxSprite(art::Look::GoldButton, {300, 96}), [quit] { quit(); }, "LEAVE",
                      {34.0f, kDarkInk, true});
    }

    // After a few wins: a word for the store page.
    {
        Dialog d = MakeDialog(s, ctx.canvas, "rateUsAnimator", "RateUsDialog", {860, 470});
        ui->rateUsAnimator = d.animator;
        LabelElement(s, "Title", d.panel, {{0, 160}, {760, 64}}, "ENJOYING THE TABLE?",
                     {48.0f, palette::kGold, true});
        for (int i = 0; i < 5; ++i)
            ImageElement(s, "Star", d.panel, {{-180.0f + 90.0f * i, 65}, {78, 78}},
                         art::IconSprite("star"), palette::kGold);
        LabelElement(s, "Text", d.panel, {{0, -20}, {760, 44}},
                     "Tell other players what you think.", {28.0f, palette::kCream});
        ButtonElement(s, Call("CloseRateUs"), d.panel, {{-190, -140}, {320, 96}},
                      art::BoxSprite(art::Look::DarkButton, {320, 96}), [ui] { ui->CloseRateUs(); },
                      "NOT NOW", {32.0f, palette::kCream, true});
        ButtonElement(s, Call("RateUs"), d.panel, {{190, -140}, {320, 96}},
                      art::BoxSprite(art::Look::GoldButton, {320, 96}), [ui] { ui->RateUs(); },
                      "RATE US", {32.0f, kDarkInk, true});
    }

    // The privacy notice of a first start: a banner over the bet buttons, clear of the felt,
    // so the table can be played before it is answered.
    {
        // As wide as the band left of the spin button on this screen.
        const float canvasWidth = ctx.canvas->get<plat::Canvas>()->size(ctx.world.screen_size()).x;
        const glm::vec2 size{std::clamp(canvasWidth - kHudRightBand - 30.0f, 1000.0f, 1410.0f),
                             112};
        plat::Image& banner = ImageElement(s, "privacyPolicyObject", ctx.canvas,
                                           {{20, 14}, size, kBottomLeft, kBottomLeft},
                                           art::BoxSprite(art::Look::Panel, size));
        plat::Object& o = banner.object();
        o.add<plat::CanvasGroup>();
        o.add<ShowTween>();
        ui->privacyPolicyObject = &o;
        LabelElement(s, "Text", &o, {{34, 16}, {size.x - 320, 36}, kLeft, kLeft},
                     "This game keeps anonymous statistics of play to improve itself.",
                     {26.0f, palette::kCream, false, plat::TextAlign::Left});
        LabelElement(s, "Text2", &o, {{34, -20}, {size.x - 320, 36}, kLeft, kLeft},
                     "By playing you agree to its privacy policy.",
                     {26.0f, palette::kMuted, false, plat::TextAlign::Left});
        ButtonElement(s, Call("AgreePrivacyPolicy"), &o, {{-24, 0}, {240, 80}, kRight, kRight},
                      art::BoxSprite(art::Look::GoldButton, {240, 80}),
                      [ui] { ui->AgreePrivacyPolicy(); }, "I AGREE", {30.0f, kDarkInk, true});
    }
}

}  // namespace scenes::screens
