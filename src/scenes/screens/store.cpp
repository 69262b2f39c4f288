// The store: its button on the table view, the store dialog with its thank-you popup, the
// sandbox store's purchase confirmation and the sandbox advert.

#include "monetization/adverts.h"
#include "monetization/purchaser.h"
#include "monetization/sandbox_screens.h"
#include "monetization/store_dialog.h"
#include "platform/loop/world.h"
#include "platform/render/painter.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/picture_cache.h"
#include "rewards/prize_wheels.h"
#include "scenes/screens/screens.h"

namespace scenes::screens {
namespace {

// Tints the star on the silver wheel's card, to tell it from the golden wheel's cards, which use
// palette::kGold.
constexpr glm::vec4 kSilver{0.82f, 0.84f, 0.88f, 1.0f};
// Seconds the thank-you popup stays before it fades.
constexpr float kThankYouSeconds = 2.4f;

// The amounts the thank-you pictures show, picture n at n-1.
constexpr const char* kThankYouAmounts[4] = {"20,000,000", "50,000,000", "200,000,000",
                                             "500,000,000"};

// A picture of a bought amount: a heap of coins growing with the pack, and the amount.
std::shared_ptr<plat::Sprite> ThankYouPicture(int index) {
    // The index must be 1 to 4: it is a picture number, not an array position, and the amount is
    // read at index - 1. The size given here is used twice, for the cache entry and for the
    // texture, and the layout below is in these pixels.
    constexpr int kW = 640, kH = 200;
    const std::string name = "thank_you_" + std::to_string(index);
    // The picture's name is part of the cache key, so each index needs a name of its own. The
    // inner paint lambda holds its own copy of the index because painting happens after this
    // function has returned, when a reference to the parameter would dangle.
    return plat::cached_sprite("store/" + name, {kW, kH}, [&] {
        // Painted when the thank-you popup first shows it.
        auto paint = [index](plat::Painter& p) {
            const glm::vec4 rim{0.62f, 0.42f, 0.12f, 1.0f};
            const glm::vec4 face{0.98f, 0.84f, 0.42f, 1.0f};
            // Stacks of coins, one more per pack, each a little taller.
            for (int s = 0; s <= index; ++s) {
                // Picture 1 draws two stacks, at x 50 and 86; picture 4 draws five, the last at x
                // 194. With a half width of 29 that one ends at 223, which leaves the right side
                // free for the amount.
                const float x = 50.0f + 36.0f * static_cast<float>(s);
                // The stacks hold 4, 6, 8, 10 and 12 coins. The tallest has its top coin at y =
                // 170 - 11 * 11 = 49, still well inside the 200 pixel height; a fifth pack would
                // need this checked again.
                const int coins = 4 + 2 * s;
                for (int c = 0; c < coins; ++c) {
                    // Coins are drawn from the bottom up, 11 pixels apart though each is 20 high,
                    // so every coin covers the upper part of the one below and leaves its lower
                    // edge showing.
                    const float y = 170.0f - 11.0f * static_cast<float>(c);
                    p.rounded_rect({x - 29, y - 10}, {x + 29, y + 10}, 9, rim);
                    // The face stops 5 pixels below the centre while the rim goes on to 10, which
                    // leaves a thicker dark band at the bottom and gives the coin its thickness.
                    p.rounded_rect({x - 26, y - 9}, {x + 26, y + 5}, 7, face);
                }
            }
            plat::TextStyle ink;
            ink.size = 52.0f;
            ink.weight = plat::FontWeight::Bold;
            ink.color = face;
            ink.align = plat::HAlign::Right;
            p.text(kThankYouAmounts[index - 1], {kW - 20.0f, 80.0f}, ink);
            // The same style serves for the second line: only size and colour change, while the
            // bold weight and right alignment carry over, so both lines end at the same x.
            ink.size = 30.0f;
            ink.color = {0.98f, 0.94f, 0.84f, 1.0f};
            p.text("COINS", {kW - 20.0f, 140.0f}, ink);
        };

        auto sprite = std::make_shared<plat::Sprite>();
        sprite->texture = plat::paint_later(kW, kH, glm::vec4(0.0f), paint);
        sprite->name = name;
        sprite->texture->name = name;
        return sprite;
    });
}

// One product of the store dialog: a card that buys it, with its caption and price label.
plat::Label& ProductCard(plat::Scene& s, const std::string& name, plat::Object* panel, glm::vec2 at,
                         const std::string& icon, glm::vec4 iconInk, const std::string& amount,
                         const std::string& caption, std::function<void()> buy,
                         const std::string& priceName) {
    // Cards stand 370 apart in the dialog, so a width of 330 leaves gaps of 40. The outer cards
    // reach 555 + 165 = 720, inside the panel's half width of 760.
    const glm::vec2 size{330, 300};
    plat::Button& card = ButtonElement(s, name, panel, {at, size},
                                       art::BoxSprite(art::Look::Well, size), std::move(buy));
    plat::Object& o = card.object();
    ImageElement(s, "Icon", &o, {{0, 78}, {96, 96}}, art::IconSprite(icon), iconInk);
    LabelElement(s, "Amount", &o, {{0, 2}, {310, 48}}, amount, {38.0f, palette::kGold, true});
    LabelElement(s, "Caption", &o, {{0, -40}, {310, 34}}, caption, {24.0f, palette::kCream});
    plat::Image& pill = ImageElement(s, "PricePill", &o, {{0, -106}, {230, 64}},
                                     art::BoxSprite(art::Look::GoldButton, {230, 64}));
    // The pill lies over the card's button, so it lets the pointer through and a press on the
    // price still buys.
    pill.raycast_target = false;
    // The label starts empty and is returned for the caller to hand to the purchaser. Its place in
    // the tree, label on pill on card, is relied on when the welcome offer's card is looked up
    // from its label.
    return LabelElement(s, priceName, &pill.object(), {{0, 0}, {220, 60}}, "",
                        {32.0f, palette::kDarkInk, true});
}

// The store dialog's animator: hidden, in, out, and the thank-you popup over the open dialog
// or on its own (a purchase that arrives while the dialog is shut, as one delivered at start).
void StoreStates(plat::Animator& animator, plat::Object& dialog, plat::Object& panel,
                 plat::Object& popup) {
    // Must match the offset the panel is built with in BuildStoreDialog, so that the first opening
    // rises from the same place as one after a close.
    constexpr glm::vec2 kLow{0.0f, -70.0f};
    // Hidden, In and Out all put the popup away, so entering one of them while a thank-you is
    // still playing leaves no popup behind.
    auto popupAway = [&](plat::AnimClip& clip) { clip.tracks.push_back(HideNow(popup)); };

    plat::AnimClip hidden;
    hidden.tracks = {HideNow(dialog)};
    popupAway(hidden);
    plat::AnimClip in;
    in.tracks = {ShowAt(dialog),
                 Hold(dialog, plat::AnimProperty::Alpha, glm::vec4(kFaintAlpha), 0.0f,
                      glm::vec4(1.0f), kFadeSeconds),
                 SlideTo(panel, {0, 0}, 0.0f, kSlideSeconds, plat::Ease::OutBack)};
    popupAway(in);
    plat::AnimClip out;
    // The dialog is switched off only at kFadeSeconds, when the fade and the panel's drop have
    // both ended; hiding it sooner would cut them off.
    out.tracks = {FadeTo(dialog, 0.0f, 0.0f, kFadeSeconds),
                  SlideTo(panel, kLow, 0.0f, kFadeSeconds, plat::Ease::In),
                  HideAt(dialog, kFadeSeconds)};
    popupAway(out);

    // Builds the popup's clip for both cases; they differ only in what happens to the dialog
    // underneath. The clips keep pointers to the popup, dialog and panel, so those objects must
    // live as long as the animator does.
    auto thankYou = [&](bool overDialog) {
        plat::AnimClip clip;
        // One track per property: the popup shows, grows in, stays, fades and hides.
        const float end = kThankYouSeconds + 0.3f;
        plat::AnimTrack shown{
            &popup, plat::AnimProperty::Active, {{0.0f, glm::vec4(1.0f)}, {end, glm::vec4(0.0f)}}};
        // Full at 0.2 s, held until 2.4 s and gone at 2.7 s, the same moment the Active track
        // switches the object off. Both use the same end time so that the popup neither vanishes
        // in mid-fade nor stays active when invisible.
        plat::AnimTrack alpha{&popup,
                              plat::AnimProperty::Alpha,
                              {{0.0f, glm::vec4(kFaintAlpha)},
                               {0.2f, glm::vec4(1.0f)},
                               {kThankYouSeconds, glm::vec4(1.0f)},
                               {end, glm::vec4(0.0f)}}};
        // Full size is reached at 0.35 s, slightly after the popup is opaque, and OutBack carries
        // it a little past 1.0 before it settles.
        plat::AnimTrack grow{&popup,
                             plat::AnimProperty::LocalScale,
                             {{0.0f, glm::vec4(0.7f)}, {0.35f, glm::vec4(1.0f)}},
                             plat::Ease::OutBack};
        clip.tracks = {shown, alpha, grow};
        if (overDialog) {
            // An entry cut short by the purchase still ends where the open dialog stands.
            clip.tracks.push_back(FadeTo(dialog, 1.0f, 0.0f, kFadeSeconds));
            clip.tracks.push_back(SlideTo(panel, {0, 0}, 0.0f, kSlideSeconds));
        } else {
            // A purchase can arrive while the closing fade is still running, so the dialog is
            // hidden at once here rather than left half faded behind the popup.
            clip.tracks.push_back(HideNow(dialog));
        }
        return clip;
    };

    // Added first, as the state the animator rests in before any trigger, and it agrees with the
    // dialog and popup being built inactive.
    animator.add_state("Hidden", std::move(hidden));
    AddScreenState(animator, "In", StoreDialog::kIn, std::move(in), /*reenter=*/false);
    AddScreenState(animator, "Out", StoreDialog::kOut, std::move(out), /*reenter=*/false);
    animator.add_state("ThankYouOverDialog", thankYou(true));
    animator.add_state("ThankYouAlone", thankYou(false));
    const std::string kThankYou = StoreDialog::kThankYouIn;
    // The state the animator is in decides which popup plays, with one trigger for both. Out
    // counts as shut just like Hidden, because the animator stays in Out after a close.
    animator.add_transition("In", kThankYou, "ThankYouOverDialog");
    // The self transition restarts the clip, so a second purchase made while the first thank-you
    // shows, or after it has faded, gets its full time on screen.
    animator.add_transition("ThankYouOverDialog", kThankYou, "ThankYouOverDialog", true);
    animator.add_transition("Hidden", kThankYou, "ThankYouAlone");
    animator.add_transition("Out", kThankYou, "ThankYouAlone");
    animator.add_transition("ThankYouAlone", kThankYou, "ThankYouAlone", true);
}

void BuildStoreDialog(SceneContext& ctx, Purchaser& purchaser) {
    plat::Scene& s = ctx.scene;
    StoreDialog* store = &ctx.store;
    RewardedAdverts* adverts = &ctx.adverts;
    // The button callbacks run long after this function returns, so they capture pointers to
    // components by value, not references to these locals.
    Purchaser* buyer = &purchaser;

    // The animator sits on a parent that is never hidden, with the dialog and the popup as
    // separate children. That lets it bring back a dialog it has switched off, and show the popup
    // while the dialog is hidden.
    plat::Object& animatorObject = s.create("inAppAnimator", ctx.canvas);
    plat::Animator& animator = animatorObject.add<plat::Animator>();
    store->inAppAnimator = &animator;
    plat::Image& shade = ImageElement(s, "InAppDialog", &animatorObject, {{0, 0}, {6000, 6000}},
                                      art::WhiteSprite(), palette::kShade);
    plat::Object& dialog = shade.object();
    dialog.add<plat::CanvasGroup>().alpha = 0.0f;
    const glm::vec2 panelSize{1520, 900};
    plat::Object& panel = ImageElement(s, "Panel", &dialog, {{0, -70}, panelSize},
                                       art::BoxSprite(art::Look::Panel, panelSize))
                              .object();
    dialog.set_active(false);

    LabelElement(s, "Title", &panel, {{0, 380}, {900, 70}}, "STORE", {56.0f, palette::kGold, true});
    LabelElement(s, "SandboxNotice", &panel, {{0, 326}, {900, 36}},
                 "Sandbox store: no money is charged", {24.0f, palette::kMuted});
    RoundButton(s, Call("CloseInApp"), &panel, {{-30, -30}, {96, 96}, kTopRight, kTopRight},
                "close", [store] { store->CloseInApp(); });
    // The advert type is passed as a number both to the call and to the button's name; the two
    // must stay the same so that the name tells what the button does.
    IconButton(s, Call("ShowRewardedAd", static_cast<int>(RewardedAdverts::AdType::COINS)), &panel,
               {{30, -36}, {400, 88}, kTopLeft, kTopLeft}, art::Look::DarkButton, "star",
               "ADVERT: +10,000", [adverts] {
                   adverts->ShowRewardedAd(static_cast<int>(RewardedAdverts::AdType::COINS));
               });

    const float xs[4] = {-555.0f, -185.0f, 185.0f, 555.0f};
    plat::Label* packPrice[4];
    // Packs are numbered from 1 but the arrays from 0: for i = 0 the card calls BuyCoins(1), shows
    // "20,000,000" and names its label "coins1Text". Sharing the amounts with the thank-you
    // pictures keeps the card and the popup in agreement.
    for (int i = 0; i < 4; ++i)
        packPrice[i] = &ProductCard(
            s, Call("BuyCoins", i + 1), &panel, {xs[i], 110}, "coin", palette::kWhite,
            kThankYouAmounts[i], "COINS", [buyer, i] { buyer->BuyCoins(i + 1); },
            "coins" + std::to_string(i + 1) + "Text");
    purchaser.coins1Text = packPrice[0];
    purchaser.coins2Text = packPrice[1];
    purchaser.coins3Text = packPrice[2];
    purchaser.coins4Text = packPrice[3];
    purchaser.welcomeOfferText = &ProductCard(
        s, Call("BuyWelcomeOffer"), &panel, {xs[0], -235}, "coin", palette::kGold, "50,000,000",
        "+ GENTLEMAN WHEEL", [buyer] { buyer->BuyWelcomeOffer(); }, "welcomeOfferText");
    // The card's object: the price label sits on its pill, the pill on the card.
    ctx.store.welcomeOfferProduct = purchaser.welcomeOfferText->object().parent()->parent();
    purchaser.golden5Spins = &ProductCard(
        s, Call("Buy5FreeSpins"), &panel, {xs[1], -235}, "star", palette::kGold, "5 SPINS",
        "OF THE GOLDEN WHEEL", [buyer] { buyer->Buy5FreeSpins(); }, "golden5Spins");
    // The argument picks the wheel, 1 for silver and 2 for golden, and also keeps the names of
    // these two cards apart.
    purchaser.luckySilverSpinText = &ProductCard(
        s, Call("BuyLuckySpin", 1), &panel, {xs[2], -235}, "star", kSilver, "1 SPIN",
        "OF THE SILVER WHEEL", [buyer] { buyer->BuyLuckySpin(1); }, "luckySilverSpinText");
    purchaser.luckyGoldenSpinText = &ProductCard(
        s, Call("BuyLuckySpin", 2), &panel, {xs[3], -235}, "star", palette::kGold, "1 SPIN",
        "OF THE GOLDEN WHEEL", [buyer] { buyer->BuyLuckySpin(2); }, "luckyGoldenSpinText");

    // The thank-you popup, over the dialog; it takes no touches.
    const glm::vec2 popupSize{760, 420};
    plat::Image& popupImage = ImageElement(s, "ThankYouPopup", &animatorObject, {{0, 0}, popupSize},
                                           art::BoxSprite(art::Look::Panel, popupSize));
    popupImage.raycast_target = false;
    plat::Object& popup = popupImage.object();
    popup.add<plat::CanvasGroup>().alpha = 0.0f;
    LabelElement(s, "Title", &popup, {{0, 140}, {700, 70}}, "THANK YOU!",
                 {56.0f, palette::kGold, true});
    plat::Image& amount =
        ImageElement(s, "thankYouAmount", &popup, {{0, -30}, {640, 200}}, ThankYouPicture(1));
    amount.raycast_target = false;
    store->thankYouAmount = &amount;
    // Pushed in pack order, so the picture for pack n is at n - 1. The first is the same cached
    // picture the image above starts with.
    for (int i = 1; i <= 4; ++i) store->thankYouValues.push_back(ThankYouPicture(i));
    // Stands in the same place as the picture of the amount, so only one of the two can be shown
    // at a time; the popup starts with the picture.
    plat::Label& golden = LabelElement(s, "thankYouGoldenSpinText", &popup, {{0, -30}, {700, 80}},
                                       "+5 GOLDEN SPINS", {60.0f, palette::kGold, true});
    golden.object().set_active(false);
    store->thankYouGoldenSpinText = &golden;
    popup.set_active(false);

    // Comes last because the clips refer to the finished dialog, panel and popup.
    StoreStates(animator, dialog, panel, popup);
}

void BuildPurchaseConfirmation(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    Dialog d = MakeDialog(s, ctx.canvas, "confirmAnimator", "PurchaseConfirmDialog", {1040, 500});
    // The component goes on the object that is always shown, not on the dialog, so it stays active
    // while the dialog is hidden and can open it.
    auto& dialog = d.animatorObject->add<PurchaseConfirmationDialog>();
    dialog.confirmAnimator = d.animator;
    ctx.store.purchaseConfirmation = &dialog;
    LabelElement(s, "Title", d.panel, {{0, 180}, {820, 64}}, "CONFIRM PURCHASE",
                 {46.0f, palette::kGold, true});
    // Room for the longest title, the welcome offer's.
    dialog.productTitleText = &LabelElement(s, "productTitleText", d.panel, {{0, 100}, {960, 44}},
                                            "", {28.0f, palette::kCream});
    dialog.productPriceText = &LabelElement(s, "productPriceText", d.panel, {{0, 30}, {820, 70}},
                                            "", {60.0f, palette::kGold, true});
    LabelElement(s, "SandboxNotice", d.panel, {{0, -45}, {840, 40}},
                 PurchaseConfirmationDialog::kSandboxNotice, {28.0f, palette::kMuted, true});
    // Capturing the pointer keeps both buttons acting on the one component that the store also
    // holds.
    PurchaseConfirmationDialog* answer = &dialog;
    ButtonElement(s, Call("Cancel"), d.panel, {{-200, -160}, {320, 96}},
                  art::BoxSprite(art::Look::DarkButton, {320, 96}), [answer] { answer->Cancel(); },
                  "CANCEL", {34.0f, palette::kCream, true});
    ButtonElement(s, Call("Confirm"), d.panel, {{200, -160}, {320, 96}},
                  art::BoxSprite(art::Look::GoldButton, {320, 96}), [answer] { answer->Confirm(); },
                  "CONFIRM", {34.0f, palette::kDarkInk, true});
}

void BuildAdvert(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    plat::Object& holder = s.create("AdvertScreen", ctx.canvas);
    auto& screen = holder.add<AdvertScreen>();
    // Opaque, unlike the shade of the other dialogs, so nothing of the game shows through while
    // the advert runs.
    plat::Image& back = ImageElement(s, "advertObject", &holder, {{0, 0}, {6000, 6000}},
                                     art::WhiteSprite(), {0.05f, 0.04f, 0.08f, 1.0f});
    plat::Object& advert = back.object();
    // The screen component stays on the active holder and is given this child to show and hide.
    screen.advertObject = &advert;
    LabelElement(s, "Title", &advert, {{0, 250}, {1400, 90}}, "SANDBOX ADVERT",
                 {80.0f, palette::kGold, true});
    ImageElement(s, "Picture", &advert, {{0, 40}, {260, 260}}, art::IconSprite("coin"));
    LabelElement(s, "Text", &advert, {{0, -150}, {1400, 44}},
                 "A stand-in for an advert network: watch to the end for the reward.",
                 {30.0f, palette::kCream});
    screen.countdownText = &LabelElement(s, "countdownText", &advert, {{0, -230}, {900, 60}},
                                         "REWARD IN 5", {44.0f, palette::kGold, true});
    // The skip button keeps to the corner of the screen, whatever its shape.
    const glm::vec2 visible = ctx.canvas->get<plat::Canvas>()->size(ctx.world.screen_size());
    // The backdrop is 6000 units across, so a button anchored to its corner would land far off
    // screen. This frame has the canvas's own size, which brings its top right corner to the
    // visible one.
    plat::Object& frame = Element(s, "Frame", &advert, {{0, 0}, visible});
    AdvertScreen* skip = &screen;
    ButtonElement(s, Call("Skip"), &frame, {{-40, -40}, {260, 90}, kTopRight, kTopRight},
                  art::BoxSprite(art::Look::DarkButton, {260, 90}), [skip] { skip->Skip(); },
                  "SKIP", {34.0f, palette::kCream, true});
    advert.set_active(false);
}

}  // namespace

void BuildStoreButton(SceneContext& ctx, Overlay& overlay) {
    StoreDialog* store = &ctx.store;
    // The first of the screen buttons at the top right (store, shop, settings, statistics), clear
    // of the welcome offer's panel at the left.
    const glm::vec2 at{-384, -20};
    plat::Button& open = RoundButton(ctx.scene, Call("OpenInApp"), ctx.canvas,
                                     {at, {104, 104}, kTopRight, kTopRight}, "coin",
                                     [store] { store->OpenInApp(); });
    // The button's lower edge is 20 + 104 = 124 below the top of the canvas, so a rise of 180
    // takes it out of view with 56 to spare.
    overlay.topButtons.push_back({&open.object(), at, at + glm::vec2(0, 180)});
}

void BuildStore(SceneContext& ctx) {
    // Created before the dialog, whose cards capture a pointer to it and whose price labels are
    // stored in it. The prize wheels share the same purchaser.
    auto& purchaser = ctx.scene.create("Purchaser").add<Purchaser>();
    ctx.prizes.purchaseScript = &purchaser;
    // The order is the drawing order: the confirmation has to cover the store dialog it is opened
    // from, and the advert covers both.
    BuildStoreDialog(ctx, purchaser);
    BuildPurchaseConfirmation(ctx);
    BuildAdvert(ctx);
}

}  // namespace scenes::screens
