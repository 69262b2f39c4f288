// The bet tools of the table view (DOUBLE, REBET & SPIN, the racetrack's button) and the
// racetrack panel: the wheel's numbers on an oval, the call bets' sectors inside it, the
// neighbour width and the favourite slots.

#include <cmath>
#include <numbers>

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screens/screens.h"
#include "shell/bet_tools.h"
#include "shell/ui_controller.h"
#include "table/call_bets.h"
#include "table/game_controller.h"
#include "table/layout.h"

namespace scenes::screens {
namespace {

// The bet tools stand to the right of UNDO / CLEAR / REPEAT, narrower than those, so that the
// row stays clear of the spin on a 16:10 screen too.
constexpr glm::vec2 kToolsAt{24.0f + 3.0f * 241.0f, 20.0f};
constexpr glm::vec2 kToolSize{180.0f, 96.0f};
constexpr float kToolStep = 190.0f;
constexpr float kAwayDown = -200.0f;

// The panel, above the bet buttons, from the left edge to short of the chip bar on the
// narrowest canvas (16:10).
constexpr glm::vec2 kPanelSize{1300.0f, 330.0f};
constexpr glm::vec2 kPanelAt{24.0f, 136.0f};
// The oval: the centre line of its cells is a stadium of two straights and two half circles,
// centred this far from the panel's centre.
constexpr glm::vec2 kOvalCentre{-166.0f, -18.0f};
constexpr float kOvalStraight = 700.0f;
constexpr float kOvalRadius = 90.0f;
constexpr float kCellSize = 48.0f;
// The favourites' column, right of the oval.
constexpr float kFavouritesX = 480.0f;

// The point of the oval at `s` (0..1 of its length), clockwise on the screen from the middle of
// its right end, relative to the oval's centre (y up).
glm::vec2 OvalPoint(float s) {
    constexpr float kPi = std::numbers::pi_v<float>;
    const float half = 0.5f * kOvalStraight;
    const float arc = kPi * kOvalRadius;
    const float length = 2.0f * kOvalStraight + 2.0f * arc;
    float d = s * length;
    auto around = [&](glm::vec2 centre, float from, float along) {
        const float a = from - along / kOvalRadius;
        return centre + kOvalRadius * glm::vec2(std::cos(a), std::sin(a));
    };
    if (d < 0.5f * arc) return around({half, 0.0f}, 0.0f, d);
    d -= 0.5f * arc;
    if (d < kOvalStraight) return {half - d, -kOvalRadius};
    d -= kOvalStraight;
    if (d < arc) return around({-half, 0.0f}, -0.5f * kPi, d);
    d -= arc;
    if (d < kOvalStraight) return {-half + d, kOvalRadius};
    d -= kOvalStraight;
    return around({half, 0.0f}, 0.5f * kPi, d);
}

int Colour(int number) {
    return number == 0 ? 0 : table::IsRed(number) ? 1 : 2;
}

// Where each call bet's sector lies inside the oval (x from the oval's centre) and how wide it
// is: tiers faces zero at the far end, the orphelins lie between, voisins and zero round zero.
struct Sector {
    table::CallBet bet;
    float x;
    float width;
};
constexpr Sector kSectors[] = {
    {table::CallBet::Tiers, -230.0f, 280.0f},
    {table::CallBet::Orphelins, -18.0f, 140.0f},
    {table::CallBet::Voisins, 166.0f, 220.0f},
    {table::CallBet::Zero, 335.0f, 110.0f},
};

}  // namespace

void BuildBetTools(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    UIController* ui = &ctx.ui;
    auto& tools = s.create("BetTools").add<BetTools>();
    tools.game = &ctx.game;
    tools.spin = [ui] { ui->Spin(); };
    BetTools* t = &tools;

    plat::Object& row = Element(s, "BetToolButtons", ctx.canvas,
                                {kToolsAt, {3.0f * kToolStep, 100}, kBottomLeft, kBottomLeft});
    ButtonElement(s, "DoubleBet", &row, {{0, 0}, kToolSize, kLeft, kLeft},
                  art::BoxSprite(art::Look::DarkButton, kToolSize), [t] { t->DoubleBet(); },
                  "DOUBLE", {26.0f, palette::kCream, true});
    ButtonElement(s, "RebetSpin", &row, {{kToolStep, 0}, kToolSize, kLeft, kLeft},
                  art::BoxSprite(art::Look::DarkButton, kToolSize), [t] { t->RebetSpin(); },
                  "REBET & SPIN", {21.0f, palette::kCream, true});
    ButtonElement(s, "Racetrack", &row, {{2.0f * kToolStep, 0}, kToolSize, kLeft, kLeft},
                  art::BoxSprite(art::Look::GoldButton, kToolSize), [t] { t->ToggleRacetrack(); },
                  "RACETRACK", {24.0f, {0.22f, 0.13f, 0.03f, 1.0f}, true});
    overlay.betControls.push_back({&row, kToolsAt, kToolsAt + glm::vec2(0, kAwayDown)});

    // What a refused bet is told, over the top of the racetrack's panel.
    const glm::vec2 noticeSize{900.0f, 60.0f};
    plat::Image& noticeBox =
        ImageElement(s, "BetNotice", ctx.canvas,
                     {{kPanelAt.x + 0.5f * kPanelSize.x, kPanelAt.y + kPanelSize.y + 12.0f},
                      noticeSize,
                      kBottomLeft,
                      kBottom},
                     art::BoxSprite(art::Look::Panel, noticeSize));
    noticeBox.raycast_target = false;
    tools.notice = &LabelElement(s, "Text", &noticeBox.object(), {{0, 0}, noticeSize}, "",
                                 {28.0f, palette::kGold, true});

    // The racetrack panel.
    plat::Object& panel = ImageElement(s, "RacetrackPanel", ctx.canvas,
                                       {kPanelAt, kPanelSize, kBottomLeft, kBottomLeft},
                                       art::BoxSprite(art::Look::Panel, kPanelSize))
                              .object();
    tools.racetrack = &panel;
    plat::Object& oval = Element(
        s, "Oval", &panel,
        {kOvalCentre, {kOvalStraight + 2 * kOvalRadius + kCellSize, 2 * kOvalRadius + kCellSize}});

    // The inner field and its sectors.
    const glm::vec2 inner{kOvalStraight + 2.0f * kOvalRadius - 2.0f * kCellSize,
                          2.0f * kOvalRadius - kCellSize - 6.0f};
    ImageElement(s, "Field", &oval, {{0, 0}, inner}, art::BoxSprite(art::Look::Well, inner))
        .raycast_target = false;
    tools.callBetSectors.assign(table::kCallBets.size(), nullptr);
    for (const Sector& sector : kSectors) {
        const glm::vec2 size{sector.width - 8.0f, inner.y - 14.0f};
        const table::CallBet bet = sector.bet;
        plat::Button& b =
            ButtonElement(s, std::string("CallBet(") + table::CallBetName(bet) + ")", &oval,
                          {{sector.x, 0}, size}, art::BoxSprite(art::Look::Tab, size),
                          [t, bet] { t->PlaceCallBet(bet); }, table::CallBetCaption(bet),
                          {bet == table::CallBet::Orphelins ? 21.0f : 25.0f, palette::kGold, true});
        tools.callBetSectors[static_cast<size_t>(bet)] = &b.object();
    }

    // The numbers, in wheel order round the oval.
    tools.trackNumbers.assign(37, nullptr);
    const auto& order = table::WheelOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        const int n = order[i];
        const glm::vec2 at = OvalPoint(static_cast<float>(i) / static_cast<float>(order.size()));
        plat::Button& cell =
            ButtonElement(s, "Track" + std::to_string(n), &oval, {at, glm::vec2(kCellSize)},
                          art::NumberCircleSprite(Colour(n)), [t, n] { t->PlaceNeighbourBet(n); },
                          std::to_string(n), {23.0f, palette::kWhite, true});
        tools.trackNumbers[static_cast<size_t>(n)] = &cell.object();
    }

