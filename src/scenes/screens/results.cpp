// The winning-number badge, the result popup and the statistics panel.

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "scenes/screens/screens.h"
#include "shell/ui_controller.h"

namespace scenes::screens {
namespace {

// Where the result popup's entry lets a touch dismiss it (seconds into "WinIn" / "LoseIn"),
// with the "tap to continue" line fading in then.
constexpr float kSkipAt = 0.9f;
// Length of both entry clips. Their last track, the hint's fade, ends at kSkipAt + 0.3 = 1.2, so a
// later kSkipAt needs a longer clip too.
constexpr float kResultInSeconds = 1.2f;

// Animation tracks take four-component values even for a single number, so the alpha is copied
// into all four.
glm::vec4 Alpha(float a) {
    return glm::vec4(a);
}

}  // namespace

// Refreshes the popup's number, words and circle from the latest result whenever the popup is
// switched on, which the entry clips do. lastNumbers[0] must therefore hold the new number before
// WinIn or LoseIn starts. The parts are set only after the component is added, hence the null
// checks.
void ResultLine::on_enable() {
    UIController* ui = UIController::Instance();
    if (!ui) return;
    const int32_t n = ui->lastNumbers[0];
    const bool red = std::find(ui->redNumbersPool.begin(), ui->redNumbersPool.end(), n) !=
                     ui->redNumbersPool.end();
    // Zero is tested first, then the red pool; whatever is left counts as black. So 0 gives "0
    // GREEN", and a nonzero number missing from the pool gives index 2 and "BLACK". The index
    // order must match that of colorCircles.
    const size_t colour = n == 0 ? 0 : red ? 1 : 2;
    static constexpr const char* kColourNames[3] = {"GREEN", "RED", "BLACK"};
    if (number) number->set_text(std::to_string(n));
    if (line) line->set_text(std::to_string(n) + " " + kColourNames[colour]);
    // BuildWinningBadge fills colorCircles; while it is empty the circle keeps the sprite it has.
    if (circle && colour < ui->colorCircles.size()) circle->set_sprite(ui->colorCircles[colour]);
}

// Builds the badge under a holder that carries the animator. The clips switch only the badge on
// and off, so the holder stays active to play the next one.
void BuildWinningBadge(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    UIController& ui = ctx.ui;
    // Emptied first so that building again doesn't append a second set: the position in the list
    // is the colour index, 0 to 2.
    ui.colorCircles.clear();
    for (int c = 0; c < 3; ++c) ui.colorCircles.push_back(art::NumberCircleSprite(c));

    plat::Object& holder = s.create("winningAnimator", ctx.canvas);
    auto& animator = holder.add<plat::Animator>();
    ui.winningAnimator = &animator;
    // Beside the wheel, which the wheel views keep in the middle of the screen.
    plat::Object& badge = Element(s, "WinningBadge", &holder, {{-600, 60}, {360, 420}});
    badge.add<plat::CanvasGroup>().alpha = 0.0f;
    LabelElement(s, "Caption", &badge, {{0, 180}, {360, 40}}, "WINNING NUMBER",
                 {28.0f, palette::kGold, true});
    plat::Image& circle =
        ImageElement(s, "circleImage", &badge, {{0, -20}, {300, 300}}, art::NumberCircleSprite(0));
    circle.raycast_target = false;
    ui.circleImage = &circle;
    ui.winningNumber = &LabelElement(s, "winningNumber", &circle.object(), {{0, 4}, {300, 300}},
                                     "0", {150.0f, palette::kWhite, true});
    badge.set_active(false);

    plat::AnimClip hidden;
    hidden.tracks = {HideNow(badge)};
    plat::AnimClip in;
    in.tracks = {
        ShowAt(badge),
        Hold(badge, plat::AnimProperty::LocalScale, {0.4f, 0.4f, 1, 0}, 0.0f, {1, 1, 1, 0}, 0.45f,
             plat::Ease::OutBack),
        Hold(badge, plat::AnimProperty::Alpha, Alpha(kFaintAlpha), 0.0f, Alpha(1), kFadeSeconds)};
    plat::AnimClip out;
    // The badge is switched off at the moment the fade and the shrink end; hiding it sooner would
    // cut them short.
    out.tracks = {FadeTo(badge, 0.0f, 0.0f, kFadeSeconds),
                  ScaleTo(badge, 0.8f, 0.0f, kFadeSeconds, plat::Ease::In),
                  HideAt(badge, kFadeSeconds)};
    animator.add_state("Hidden", std::move(hidden));
    AddScreenState(animator, "In", UIController::kIn, std::move(in), /*reenter=*/false);
    AddScreenState(animator, "Out", UIController::kOut, std::move(out), /*reenter=*/false);
}

// Builds one popup for both outcomes: the number and its colour are shared, while a win group and
// a lose group lie on the same spot and the entry clip picks which of them shows.
void BuildResultPopup(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    UIController& ui = ctx.ui;
    plat::Object& holder = s.create("resultAnimator", ctx.canvas);
    auto& animator = holder.add<plat::Animator>();
    ResultSkip* skip = &holder.add<ResultSkip>();
    ui.resultAnimator = &animator;

    // Over the chip column, which has nothing to offer while a result shows: the layout with
    // its lit winning bets stays in view beside it.
    const glm::vec2 size{kChipBarWidth + 10.0f, 752};
    // Ten units wider than the chip bar and shifted 5 to the right, so it reaches 5 past each side
    // of a bar that stands kChipBarGap from the screen's right edge.
    plat::Image& popupImage =
        ImageElement(s, "ResultPopup", &holder, {{-kChipBarGap + 5.0f, 2}, size, kRight, kRight},
                     art::BoxSprite(art::Look::Panel, size));
    plat::Object& popup = popupImage.object();
    popup.add<plat::CanvasGroup>().alpha = 0.0f;

    // The winning number and its colour, in words too.
    plat::Image& circle = ImageElement(s, "resultNumberCircle", &popup, {{0, 190}, {170, 170}},
                                       art::NumberCircleSprite(0));
    circle.raycast_target = false;
    plat::Label& number = LabelElement(s, "resultNumberText", &circle.object(),
                                       {{0, 2}, {170, 170}}, "0", {84.0f, palette::kWhite, true});
    plat::Label& line = LabelElement(s, "resultLine", &popup, {{0, 72}, {400, 50}}, "0 GREEN",
                                     {38.0f, palette::kCream, true});
    // Sits on the popup itself, so that switching the popup on is what updates the words.
    auto& words = popup.add<ResultLine>();
    words.circle = &circle;
    words.number = &number;
    words.line = &line;

    plat::Object& win = Element(s, "WinGroup", &popup, {{0, 0}, size});
    LabelElement(s, "WinTitle", &win, {{0, -12}, {400, 64}}, "YOU WIN!",
                 {50.0f, palette::kGold, true});
    ui.winAmount = &LabelElement(s, "winAmount", &win, {{0, -96}, {410, 80}}, "0",
                                 {46.0f, palette::kWin, true});

    plat::Object& lose = Element(s, "LoseGroup", &popup, {{0, 0}, size});
    LabelElement(s, "LoseTitle", &lose, {{0, -12}, {400, 64}}, "NO LUCK THIS TIME",
                 {33.0f, palette::kCream, true});
    ui.loseAmount = &LabelElement(s, "loseAmount", &lose, {{0, -96}, {410, 80}}, "0",
                                  {46.0f, palette::kLose, true});

    plat::Label& hint = LabelElement(s, "ResultHint", &popup, {{0, -240}, {400, 40}},
                                     "TAP TO CONTINUE", {26.0f, palette::kMuted, true});
    // Starts invisible; the entry clips keep it so until kSkipAt, when a touch begins to count.
    hint.color.a = 0.0f;
    popup.set_active(false);

    // Makes the entry clip for one outcome. The other group is hidden explicitly, since the popup
    // may still have it switched on from an earlier result. The references captured here are used
    // only while this function runs; the clip's event outlives it and so copies the skip pointer.
    auto entry = [&](plat::Object& shown, plat::Object& other) {
        plat::AnimClip clip;
        clip.duration = kResultInSeconds;
        clip.tracks = {ShowAt(popup),
                       ShowAt(shown),
                       HideNow(other),
                       Hold(popup, plat::AnimProperty::LocalScale, {0.6f, 0.6f, 1, 0}, 0.0f,
                            {1, 1, 1, 0}, 0.45f, plat::Ease::OutBack),
                       Hold(popup, plat::AnimProperty::Alpha, Alpha(kFaintAlpha), 0.0f, Alpha(1),
                            kFadeSeconds),
                       Hold(hint.object(), plat::AnimProperty::Alpha, Alpha(0), kSkipAt, Alpha(1),
                            kSkipAt + 0.3f)};
        // From here the next touch clears the table.
        clip.events = {{kSkipAt, [skip] { skip->CanSkipResult(); }}};
        return clip;
    };
    plat::AnimClip hidden;
    hidden.tracks = {HideNow(popup)};
    plat::AnimClip out;
    out.tracks = {FadeTo(popup, 0.0f, 0.0f, kFadeSeconds),
                  ScaleTo(popup, 0.85f, 0.0f, kFadeSeconds, plat::Ease::In),
                  HideAt(popup, kFadeSeconds)};
    animator.add_state("Hidden", std::move(hidden));
    AddScreenState(animator, "WinIn", UIController::kWinIn, entry(win, lose), /*reenter=*/false);
    AddScreenState(animator, "LoseIn", UIController::kLoseIn, entry(lose, win), /*reenter=*/false);
    AddScreenState(animator, "Out", UIController::kOut, std::move(out), /*reenter=*/false);
}

// Builds the statistics window and hands its labels and circles to the UIController, which needs
// them to show values. The overlay gets the window and its resting place.
void BuildStats(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    UIController* ui = &ctx.ui;
    const glm::vec2 size{920, 660};
    const glm::vec2 home{kFreeCentreX, 0};
    // Placed 40 below its home position, fully transparent and, at the end, inactive.
    plat::Image& panel =
        ImageElement(s, "statsWindow", ctx.canvas, {home + glm::vec2(0, -40), size},
                     art::BoxSprite(art::Look::Panel, size));
    plat::Object& o = panel.object();
    o.add<plat::CanvasGroup>().alpha = 0.0f;
    ui->statsWindow = &o;
    overlay.statsWindow = &o;
    overlay.statsHome = home;

    LabelElement(s, "Title", &o, {{0, 278}, {600, 60}}, "STATISTICS",
                 {46.0f, palette::kGold, true});
    RoundButton(s, Call("StatsOff"), &o, {{-50, -50}, {84, 84}, kTopRight, kCentre}, "close",
                [ui] { ui->StatsOff(); });

    // Ties a row's caption and object name to the address of the controller's label pointer, so
    // that the loop below can fill each pointer as it makes the label.
    struct Row {
        const char* caption;
        const char* name;
        plat::Label** field;
    };
    const Row rows[] = {{"WIN RATE", "winRateText", &ui->winRateText},
                        {"AVERAGE RESULT", "averageWinText", &ui->averageWinText},
                        {"HIGHEST WIN", "highestWinText", &ui->highestWinText},
                        {"LAST SPIN", "lastSpinText", &ui->lastSpinText},
                        {"SPINS PLAYED", "totalSpinsText", &ui->totalSpinsText}};
    float y = 180.0f;
    for (const Row& r : rows) {
        plat::Object& well =
            ImageElement(s, std::string("Row ") + r.caption, &o, {{0, y}, {820, 64}},
                         art::BoxSprite(art::Look::Well, {820, 64}))
                .object();
        LabelElement(s, "Caption", &well, {{30, 0}, {420, 50}, kLeft, kLeft}, r.caption,
                     {26.0f, palette::kMuted, true, plat::TextAlign::Left});
        *r.field = &LabelElement(s, r.name, &well, {{-30, 0}, {420, 50}, kRight, kRight}, "0",
                                 {34.0f, palette::kCream, true, plat::TextAlign::Right});
        // Rows are 64 high with a gap of 14. The five stand at 180, 102, 24, -54 and -132, which
        // leaves room for the last numbers under them.
        y -= 78.0f;
    }
    LabelElement(s, "LastNumbersCaption", &o, {{0, -215}, {600, 36}}, "LAST NUMBERS",
                 {24.0f, palette::kMuted, true});
    ui->lastNumbersInStats.clear();
    // Six circles 90 wide, 110 apart, run from -275 to 275 and so are centred in the window. Only
    // the image is stored; its text is the child named "Number".
    for (int i = 0; i < 6; ++i) {
        plat::Image& circle =
            ImageElement(s, "lastNumbersInStats[" + std::to_string(i) + "]", &o,
                         {{-275.0f + 110.0f * i, -275}, {90, 90}}, art::NumberCircleSprite(0));
        circle.raycast_target = false;
        LabelElement(s, "Number", &circle.object(), {{0, 1}, {90, 90}}, "0",
                     {38.0f, palette::kWhite, true});
        ui->lastNumbersInStats.push_back(&circle);
    }
    o.set_active(false);
}

}  // namespace scenes::screens
