// The prize screen (three wheels of fortune in a snapping list, the prize popup, the
// firework) and its entries on the table view: the lucky-spin button with the free-spin
// countdown, and the welcome-offer panel.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "monetization/scroll_rect_snap.h"
#include "monetization/store_dialog.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "rewards/firework.h"
#include "rewards/lucky_spin.h"
#include "rewards/motion.h"
#include "rewards/prize_wheels.h"
#include "scenes/screens/prize_art.h"
#include "scenes/screens/screens.h"

namespace scenes::screens {
namespace {

constexpr glm::vec4 kScreenShade{0.02f, 0.01f, 0.01f, 0.86f};

// The wheels' list: spacing of the wheels and their size (canvas units).
constexpr float kWheelSpacing = 700.0f;
constexpr float kWheelSize = 560.0f;
constexpr float kWheelY = 40.0f;
// How far the painting stands turned from the wheel's angle: half a sector less the resting
// angle, so the resting angle shows the middle of sector 0 under the pointer.
constexpr float kFaceTurn = 0.5f * rewards::kSectorTurn - rewards::kRestingAngle;
// Room kept between a side wheel and the window's edge.
constexpr float kWheelEdgeGap = 24.0f;
// Seconds the prize popup stays before it fades.
constexpr float kPrizeShownSeconds = 2.6f;
constexpr int kSparkCount = 96;

const char* const kWheelTitles[rewards::kWheelCount] = {"FREE WHEEL", "SILVER WHEEL",
                                                        "GOLDEN WHEEL"};

plat::RectTransform* Rect(plat::Object& o) {
    return o.get<plat::RectTransform>();
}

// One wheel of the list: its title, the wheel picture under the pointer and its spin button.
plat::Object& BuildWheel(SceneContext& ctx, plat::Object* panel, int i) {
    plat::Scene& s = ctx.scene;
    PrizeWheels* wheels = &ctx.prizes;
    plat::Object& item = Element(s, "LuckyWheel" + std::to_string(i), panel,
                                 {{kWheelSpacing * static_cast<float>(i), 0}, {640, 860}});
    const glm::vec4 titleInk = i == 1 ? glm::vec4(0.86f, 0.90f, 0.96f, 1) : palette::kGold;
    LabelElement(s, "Title", &item, {{0, 385}, {640, 60}}, kWheelTitles[i],
                 {46.0f, titleInk, true});
    plat::Object& wheel = Element(s, "spinWheel[" + std::to_string(i) + "]", &item,
                                  {{0, kWheelY}, glm::vec2(kWheelSize)});
    wheel.get<plat::RectTransform>()->set_angle(rewards::kRestingAngle);
    // The painting turns with the wheel, a little round from it: at rest (the resting angle
    // within a sector) the pointer stands in the middle of the sector it pays, not on its edge.
    plat::Image& face =
        ImageElement(s, "Face", &wheel, {{0, 0}, glm::vec2(kWheelSize)}, art::PrizeWheelSprite(i));
    face.object().get<plat::RectTransform>()->set_angle(kFaceTurn);
    wheels->spinWheel[static_cast<size_t>(i)] = Rect(wheel);
    plat::Image& pointer =
        ImageElement(s, "Pointer", &item, {{0, kWheelY + kWheelSize * 0.5f - 10.0f}, {84, 105}},
                     art::WheelPointerSprite());
    pointer.raycast_target = false;

    const glm::vec2 buttonSize{400, 104};
    const art::Look look = i == 0 ? art::Look::RedButton : art::Look::GoldButton;
    plat::Button& spin =
        ButtonElement(s, Call("LuckySpin", i), &item, {{0, -320}, buttonSize},
                      art::BoxSprite(look, buttonSize), [wheels, i] { wheels->LuckySpin(i); });
    plat::Object& b = spin.object();
    const glm::vec4 ink = i == 0 ? palette::kCream : palette::kDarkInk;
    if (i == 0) {
        wheels->spinText = &LabelElement(s, "spinText", &b, {{0, 2}, buttonSize}, "SPIN",
                                         {50.0f, palette::kCream, true});
        plat::Object& ad = Element(s, "spinAd", &b, {{0, 0}, buttonSize});
        ImageElement(s, "Icon", &ad, {{-138, 2}, {58, 58}}, art::PrizeIconSprite("play"), ink);
        LabelElement(s, "Caption", &ad, {{36, 2}, {280, 80}}, "WATCH AD",
                     {40.0f, palette::kCream, true});
        wheels->spinAd = &ad;
        // While a wheel turns the button says so, over whatever it would say after.
        plat::Image& turning = ImageElement(s, "SpinningCaption", &b, {{0, 0}, buttonSize},
                                            art::BoxSprite(look, buttonSize));
        turning.raycast_target = false;
        LabelElement(s, "Caption", &turning.object(), {{0, 2}, buttonSize}, "SPINNING...",
                     {40.0f, palette::kCream, true});
        turning.object().set_active(false);
        b.add<FreeWheelCaption>().spinning = &turning.object();
        // The free spin's countdown, readable over the screen's shade.
        plat::Label& wait = LabelElement(s, "FreeSpinCountdown", &item, {{0, -400}, {560, 40}}, "",
                                         {28.0f, palette::kCream, true});
        wait.object().add<MirrorLabel>().source = wheels->freeLuckySpinCountDownText;
    } else if (i == 1) {
        ImageElement(s, "Icon", &b, {{-132, 2}, {56, 56}}, art::IconSprite("coin"));
        LabelElement(s, "Caption", &b, {{30, 2}, {280, 80}}, "BUY SPIN", {42.0f, ink, true});
    } else {
        wheels->freeGoldenSpinsText = &LabelElement(
            s, "freeGoldenSpinsText", &b, {{0, 2}, buttonSize}, "0 free spins", {40.0f, ink, true});
        plat::Label& buy = LabelElement(s, "spinForGoldenWheelText", &b, {{30, 2}, {280, 80}},
                                        "BUY SPIN", {42.0f, ink, true});
        ImageElement(s, "Icon", &buy.object(), {{-162, 0}, {56, 56}}, art::IconSprite("coin"));
        wheels->spinForGoldenWheelText = &buy;
    }
    return item;
}

// The parts of the prize screen the later phases build on.
struct PrizeScreenParts {
    plat::Animator* animator = nullptr;  // on the holder: the screen's In, Out and WinIn
    plat::Object* screen = nullptr;      // the shade over the table, faded in and out
    plat::Object* frame = nullptr;       // the canvas-sized frame everything is laid out in
    plat::Object* popup = nullptr;       // the prize popup
};

// The holder with its animator, the shade that takes every touch meant for the table behind,
// and the frame as large as the canvas.
PrizeScreenParts BuildScreenFrame(SceneContext& ctx, glm::vec2 canvasSize) {
    plat::Scene& s = ctx.scene;
    plat::Object& holder = s.create("luckySpinAnimator", ctx.canvas);
    PrizeScreenParts parts;
    parts.animator = &holder.add<plat::Animator>();
    ctx.prizes.luckySpinAnimator = parts.animator;
    holder.add<WheelRest>();
    plat::Image& shade = ImageElement(s, "LuckySpinScreen", &holder, {{0, 0}, {6000, 6000}},
                                      art::WhiteSprite(), kScreenShade);
    parts.screen = &shade.object();
    parts.screen->add<plat::CanvasGroup>().alpha = 0.0f;
    parts.frame = &Element(s, "Frame", parts.screen, {{0, 0}, canvasSize});
    FillCanvas(ctx, *parts.frame);
    return parts;
}

// The title with its glint, and the close button.
void BuildTitleBar(SceneContext& ctx, plat::Object& frame) {
    plat::Scene& s = ctx.scene;
    PrizeWheels* wheels = &ctx.prizes;
    plat::Label& title = LabelElement(s, "Title", &frame, {{0, -34}, {900, 70}, kTop, kTop},
                                      "LUCKY WHEELS", {58.0f, palette::kGold, true});
    // A glint sweeps over the title now and then.
    plat::Image& glint = ImageElement(s, "Glint", &title.object(), {{-300, 0}, {90, 80}},
                                      art::PrizeIconSprite("glint"), {1, 1, 0.9f, 0.0f});
    glint.raycast_target = false;
    auto& shine = glint.object().add<VIRAShine>();
    shine.xPosStart = -320.0f;
    shine.xPosEnd = 320.0f;
    shine.speed = 0.8f;
    shine.startDelay = 0.6f;
    shine.scaleCurve = plat::Curve{{0.0f, 0.6f}, {0.5f, 1.2f}, {1.0f, 0.6f}};
    RoundButton(s, Call("CloseLuckySpin"), &frame, {{-24, -20}, {104, 104}, kTopRight, kTopRight},
                "close", [wheels] { wheels->CloseLuckySpin(); });
}

// The wheels beside the middle one stay whole on the screen: closer together on narrower
// windows.
void FitWheelSpacing(SceneContext& ctx, plat::RectTransform* viewRect,
                     plat::RectTransform* panelRect, ScrollRectSnap& snap) {
    auto spacing = std::make_shared<float>(kWheelSpacing);
    OnCanvasFit(ctx, [viewRect, panelRect, &snap, spacing](glm::vec2 canvas) {
        viewRect->size.x = canvas.x;
        const float next =
            std::min(kWheelSpacing, 0.5f * canvas.x - kWheelEdgeGap - 0.5f * kWheelSize);
        const float was = *spacing;
        if (next == was) return;
        for (plat::RectTransform* item : snap.buttons) {
            glm::vec3 p = item->anchored_position();
            p.x = std::round(p.x / was) * next;
            item->set_anchored_position(p);
        }
        glm::vec3 p = panelRect->anchored_position();
        p.x *= next / was;
        panelRect->set_anchored_position(p);
        *spacing = next;
        if (snap.started()) snap.Measure();
    });
}

// The list of wheels: dragged sideways, it settles on the wheel nearest the middle.
void BuildWheelList(SceneContext& ctx, plat::Object& frame, glm::vec2 canvasSize) {
    plat::Scene& s = ctx.scene;
    PrizeWheels& wheels = ctx.prizes;
    const glm::vec2 viewSize{canvasSize.x, 880};
    plat::Image& view = ImageElement(s, "luckySpinScrollRect", &frame, {{0, -70}, viewSize},
                                     art::WhiteSprite(), glm::vec4(0.0f));
    auto& scroll = view.object().add<plat::ScrollView>();
    wheels.luckySpinScrollRect = &scroll;
    plat::Object& panel = Element(s, "LuckySpinPanel", &view.object(), {{0, 0}, {10, 10}});
    scroll.content = Rect(panel);
    plat::Object& centre = Element(s, "LuckySpinCenter", &view.object(), {{0, 0}, {10, 10}});
    auto& snap = view.object().add<ScrollRectSnap>();
    snap.panel = Rect(panel);
    snap.center = Rect(centre);
    snap.scrollRect = &scroll;
    scroll.on_begin_drag = [&snap] { snap.StartDrag(); };
    scroll.on_end_drag = [&snap] { snap.EndDrag(); };
    wheels.luckySpinSnap = &snap;
    wheels.spinWheel.assign(rewards::kWheelCount, nullptr);
    for (int i = 0; i < rewards::kWheelCount; ++i)
        snap.buttons.push_back(Rect(BuildWheel(ctx, &panel, i)));
    FitWheelSpacing(ctx, Rect(view.object()), Rect(panel), snap);
}

// The prize: its picture and its amount over the middle of the wheel. Answers the popup.
plat::Object& BuildPrizePopup(SceneContext& ctx, plat::Object& frame) {
    plat::Scene& s = ctx.scene;
    PrizeWheels& wheels = ctx.prizes;
    wheels.winSprites.clear();
    for (int k = 0; k < 3; ++k) wheels.winSprites.push_back(art::PrizePictureSprite(k));
    const glm::vec2 popupSize{620, 250};
    plat::Image& popupImage = ImageElement(s, "LuckyWinPopup", &frame, {{0, -30}, popupSize},
                                           art::BoxSprite(art::Look::Panel, popupSize));
    popupImage.raycast_target = false;
    plat::Object& popup = popupImage.object();
    popup.add<plat::CanvasGroup>().alpha = 0.0f;
    // Rays turn behind the prize picture, which bounces while the popup shows.
    plat::Image& rays = ImageElement(s, "Rays", &popup, {{-200, 0}, {300, 300}},
                                     art::PrizeIconSprite("rays"), {1.0f, 0.86f, 0.45f, 0.35f});
    rays.raycast_target = false;
    rays.object().add<VIRARotate>().rotation = {0.0f, 0.0f, -40.0f};
    wheels.bigWinImage =
        &ImageElement(s, "bigWinImage", &popup, {{-200, 0}, {190, 190}}, wheels.winSprites[0]);
    wheels.bigWinImage->raycast_target = false;
    auto& bounce = wheels.bigWinImage->object().add<VIRABounce>();
    bounce.bounceX = bounce.bounceY = 0.06f;
    bounce.speed = 6.0f;
    LabelElement(s, "Caption", &popup, {{90, 62}, {400, 44}}, "YOU WIN",
                 {36.0f, palette::kCream, true});
    wheels.luckyWinText = &LabelElement(s, "luckyWinText", &popup, {{90, -14}, {420, 80}}, "0",
                                        {62.0f, palette::kGold, true});
    LabelElement(s, "Coins", &popup, {{90, -74}, {400, 36}}, "COINS",
                 {28.0f, palette::kMuted, true});
    popup.set_active(false);
    return popup;
}

// The celebration after every prize.
void BuildFireworks(SceneContext& ctx, plat::Object& frame) {
    plat::Scene& s = ctx.scene;
    plat::Object& fireworks = Element(s, "fireWorkPS", &frame, {{0, 120}, {10, 10}});
    auto& firework = fireworks.add<UIFirework>();
    firework.colours = {palette::kGold,
                        {1.0f, 0.45f, 0.40f, 1},
                        {0.55f, 0.85f, 1.0f, 1},
                        {0.70f, 1.0f, 0.55f, 1},
                        palette::kWhite};
    for (int k = 0; k < kSparkCount; ++k) {
        plat::Image& spark =
            ImageElement(s, "Spark", &fireworks, {{0, 0}, {34, 34}}, art::SparkSprite());
        spark.raycast_target = false;
        firework.sparks.push_back(&spark);
    }
    fireworks.set_active(false);
    ctx.prizes.fireWorkPS = &fireworks;
}

// The screen's states: hidden, in (fading and growing in), out (fading out), and the prize
// popup of a win, which may play again while it shows.
void AddScreenClips(const PrizeScreenParts& parts) {
    plat::Object& screen = *parts.screen;
    plat::Object& frame = *parts.frame;
    plat::Object& popup = *parts.popup;
    plat::AnimClip hidden;
    hidden.tracks = {HideNow(screen), HideNow(popup)};
    plat::AnimClip in;
    in.tracks = {ShowAt(screen), HideNow(popup),
                 Hold(screen, plat::AnimProperty::Alpha, glm::vec4(kFaintAlpha), 0.0f,
                      glm::vec4(1.0f), kFadeSeconds),
                 Hold(frame, plat::AnimProperty::LocalScale, {0.92f, 0.92f, 1, 0}, 0.0f,
                      {1, 1, 1, 0}, kSlideSeconds, plat::Ease::OutBack)};
    plat::AnimClip out;
    out.tracks = {FadeTo(screen, 0.0f, 0.0f, kFadeSeconds), HideAt(screen, kFadeSeconds),
                  HideAt(popup, kFadeSeconds)};
    // Shown at once, hidden once it has faded (a plain step: not from where it was).
    plat::AnimTrack shownWhileWin;
    shownWhileWin.target = &popup;
    shownWhileWin.property = plat::AnimProperty::Active;
    shownWhileWin.keys = {{0.0f, glm::vec4(1.0f)},
                          {kPrizeShownSeconds + kFadeSeconds, glm::vec4(0.0f)}};
    plat::AnimClip win;
    win.tracks = {
        shownWhileWin,
        Hold(popup, plat::AnimProperty::LocalScale, {0.5f, 0.5f, 1, 0}, 0.0f, {1, 1, 1, 0}, 0.4f,
             plat::Ease::OutBack),
        Hold(popup, plat::AnimProperty::Alpha, glm::vec4(kFaintAlpha), 0.0f, glm::vec4(1.0f), 0.2f),
        Hold(popup, plat::AnimProperty::Alpha, glm::vec4(1.0f), kPrizeShownSeconds, glm::vec4(0.0f),
             kPrizeShownSeconds + kFadeSeconds)};
    plat::Animator& animator = *parts.animator;
    animator.add_state("Hidden", std::move(hidden));
    AddScreenState(animator, "In", PrizeWheels::kIn, std::move(in), /*reenter=*/false);
    AddScreenState(animator, "Out", PrizeWheels::kOut, std::move(out), /*reenter=*/false);
    AddScreenState(animator, "WinIn", PrizeWheels::kWinIn, std::move(win), /*reenter=*/true);
}

}  // namespace

void WheelRest::update() {
    PrizeWheels* wheels = PrizeWheels::Of(world());
    if (!wheels) return;
    const bool spinning = wheels->_bIsSpinning;
    if (wasSpinning_ && !spinning) {
        const auto i = static_cast<size_t>(wheels->currentLuckySpin);
        wheel_ = i < wheels->spinWheel.size() ? wheels->spinWheel[i] : nullptr;
        if (wheel_) {
            from_ = wheel_->angle();
            to_ = std::floor(from_ / rewards::kSectorTurn) * rewards::kSectorTurn +
                  rewards::kRestingAngle;
            elapsed_ = 0.0f;
        }
    }
    wasSpinning_ = spinning;
    if (spinning) wheel_ = nullptr;
    if (!wheel_) return;
    elapsed_ += static_cast<float>(world().time().real_delta_time());
    const float u = std::min(1.0f, elapsed_ / seconds);
    wheel_->set_angle(from_ + (to_ - from_) * (u * u * (3.0f - 2.0f * u)));
    if (u >= 1.0f) wheel_ = nullptr;
}

void MirrorLabel::update() {
    auto* own = object().get<plat::Label>();
    if (!source || !own) return;
    const bool shown = source->object().active_self();
    if (own->enabled() != shown) own->set_enabled(shown);
    if (own->text != source->text) own->set_text(source->text);
}

void FreeWheelCaption::update() {
    PrizeWheels* wheels = PrizeWheels::Of(world());
    if (!wheels || !spinning) return;
    if (spinning->active_self() != wheels->_bIsSpinning) spinning->set_active(wheels->_bIsSpinning);
}

void BuildLuckySpinButton(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    plat::Object* canvas = ctx.canvas;
    StoreDialog* store = &ctx.store;
    PrizeWheels* prizes = &ctx.prizes;

    // Beside the last numbers' button: the prize screen, with the free spin's countdown under.
    const glm::vec2 at{944, -20};
    plat::Button& open =
        RoundButton(s, Call("OpenLuckySpin"), canvas, {at, {104, 104}, kTopLeft, kTopLeft}, "more",
                    [prizes] { prizes->OpenLuckySpin(); });
    plat::Object& button = open.object();
    plat::Object* icon = button.find("Icon");
    auto* iconImage = icon->get<plat::Image>();
    iconImage->sprite = art::PrizeIconSprite("wheel");
    overlay.topButtons.push_back({&button, at, at + glm::vec2(0, 180)});

    prizes->freeLuckySpinCountDownText = &LabelElement(
        s, "freeLuckySpinCountDownText", &button, {{0, -20}, {320, 34}, kBottom, kTop},
        "FREE SPIN IN 0:00:00", {24.0f, palette::kCream, true});
    prizes->freeLuckySpinCountDownText->object().set_active(false);
    // The announcement calls while the free spin is ready, and the icon spins with it; the
    // spin rests while nobody plays, so an idle table draws nothing new.
    plat::Image& ready =
        ImageElement(s, "freeLuckySpinAnnouncement", &button, {{0, -14}, {190, 42}, kBottom, kTop},
                     art::BoxSprite(art::Look::GoldButton, {190, 42}));
    ready.raycast_target = false;
    LabelElement(s, "Caption", &ready.object(), {{0, 1}, {190, 42}}, "FREE SPIN!",
                 {24.0f, palette::kDarkInk, true});
    plat::Object& motion = s.create("IconSpin", &ready.object());
    motion.add<LuckySpinButtonRotation>().rect = icon->get<plat::RectTransform>();
    ready.object().add<RestWhenIdle>().target = &motion;
    prizes->freeLuckySpinAnnouncement = &ready.object();

    // The welcome offer of a new player: its icon and what is left of its day; it opens the
    // store, where the offer is sold.
    // Under the balance, clear of the right-hand buttons whatever the window's shape.
    const glm::vec2 offerAt{24, -134};
    const glm::vec2 offerSize{316, 84};
    plat::Button& offer =
        ButtonElement(s, "welcomeOfferScreen", canvas, {offerAt, offerSize, kTopLeft, kTopLeft},
                      art::BoxSprite(art::Look::Panel, offerSize), [store] { store->OpenInApp(); });
    plat::Object& panel = offer.object();
    overlay.topButtons.push_back({&panel, offerAt, offerAt + glm::vec2(0, 300)});
    plat::Image& gift =
        ImageElement(s, "welcomeOfferIconAnnounce", &panel, {{40, 0}, {54, 54}, kLeft, kCentre},
                     art::PrizeIconSprite("gift"), palette::kGold);
    gift.raycast_target = false;
    prizes->welcomeOfferIconAnnounce = &gift.object();
    prizes->welcomeOferrCountDownText =
        &LabelElement(s, "welcomeOferrCountDownText", &panel, {{36, 0}, {236, 80}},
                      "WELCOME OFFER \n 0:00:00", {21.0f, palette::kCream, true});
    prizes->welcomeOfferScreen = &panel;
    panel.set_active(false);
}

void BuildPrizeScreen(SceneContext& ctx) {
    const glm::vec2 canvasSize = ctx.canvas->get<plat::Canvas>()->size(ctx.world.screen_size());
    PrizeScreenParts parts = BuildScreenFrame(ctx, canvasSize);
    BuildTitleBar(ctx, *parts.frame);
    BuildWheelList(ctx, *parts.frame, canvasSize);
    parts.popup = &BuildPrizePopup(ctx, *parts.frame);
    BuildFireworks(ctx, *parts.frame);
    parts.screen->set_active(false);
    AddScreenClips(parts);
}

}  // namespace scenes::screens