    // The neighbour width, over the oval.
    const float widthY = -32.0f;
    LabelElement(s, "NeighboursCaption", &panel, {{40, widthY}, {300, 40}, kTopLeft, kLeft},
                 "NEIGHBOURS EACH SIDE", {22.0f, palette::kMuted, true, plat::TextAlign::Left});
    tools.widthMarkers.clear();
    for (int w = table::kMinNeighbourWidth; w <= table::kMaxNeighbourWidth; ++w) {
        const glm::vec2 size{64, 44};
        const glm::vec2 at{370.0f + 74.0f * static_cast<float>(w - 1), widthY};
        plat::Button& b =
            ButtonElement(s, Call("NeighbourWidth", w), &panel, {at, size, kTopLeft, kLeft},
                          art::BoxSprite(art::Look::Tab, size), [t, w] { t->SetNeighbourWidth(w); },
                          std::to_string(w), {26.0f, palette::kCream, true});
        plat::Image& mark = ImageElement(s, "Chosen", &b.object(), {{0, 0}, size + glm::vec2(10)},
                                         art::BoxSprite(art::Look::Frame, size + glm::vec2(10)));
        mark.raycast_target = false;
        tools.widthMarkers.push_back(&mark.object());
    }

    // The favourites, right of the oval: place, save the table's bet, delete.
    LabelElement(s, "FavouritesCaption", &panel, {{kFavouritesX, widthY}, {300, 40}, kTop, kCentre},
                 "FAVOURITES", {22.0f, palette::kMuted, true});
    plat::Object& favs = Element(s, "Favourites", &panel, {{kFavouritesX, -18}, {300, 240}});
    tools.favouriteCaptions.clear();
    for (int i = 0; i < BetTools::kFavourites; ++i) {
        const float y = 96.0f - 48.0f * static_cast<float>(i);
        const glm::vec2 size{180, 42};
        plat::Button& place =
            ButtonElement(s, Call("Favourite", i), &favs, {{-60, y}, size},
                          art::BoxSprite(art::Look::Tab, size), [t, i] { t->PlaceFavourite(i); });
        tools.favouriteCaptions.push_back(
            &LabelElement(s, "Caption", &place.object(), {{14, 0}, {160, 42}, kLeft, kLeft}, "",
                          {22.0f, palette::kCream, true, plat::TextAlign::Left}));
        RoundButton(s, Call("SaveFavourite", i), &favs, {{58, y}, {44, 44}}, "star",
                    [t, i] { t->SaveFavourite(i); });
        RoundButton(s, Call("DeleteFavourite", i), &favs, {{114, y}, {44, 44}}, "close",
                    [t, i] { t->DeleteFavourite(i); });
    }
    panel.set_active(false);
}

}  // namespace scenes::screens
