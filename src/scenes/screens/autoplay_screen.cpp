// Autoplay: its button beside the bet buttons, its settings dialog and the counter it shows
// while it plays. It presses the table's own buttons: the shell's spin, the repeat, and the
// touch that dismisses a result.

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "scenes/screens/screens.h"
#include "shell/autoplay.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

namespace scenes::screens {
namespace {

constexpr float kAwayUp = 180.0f;

// A row of the dialog: a caption, and a button that steps its value shown on it.
plat::Label& OptionRow(plat::Scene& s, plat::Object* panel, float y, const std::string& caption,
                       const std::string& operation, std::function<void()> on_click) {
    plat::Object& well = ImageElement(s, "Row " + operation, panel, {{0, y}, {900, 84}},
                                      art::BoxSprite(art::Look::Well, {900, 84}))
                             .object();
    LabelElement(s, "Caption", &well, {{28, 0}, {560, 44}, kLeft, kLeft}, caption,
                 {26.0f, palette::kCream, true, plat::TextAlign::Left});
    plat::Button& button =
        ButtonElement(s, Call(operation), &well, {{-14, 0}, {240, 66}, kRight, kRight},
                      art::BoxSprite(art::Look::DarkButton, {240, 66}), std::move(on_click), "OFF",
                      {28.0f, palette::kGold, true});
    return *button.object().find("Caption")->get<plat::Label>();
}

}  // namespace

void BuildAutoplayButton(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    plat::Object& holder = s.create("AutoplayController");
    Autoplay* autoplay = &holder.add<Autoplay>();
    UIController* ui = &ctx.ui;
    GameController* game = &ctx.game;
    autoplay->pressSpin = [ui] { ui->Spin(); };
    autoplay->pressRepeat = [game] { game->RepeatBet(); };
    autoplay->dismissResult = [game] { game->ResetTableAfterWinning(); };

    // The button, with the screen buttons along the top; it leaves with them while the ball runs.
    const glm::vec2 at{-504, -20};
    plat::Button& button = IconButton(s, Call("Autoplay"), ctx.canvas,
                                      {at, {210, 104}, kTopRight, kTopRight}, art::Look::DarkButton,
                                      "repeat", "AUTO", [autoplay] { autoplay->OpenAutoplay(); });
    overlay.topButtons.push_back({&button.object(), at, at + glm::vec2(0, kAwayUp)});

    // What it is doing, above the bet buttons; seen during the spin as well.
    plat::Label& counter =
        LabelElement(s, "autoplayCounter", ctx.canvas, {{0, 150}, {1100, 48}, kBottom, kBottom}, "",
                     {30.0f, palette::kGold, true});
    autoplay->autoplayCounter = &counter;
}

void BuildAutoplay(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    Autoplay* autoplay = s.find("AutoplayController")->get<Autoplay>();
    Dialog d = MakeDialog(s, ctx.canvas, "autoplayAnimator", "AutoplayDialog", {1000, 720});
    autoplay->autoplayAnimator = d.animator;
    plat::Object* p = d.panel;
    LabelElement(s, "Title", p, {{0, 300}, {700, 64}}, "AUTOPLAY", {48.0f, palette::kGold, true});
    RoundButton(s, Call("CloseAutoplay"), p, {{-54, -54}, {88, 88}, kTopRight, kCentre}, "close",
                [autoplay] { autoplay->CloseAutoplay(); });
    LabelElement(s, "Text", p, {{0, 238}, {900, 40}},
                 "Plays the bet on the table again and again. A tap or a key stops it.",
                 {24.0f, palette::kMuted});
    LabelElement(s, "RoundsCaption", p, {{0, 180}, {900, 36}}, "ROUNDS",
                 {24.0f, palette::kCream, true});
    for (size_t i = 0; i < Autoplay::kRoundChoices.size(); ++i) {
        const int32_t n = Autoplay::kRoundChoices[i];
        const glm::vec2 pos{-330.0f + 220.0f * static_cast<float>(i), 112};
        // The chosen count stands in a gold frame, behind its button.
        plat::Image& mark = ImageElement(s, "Chosen", p, {pos, {208, 108}},
                                         art::BoxSprite(art::Look::GoldButton, {208, 108}));
        mark.raycast_target = false;
        ButtonElement(s, Call("AutoplayRounds", n), p, {pos, {190, 90}},
                      art::BoxSprite(art::Look::DarkButton, {190, 90}),
                      [autoplay, n] { autoplay->AutoplayRounds(n); }, std::to_string(n),
                      {38.0f, palette::kCream, true});
        autoplay->roundButtons[i] = &mark.object();
    }
    autoplay->stopOnWinText = &OptionRow(s, p, 10, "STOP ON ANY WIN", "AutoplayStopOnWin",
                                         [autoplay] { autoplay->ToggleStopOnWin(); });
    autoplay->winLimitText = &OptionRow(s, p, -84, "STOP IF A WIN IS ABOVE", "AutoplayWinLimit",
                                        [autoplay] { autoplay->NextWinLimit(); });
    autoplay->balanceLimitText =
        &OptionRow(s, p, -178, "STOP IF THE BALANCE FALLS BELOW", "AutoplayBalanceLimit",
                   [autoplay] { autoplay->NextBalanceLimit(); });
    autoplay->setupMessage = &LabelElement(s, "setupMessage", p, {{0, -245}, {900, 36}}, "",
                                           {24.0f, palette::kLose, true});
    ButtonElement(s, Call("AutoplayStart"), p, {{0, -306}, {380, 96}},
                  art::BoxSprite(art::Look::GoldButton, {380, 96}),
                  [autoplay] { autoplay->AutoplayStart(); }, "START",
                  {36.0f, palette::kDarkInk, true});
}

}  // namespace scenes::screens
