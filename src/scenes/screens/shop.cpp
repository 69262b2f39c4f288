// The casino shop's screen: the three kind tabs with their sliding highlight bar, the looked-at
// item's name and price between the previous and next buttons, the buy and select buttons, the
// shop's balance and the way back. The middle of the screen stays clear: the camera shows the
// item there on the 3D wheel and table.

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screens/screens.h"
#include "shell/casino_shop.h"
#include "shell/selector_script.h"
#include "shell/ui_controller.h"

namespace scenes::screens {
namespace {

constexpr glm::vec4 kShortRed{1.0f, 0.32f, 0.28f, 1.0f};

// The tabs stand where the highlight bar's slides end (canvas units from the centre).
struct Tab {
    const char* operation;
    const char* caption;
    float x;
};
constexpr Tab kTabs[3] = {{"ToWheel", "WHEELS", -656.0f},
                          {"ToTurret", "TURRETS", -111.0f},
                          {"ToTable", "TABLES", 428.0f}};
constexpr float kTabY = 462.0f;
constexpr glm::vec2 kTabSize{500.0f, 88.0f};
constexpr float kBarY = kTabY - 0.5f * kTabSize.y - 8.0f;
// The bottom row stands clear of the privacy notice's band (up to 126 from the bottom).
constexpr float kBottomRowY = 140.0f;
// Gap to the window's edges and the width of the shop's balance (room for "120.52M").
constexpr float kMargin = 18.0f;
constexpr float kBalanceWidth = 340.0f;
constexpr glm::vec2 kBackSize{240, 96};
// Half the width of the item row: its panel and the previous and next buttons.
constexpr float kItemRowHalf = 635.0f;

// The price shakes and flashes red when the balance left does not reach it.
void AddShortOfCoins(plat::Label& cost) {
    plat::Object& o = cost.object();
    auto& animator = o.add<plat::Animator>();
    const glm::vec2 home = o.get<plat::RectTransform>()->anchored_position();
    plat::AnimClip idle;
    plat::AnimClip in;
    plat::AnimTrack shake;
    shake.target = &o;
    shake.property = plat::AnimProperty::AnchoredPosition;
    shake.ease = plat::Ease::Smooth;
    const float offsets[] = {0, -18, 16, -12, 9, -5, 0};
    for (int i = 0; i < 7; ++i)
        shake.keys.push_back(
            {0.06f * static_cast<float>(i), glm::vec4(home.x + offsets[i], home.y, 0, 0)});
    in.tracks.push_back(shake);
    const glm::vec4 normal = cost.color;
    plat::Label* label = &cost;
    in.events.push_back({0.0f, [label] { label->set_color(kShortRed); }});
    in.events.push_back({0.7f, [label, normal] { label->set_color(normal); }});
    in.duration = 0.7f;
    animator.add_state("Idle", std::move(idle));
    animator.add_state("In", std::move(in));
    animator.add_transition("", CasinoShop::kShortOfCoins, "In", /*to_self=*/true);
}

}  // namespace

void BuildShop(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    UIController* ui = &ctx.ui;
    CasinoShop* shop = &ctx.shop;

    plat::Object& root = Element(s, "CasinoScreen", ctx.canvas, {{0, 0}, {1920, 1080}});
    root.add<plat::CanvasGroup>().alpha = 0.0f;
    root.set_active(false);
    FillCanvas(ctx, root);

    // The shop's balance, top right beside the tabs.
    const glm::vec2 coinsSize{kBalanceWidth, 100};
    plat::Object& coins =
        ImageElement(s, "CasinoBalance", &root, {{-kMargin, -20}, coinsSize, kTopRight, kTopRight},
                     art::BoxSprite(art::Look::Panel, coinsSize))
            .object();
    ImageElement(s, "CoinIcon", &coins, {{48, 0}, {60, 60}, kLeft, kCentre},
                 art::IconSprite("coin"));
    shop->coinCountCasino = &LabelElement(s, "coinCountCasino", &coins,
                                          {{88, 0}, {kBalanceWidth - 104, 60}, kLeft, kLeft}, "0",
                                          {44.0f, palette::kGold, true, plat::TextAlign::Left});

    // The kinds, along the top, on a bar of their own. The tabs keep the places the highlight
    // bar slides to inside their strip; the strip shrinks where the window is too narrow for
    // it and the balance side by side.
    plat::Object& strip = Element(s, "TabStrip", &root, {{0, 0}, {1920, 1080}});
    const glm::vec2 tabBarSize{kTabs[2].x - kTabs[0].x + kTabSize.x + 60.0f, kTabSize.y + 48.0f};
    const glm::vec2 tabBarAt{0.5f * (kTabs[0].x + kTabs[2].x) - 18.0f, kTabY + 4.0f};
    ImageElement(s, "TabBar", &strip, {tabBarAt, tabBarSize},
                 art::BoxSprite(art::Look::Panel, tabBarSize));
    for (const Tab& tab : kTabs) {
        const std::string op = tab.operation;
        ButtonElement(s, Call(op), &strip, {{tab.x, kTabY}, kTabSize},
                      art::BoxSprite(art::Look::Tab, kTabSize),
                      [shop, op] {
                          if (op == "ToWheel") shop->ToWheel();
                          if (op == "ToTurret") shop->ToTurret();
                          if (op == "ToTable") shop->ToTable();
                      },
                      tab.caption, {40.0f, palette::kCream, true});
    }
    plat::Image& bar = ImageElement(s, "selectorScript", &strip, {{kTabs[0].x, kBarY}, {420, 8}},
                                    art::WhiteSprite(), palette::kGold);
    bar.raycast_target = false;
    auto& selector = bar.object().add<SelectorScript>();
    selector.rect = bar.object().get<plat::RectTransform>();
    shop->selectorScript = &selector;
    const float barLeft = tabBarAt.x - 0.5f * tabBarSize.x;
    const float topGap = 540.0f - (tabBarAt.y + 0.5f * tabBarSize.y);
    plat::Object* stripObject = &strip;
    OnCanvasFit(ctx, [stripObject, barLeft, topGap, tabBarSize](glm::vec2 canvas) {
        const float room = canvas.x - 3.0f * kMargin - kBalanceWidth;
        const float k = std::min(1.0f, room / tabBarSize.x);
        // The bar's left edge on the left margin, its top the same gap under the top.
        const float top = 0.5f * canvas.y - topGap;
        stripObject->get<plat::RectTransform>()->set_anchored_position(
            glm::vec2(-0.5f * canvas.x + kMargin - barLeft * k, top - (540.0f - topGap) * k));
        stripObject->set_local_scale({k, k, 1.0f});
    });

    // The looked-at item, along the bottom, above the band the privacy notice takes on a first
    // start (so the shop can be used before the notice is answered).
    const glm::vec2 panelSize{940, 196};
    const glm::vec2 panelAt{0, kBottomRowY};
    plat::Object& panel =
        ImageElement(s, "ItemPanel", &root, {panelAt, panelSize, kBottom, kBottom},
                     art::BoxSprite(art::Look::Panel, panelSize))
            .object();
    shop->itemText = &LabelElement(s, "itemText", &panel, {{0, 46}, {760, 70}}, "",
                                   {54.0f, palette::kGold, true});
    shop->itemCost = &LabelElement(s, "itemCost", &panel, {{-190, -44}, {440, 56}}, "",
                                   {44.0f, palette::kCream, true});
    AddShortOfCoins(*shop->itemCost);
    overlay.screens.push_back({&root, &panel, panelAt, UIController::kToCasino});
    const glm::vec2 buttonSize{300, 84};
    const glm::vec2 buttonAt{235, -44};
    shop->buyButton =
        &ButtonElement(s, "buyButton", &panel, {buttonAt, buttonSize},
                       art::BoxSprite(art::Look::GoldButton, buttonSize),
                       [shop] { shop->BuyItem(); }, "BUY", {38.0f, palette::kDarkInk, true})
             .object();
    shop->selectButton =
        &ButtonElement(s, "selectButton", &panel, {buttonAt, buttonSize},
                       art::BoxSprite(art::Look::DarkButton, buttonSize),
                       [shop] { shop->SelectItem(); }, "SELECT", {38.0f, palette::kCream, true})
             .object();
    shop->buyButton->set_active(false);
    shop->selectButton->set_active(false);
    RoundButton(s, Call("PreviousItemCasino"), &panel, {{-570, 0}, {130, 130}}, "left",
                [shop] { shop->PreviousItemCasino(); });
    RoundButton(s, Call("NextItemCasino"), &panel, {{570, 0}, {130, 130}}, "right",
                [shop] { shop->NextItemCasino(); });
    // Narrow windows shrink the row so it keeps clear of BACK.
    OnCanvasFit(ctx, [&panel](glm::vec2 canvas) {
        const float room = 0.5f * canvas.x - 24.0f - kBackSize.x - kMargin;
        const float k = std::min(1.0f, room / kItemRowHalf);
        panel.set_local_scale({k, k, 1.0f});
    });

    // Back to the table, bottom left.
    IconButton(s, Call("ToGame"), &root, {{24, kBottomRowY}, kBackSize, kBottomLeft, kBottomLeft},
               art::Look::DarkButton, "close", "BACK", [ui] { ui->ToGame(); });
}

}  // namespace scenes::screens
