// The table view: balance and bet, the bet buttons, the spin, the screen buttons.

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screens/screens.h"
#include "shell/casino_shop.h"
#include "shell/save_notice.h"
#include "shell/settings_screen.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

namespace scenes::screens {
namespace {

// Off-screen offsets of the bands while the ball runs.
constexpr float kAwayUp = 180.0f;
// Negative because y grows upwards: a band resting 20 above the bottom edge goes to 20 - 200 =
// -180. The bet row is 100 tall and the spin 112, so their tops end at -80 and -68, below the
// screen.
constexpr float kAwayDown = -200.0f;

}  // namespace

// Builds the controls once, and hands pointers to them to the objects that drive them later: the
// game gets the two amount labels, the overlay gets each movable band with its resting and away
// positions, and SaveNotice gets the warning label. A new button that should leave with its band
// needs an overlay entry as well as its ActsIn call.
void BuildTableView(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    plat::Object* canvas = ctx.canvas;
    // Plain pointers, so that the click handlers can copy them. The handlers run after this
    // function has returned, when a captured reference to one of these locals would dangle.
    GameController* game = &ctx.game;
    UIController* ui = &ctx.ui;
    CasinoShop* shop = &ctx.shop;
    SettingsScreen* settingsScreen = &ctx.settings;

    // Balance left and bet, top left; they stay while the ball runs.
    const Place barAt{{24, -20}, {780, 104}, kTopLeft, kTopLeft};
    plat::Object& bar =
        ImageElement(s, "BalanceBar", canvas, barAt, art::BoxSprite(art::Look::Panel, barAt.size))
            .object();
    // The resting position is the same value the bar was placed with, so moving it back lands
    // exactly where it was built. Away is -20 + 180 = 160; with the pivot at the top, the 104 tall
    // bar then has its lower edge 56 above the screen.
    overlay.balanceBar = {&bar, barAt.pos, barAt.pos + glm::vec2(0, kAwayUp)};
    ImageElement(s, "CoinIcon", &bar, {{58, 0}, {66, 66}, kLeft, kCentre}, art::IconSprite("coin"));
    const TextStyle caption{19.0f, palette::kMuted, true, plat::TextAlign::Left};
    const TextStyle amount{46.0f, palette::kGold, true, plat::TextAlign::Left};
    LabelElement(s, "BalanceCaption", &bar, {{106, 27}, {270, 26}, kLeft, kLeft}, "BALANCE",
                 caption);
    // The label ends at 106 + 290 = 396, short of the divider at 410. A wider amount field needs
    // the divider and the bet column moved too.
    game->totalCountText = &LabelElement(s, "totalCountText", &bar,
                                         {{106, -12}, {290, 56}, kLeft, kLeft}, "0", amount);
    ImageElement(s, "Divider", &bar, {{410, 0}, {2, 66}, kLeft, kCentre}, art::WhiteSprite(),
                 {1, 1, 1, 0.14f});
    LabelElement(s, "BetCaption", &bar, {{440, 27}, {300, 26}, kLeft, kLeft}, "TOTAL BET", caption);
    TextStyle bet = amount;
    bet.color = palette::kCream;
    game->betCountText =
        &LabelElement(s, "betCountText", &bar, {{440, -12}, {310, 56}, kLeft, kLeft}, "0", bet);

    // The last numbers come in under the bar, from the button beside it.
    const glm::vec2 lastAt{820, -20};
    // The bar ends at 24 + 780 = 804, so x = 820 leaves a gap of 16; a change to the bar's width
    // must be carried over here by hand.
    plat::Button& last =
        RoundButton(s, Call("LastNumbersIN"), canvas, {lastAt, {104, 104}, kTopLeft, kTopLeft},
                    "history", [ui] { ui->LastNumbersIN(); });
    overlay.topButtons.push_back({&last.object(), lastAt, lastAt + glm::vec2(0, kAwayUp)});
    ActsIn(ctx, last, ScreenOp::TableTouch);

    // Screen buttons, top right: statistics, settings; shop, prizes and store will stand to the
    // left.
    const glm::vec2 statsAt{-24, -20};
    plat::Button& stats =
        RoundButton(s, Call("ToStats"), canvas, {statsAt, {104, 104}, kTopRight, kTopRight},
                    "stats", [ui] { ui->ToStats(); });
    overlay.topButtons.push_back({&stats.object(), statsAt, statsAt + glm::vec2(0, kAwayUp)});
    ActsIn(ctx, stats, ScreenOp::OpenStats);
    // Steps of 120 leave 16 between buttons 104 wide: -24, -144, -264. The next one to the left
    // would go at -384.
    const glm::vec2 settingsAt{-144, -20};
    plat::Button& settings =
        RoundButton(s, Call("ToSettings"), canvas, {settingsAt, {104, 104}, kTopRight, kTopRight},
                    "settings", [settingsScreen] { settingsScreen->ToSettings(); });
    overlay.topButtons.push_back(
        {&settings.object(), settingsAt, settingsAt + glm::vec2(0, kAwayUp)});
    ActsIn(ctx, settings, ScreenOp::OpenSettings);
    const glm::vec2 casinoAt{-264, -20};
    plat::Button& casino =
        RoundButton(s, Call("ToCasino"), canvas, {casinoAt, {104, 104}, kTopRight, kTopRight},
                    "shop", [shop] { shop->ToCasino(); });
    overlay.topButtons.push_back({&casino.object(), casinoAt, casinoAt + glm::vec2(0, kAwayUp)});
    ActsIn(ctx, casino, ScreenOp::OpenCasino);

    // Bet editing, bottom left.
    const glm::vec2 betAt{24, 20};
    // The three buttons are children of this row, so one overlay entry moves them together. Its
    // width is the last button's offset plus its width, 482 + 222 = 704, and the step of 241
    // leaves gaps of 19.
    plat::Object& bets =
        Element(s, "BetButtons", canvas, {betAt, {704, 100}, kBottomLeft, kBottomLeft});
    const glm::vec2 size{222, 96};
    plat::Button& undo =
        IconButton(s, Call("Undo"), &bets, {{0, 0}, size, kLeft, kLeft}, art::Look::DarkButton,
                   "undo", "UNDO", [game] { game->Undo(); });
    plat::Button& clear =
        IconButton(s, Call("ResetBet"), &bets, {{241, 0}, size, kLeft, kLeft},
                   art::Look::DarkButton, "clear", "CLEAR", [game] { game->ResetBet(true); });
    plat::Button& repeat =
        IconButton(s, Call("RepeatBet"), &bets, {{482, 0}, size, kLeft, kLeft},
                   art::Look::DarkButton, "repeat", "REPEAT", [game] { game->RepeatBet(); });
    // The row moves as one, but the screen operation is set on each button separately, so a fourth
    // button must join this list.
    for (plat::Button* b : {&undo, &clear, &repeat}) ActsIn(ctx, *b, ScreenOp::BetEdit);
    overlay.betControls.push_back({&bets, betAt, betAt + glm::vec2(0, kAwayDown)});

    // The spin, bottom right under the chips.
    const glm::vec2 spinAt{-kChipBarGap, 20};
    plat::Button& spin = ButtonElement(
        s, Call("Spin"), canvas, {spinAt, {kChipBarWidth, 112}, kBottomRight, kBottomRight},
        art::BoxSprite(art::Look::RedButton, {kChipBarWidth, 112}), [ui] { ui->Spin(); }, "SPIN",
        {58.0f, palette::kCream, true});
    // Lifts the word 3 units within the button. This needs a child named "Caption" that has a
    // RectTransform, as both lookups are used directly.
    spin.object().find("Caption")->get<plat::RectTransform>()->set_anchored_position(
        glm::vec2(0, 3));
    ActsIn(ctx, spin, ScreenOp::Spin);
    overlay.betControls.push_back({&spin.object(), spinAt, spinAt + glm::vec2(0, kAwayDown)});

    // Shown while the ball runs.
    plat::Label& hint =
        LabelElement(s, "RouletteHint", canvas, {{0, 56}, {1200, 44}, kBottom, kBottom},
                     "TAP THE SCREEN TO CHANGE THE VIEW", {28.0f, palette::kMuted, true});
    // Hidden by transparency while the object stays active, so showing it means raising the alpha;
    // the warning label below is switched off instead.
    hint.color.a = 0.0f;
    overlay.rouletteHint = &hint.object();

    // Over the bet buttons while saves do not reach the disk, and for a while after a start
    // that mended a damaged save.
    plat::Label& warning =
        LabelElement(s, "saveWarningText", canvas, {{-150, 128}, {660, 30}, kBottom, kBottom}, "",
                     {19.0f, palette::kLose, true});
    warning.object().set_active(false);
    // The notice sits on an object of its own, apart from the label it controls, because that
    // label starts inactive.
    s.create("SaveNotice").add<SaveNotice>().saveWarningText = &warning;
}

}  // namespace scenes::screens
