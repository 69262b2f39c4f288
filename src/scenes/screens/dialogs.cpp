// The are-you-sure dialog, the rate-us prompt and the privacy notice.

#include "monetization/outside_pages.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "scenes/screens/screens.h"
#include "scenes/show_tween.h"
#include "shell/ui_controller.h"

namespace scenes::screens {

// Builds three prompts that cover the table and wires their buttons to the controllers. The leave
// and rate-us prompts come from MakeDialog, start hidden, and leave their animators with the
// UIController, which the buttons call back. The privacy notice is put together by hand: it has a
// ShowTween in place of an animator, and the controller receives the object itself. The buttons
// keep plain pointers to the UIController and the outside pages, so both must outlive them.
void BuildDialogs(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    UIController* ui = &ctx.ui;
    OutsidePageButtons* pages = &ctx.pages;

    // Leaving the table: stay, or save and quit.
    {
        Dialog d = MakeDialog(s, ctx.canvas, "areYouSureAnimator", "AreYouSureDialog", {820, 400});
        // The Dialog value ends with this block; the animator pointer is what the controller keeps
        // of it.
        ui->areYouSureAnimator = d.animator;
        LabelElement(s, "Title", d.panel, {{0, 120}, {720, 64}}, "LEAVE THE TABLE?",
                     {48.0f, palette::kGold, true});
        LabelElement(s, "Text", d.panel, {{0, 40}, {720, 44}},
                     "Your coins and statistics are saved.", {28.0f, palette::kCream});
        // Centres at -180 and 180 with a width of 300 leave 60 units between the two buttons, so a
        // touch meant for one does not land on the other.
        ButtonElement(s, Call("AreYousureOut"), d.panel, {{-180, -105}, {300, 96}},
                      art::BoxSprite(art::Look::DarkButton, {300, 96}),
                      [ui] { ui->AreYousureOut(); }, "STAY", {34.0f, palette::kCream, true});
        // Copied so that the button does not refer to ctx after building. The callback must
        // therefore be set before this function runs; one assigned to ctx later would not reach
        // the button.
        auto quit = ctx.quitGame;
        ButtonElement(s, Call("QuitGame"), d.panel, {{180, -105}, {300, 96}},
                      art::BoxSprite(art::Look::GoldButton, {300, 96}), [quit] { quit(); }, "LEAVE",
                      {34.0f, palette::kDarkInk, true});
    }

    // After a few wins: a word for the store page.
    {
        Dialog d = MakeDialog(s, ctx.canvas, "rateUsAnimator", "RateUsDialog", {860, 470});
        ui->rateUsAnimator = d.animator;
        LabelElement(s, "Title", d.panel, {{0, 160}, {760, 64}}, "ENJOYING THE TABLE?",
                     {48.0f, palette::kGold, true});
        // Five stars centred on the panel: x runs from -180 to 180 in steps of 90, which leaves 12
        // units between stars 78 wide.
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
                      "RATE US", {32.0f, palette::kDarkInk, true});
    }

    // The privacy notice of a first start: a small dialog that asks before the first bet. Its
    // shade takes every touch, so no control of the table hides under it unseen, and once it is
    // answered nothing of it stays on the screen.
    {
        // One size for both the element and its sprite, so the box is drawn for the panel it
        // fills.
        constexpr glm::vec2 kPanel{980, 420};
        plat::Image& shade =
            ImageElement(s, "privacyPolicyObject", ctx.canvas, {{0, 0}, {6000, 6000}},
                         art::WhiteSprite(), palette::kShade);
        plat::Object& o = shade.object();
        o.add<plat::CanvasGroup>();
        plat::Object& panel =
            ImageElement(s, "Panel", &o, {{0, 0}, kPanel}, art::BoxSprite(art::Look::Panel, kPanel))
                .object();
        // The tween sits on the shade object and is given the panel inside it, so the two can be
        // treated separately when the notice appears.
        o.add<ShowTween>().panel = &panel;
        // Nothing here switches the notice off, unlike the dialogs from MakeDialog: it is active
        // when this function returns, and whether it stays is up to the controller.
        ui->privacyPolicyObject = &o;
        LabelElement(s, "Title", &panel, {{0, 135}, {800, 64}}, "YOUR PRIVACY",
                     {46.0f, palette::kGold, true});
        LabelElement(s, "Text", &panel, {{0, 50}, {900, 40}},
                     "This game keeps anonymous statistics of play to improve itself.",
                     {27.0f, palette::kCream});
        LabelElement(s, "Text2", &panel, {{0, 4}, {900, 40}},
                     "By playing you agree to its privacy policy.", {27.0f, palette::kMuted});
        // Reading and agreeing are separate calls to separate objects: this one goes to the
        // outside pages and leaves the answer to the other button.
        ButtonElement(s, Call("ReadPrivacyPolicy"), &panel, {{-200, -115}, {340, 96}},
                      art::BoxSprite(art::Look::DarkButton, {340, 96}),
                      [pages] { pages->PrivacyPolicyButton(); }, "READ THE POLICY",
                      {28.0f, palette::kCream, true});
        ButtonElement(s, Call("AgreePrivacyPolicy"), &panel, {{200, -115}, {340, 96}},
                      art::BoxSprite(art::Look::GoldButton, {340, 96}),
                      [ui] { ui->AgreePrivacyPolicy(); }, "I AGREE",
                      {32.0f, palette::kDarkInk, true});
    }
}

}  // namespace scenes::screens
