// The chip bar of the table view and the chip selection screen.

#include <array>

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screens/screens.h"
#include "scenes/show_tween.h"
#include "table/coin_text.h"
#include "table/game_controller.h"

namespace scenes::screens {
namespace {

// Rows of the four chip sets in the bar, canvas units from its centre: the line selector
// stands at (-5, y) beside the row of the shown set.
constexpr std::array<float, 4> kSetRowY{220.0f, 80.0f, -60.0f, -200.0f};
// Shared by the tab, the set's panel and the line selector, so the three lie exactly over one
// another in a row.
constexpr float kRowX = -5.0f;
constexpr glm::vec2 kRowSize{398.0f, 124.0f};
constexpr float kChipSize = 90.0f;
// Four units more than a chip's width: the four chips of a row take 3 * 94 + 90 = 372 of its 398
// units.
constexpr float kChipStep = 94.0f;
// Where the bar's last row stands: the chip outside the sets, "more" and all in.
// Clear of the last set's row (its frame included) and inside the bar.
constexpr float kBottomRowY = -314.0f;
// At this size the chip reaches up to -314 + 42 = -272, just under the -268 where the frame round
// the last set's row ends.
constexpr float kBottomChipSize = 84.0f;
// The small chips of a set's tab: side by side, each face whole.
constexpr float kMiniChip = 48.0f;
// Slightly less than kMiniChip, so the sprite boxes overlap by 2 units. The four run from 14 to
// 200 units off the tab's left edge, and the range label, 186 wide and 10 in from the right,
// begins at 202. A wider step would push the chips into the text.
constexpr float kMiniStep = 46.0f;

// Centres a row of four on its parent: j = 0 to 3 gives -141, -47, 47 and 141. Chips and selector
// rings both take their x from here, which keeps a ring on its chip.
float ChipX(int j) {
    return -1.5f * kChipStep + kChipStep * static_cast<float>(j);
}

// The range of a set as the tab shows it: "10 - 500".
std::string SetRange(int set) {
    // Set k holds the chip indices 4k to 4k + 3, so set 1 is labelled with the texts of chips 4
    // and 7.
    return art::ChipText(4 * set) + " - " + art::ChipText(4 * set + 3);
}

}  // namespace

// Builds the bar and hands the game controller pointers to the parts it works with. Children are
// added in drawing order, and the controller's lists are reset before they are filled, so building
// again leaves no old pointers in them.
void BuildChipBar(SceneContext& ctx, Overlay& overlay) {
    plat::Scene& s = ctx.scene;
    GameController* game = &ctx.game;
    const glm::vec2 barHome{-kChipBarGap, 2.0f};
    const glm::vec2 barSize{kChipBarWidth, 740.0f};
    plat::Object& bar = ImageElement(s, "ChipBar", ctx.canvas, {barHome, barSize, kRight, kRight},
                                     art::BoxSprite(art::Look::Panel, barSize))
                            .object();
    // The second position lies the bar's width plus 80 units further right, past the side the bar
    // is anchored to.
    overlay.betControls.push_back(
        {&bar, barHome, barHome + glm::vec2(kChipBarWidth + 80.0f, 0.0f)});
    LabelElement(s, "ChipsCaption", &bar, {{0, 318}, {300, 34}}, "CHOOSE A CHIP",
                 {22.0f, palette::kMuted, true});

    // Sized before the loops because the slots are written by index, not pushed. The sets fill 0
    // to 15 and the bottom row fills the last one; with a list longer than 17 the slots between
    // would stay null.
    game->chipButtons.assign(kTableChipValues.size(), nullptr);
    game->chipSets.clear();
    // Tabs of the sets first, so the shown set's panel covers its own tab.
    for (int k = 0; k < 4; ++k) {
        // Pressing a tab chooses the first chip of its set through the same call a chip uses: tab
        // 2 takes the value at index 8.
        const int first = kTableChipValues[static_cast<size_t>(4 * k)];
        plat::Button& tab = ButtonElement(
            s, Call("SetChipValue", first), &bar, {{kRowX, kSetRowY[k]}, kRowSize},
            art::BoxSprite(art::Look::Tab, kRowSize), [game, first] { game->SetChipValue(first); });
        ActsIn(ctx, tab, ScreenOp::ChipChoice);
        for (int j = 0; j < 4; ++j) {
            plat::Image& mini = ImageElement(s, "Chip" + std::to_string(j), &tab.object(),
                                             {{14.0f + 0.5f * kMiniChip + kMiniStep * j, 0},
                                              glm::vec2(kMiniChip),
                                              kLeft,
                                              kCentre},
                                             art::ChipSprite(4 * k + j));
            // The small chips are decoration: with this off, a press on one goes to the tab under
            // it.
            mini.raycast_target = false;
        }
        LabelElement(s, "Range", &tab.object(), {{-10, 0}, {186, 40}, kRight, kRight}, SetRange(k),
                     {24.0f, palette::kCream, true});
    }
    for (int k = 0; k < 4; ++k) {
        plat::Object& set =
            ImageElement(s, "chipSets[" + std::to_string(k) + "]", &bar,
                         {{kRowX, kSetRowY[k]}, kRowSize}, art::BoxSprite(art::Look::Row, kRowSize))
                .object();
        game->chipSets.push_back(&set);
        for (int j = 0; j < 4; ++j) {
            // Index into the whole chip list, used for the value, the sprite and the slot in
            // chipButtons alike: chip 3 of set 2 is 11.
            const int i = 4 * k + j;
            const int value = kTableChipValues[static_cast<size_t>(i)];
            plat::Button& chip =
                ButtonElement(s, "chipButtons[" + std::to_string(i) + "]", &set,
                              {{ChipX(j), 0}, glm::vec2(kChipSize)}, art::ChipSprite(i),
                              [game, value] { game->SetChipValue(value); });
            // The list keeps the Image on the button's object, not the Button itself.
            game->chipButtons[static_cast<size_t>(i)] = chip.object().get<plat::Image>();
            ActsIn(ctx, chip, ScreenOp::ChipChoice);
        }
        // Set 0 starts shown. This must agree with the line selector starting on kSetRowY[0] and
        // with ring 0 being the one left visible.
        if (k != 0) set.set_active(false);
    }

    // The line selector frames the shown set's row; its rings mark the chip within the set.
    plat::Image& line =
        ImageElement(s, "chipLineSelector", &bar, {{kRowX, kSetRowY[0]}, kRowSize + glm::vec2(12)},
                     art::BoxSprite(art::Look::Frame, kRowSize + glm::vec2(12)));
    // The frame is laid over the row, so it must let presses through to the chips beneath.
    line.raycast_target = false;
    game->chipLineSelector = line.object().get<plat::RectTransform>();
    game->chipSelectors.clear();
    // The rings are children of the line, so moving the line to another row carries them along,
    // and four rings serve the four sets.
    for (int j = 0; j < 4; ++j) {
        plat::Image& ring =
            ImageElement(s, "chipSelectors[" + std::to_string(j) + "]", &line.object(),
                         {{ChipX(j), 0}, glm::vec2(kChipSize + 18)}, art::RingSprite());
        ring.raycast_target = false;
        if (j != 0) ring.object().set_active(false);
        game->chipSelectors.push_back(&ring.object());
    }

    // The last row: the chip beyond the sets (with the fifth marker), more chips, all in.
    const int beyond = static_cast<int>(kTableChipValues.size()) - 1;
    // The same entry as index beyond, so value, sprite and slot belong to one chip. The list must
    // not be empty.
    const int beyondValue = kTableChipValues.back();
    plat::Button& big =
        ButtonElement(s, "chipButtons[" + std::to_string(beyond) + "]", &bar,
                      {{-158, kBottomRowY}, glm::vec2(kBottomChipSize)}, art::ChipSprite(beyond),
                      [game, beyondValue] { game->SetChipValue(beyondValue); });
    game->chipButtons[static_cast<size_t>(beyond)] = big.object().get<plat::Image>();
    ActsIn(ctx, big, ScreenOp::ChipChoice);
    // A child of the bar, not of the line selector, so it stays at the bottom row when the line
    // moves.
    plat::Image& ring4 =
        ImageElement(s, "chipSelectors[4]", &bar,
                     {{-158, kBottomRowY}, glm::vec2(kBottomChipSize + 10)}, art::RingSprite());
    ring4.raycast_target = false;
    ring4.object().set_active(false);
    // Pushed after the four rings of the line, which gives it index 4. The order of the pushes
    // decides which marker an index means.
    game->chipSelectors.push_back(&ring4.object());
    plat::Button& more =
        IconButton(s, Call("OpenChipSelection"), &bar, {{-30, kBottomRowY}, {150, 76}},
                   art::Look::DarkButton, "more", "MORE", [game] { game->OpenChipSelection(); });
    // Opening the larger screen is checked as an operation of its own, apart from choosing a chip.
    ActsIn(ctx, more, ScreenOp::OpenChipSelect);
    plat::Button& allIn = ButtonElement(s, Call("SetChipAllIn", kAllInButtonValue), &bar,
                                        {{130, kBottomRowY}, {150, 76}},
                                        art::BoxSprite(art::Look::GoldButton, {150, 76}),
                                        [game] { game->SetChipAllIn(kAllInButtonValue); }, "ALL IN",
                                        {28.0f, {0.22f, 0.13f, 0.03f, 1.0f}, true});
    // All in is checked under the same operation as the chips, so a state that refuses one refuses
    // the other.
    ActsIn(ctx, allIn, ScreenOp::ChipChoice);
    // While all-in mode is on: a frame round the button.
    plat::Image& allInMark = ImageElement(s, "allInSelector", &bar, {{130, kBottomRowY}, {166, 90}},
                                          art::BoxSprite(art::Look::Frame, {166, 90}));
    allInMark.raycast_target = false;
    allInMark.object().set_active(false);
    // The mark shares the button's centre and is 16 wider and 14 higher, so it shows 8 units at
    // the sides and 7 above and below.
    game->allInSelector = &allInMark.object();
}

// Builds the screen with the whole chip list at once. Everything hangs under the shade object, so
// switching that one object on or off shows or hides the lot.
void BuildChipSelection(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    GameController* game = &ctx.game;
    plat::Image& shade = ImageElement(s, "chipSelectionScreen", ctx.canvas, {{0, 0}, {6000, 6000}},
                                      art::WhiteSprite(), palette::kShade);
    plat::Object& screen = shade.object();
    screen.add<plat::CanvasGroup>();
    game->chipSelectionScreen = &screen;
    const glm::vec2 panelSize{1240, 830};
    plat::Object& panel = ImageElement(s, "Panel", &screen, {{0, 0}, panelSize},
                                       art::BoxSprite(art::Look::Panel, panelSize))
                              .object();
    screen.add<ShowTween>().panel = &panel;
    LabelElement(s, "Title", &panel, {{0, 352}, {900, 60}}, "CHOOSE YOUR CHIP",
                 {44.0f, palette::kGold, true});
    RoundButton(s, Call("CloseChipSelection"), &panel, {{-46, -46}, {84, 84}, kTopRight, kCentre},
                "close", [game] { game->CloseChipSelection(); });

    game->chipButtonsInSmallScreen.clear();
    game->chipSelectorsInSmallScreen.clear();
    const int count = static_cast<int>(kTableChipValues.size());
    for (int i = 0; i < count; ++i) {
        // Rows of six: chip 13 stands in row 2, column 1.
        const int row = i / 6, column = i % 6;
        // The last row is centred on its own count. With 17 chips it holds 5, so chip 13 gets x =
        // (1 - 2) * 190 = -190 and y = 192 - 464 = -272. The sums count on more than 12 and at
        // most 18 chips.
        const int inRow = row < 2 ? 6 : count - 12;
        const float x =
            (static_cast<float>(column) - 0.5f * static_cast<float>(inRow - 1)) * 190.0f;
        const float y = 192.0f - 232.0f * static_cast<float>(row);
        const int value = kTableChipValues[static_cast<size_t>(i)];
        // Made before its chip so the chip is drawn over it; 176 against 148 leaves a rim of 14
        // units visible.
        plat::Image& ring = ImageElement(s, "chipSelectorsInSmallScreen[" + std::to_string(i) + "]",
                                         &panel, {{x, y}, {176, 176}}, art::RingSprite());
        ring.raycast_target = false;
        ring.object().set_active(false);
        game->chipSelectorsInSmallScreen.push_back(&ring.object());
        plat::Button& chip = ButtonElement(s, "chipButtonsInSmallScreen[" + std::to_string(i) + "]",
                                           &panel, {{x, y}, {148, 148}}, art::ChipSprite(i),
                                           [game, value] { game->SetChipValue(value); });
        // Rings and chips are pushed once per turn of the loop, so the same index in both lists
        // means the same chip.
        game->chipButtonsInSmallScreen.push_back(chip.object().get<plat::Image>());
        LabelElement(s, "Value", &chip.object(), {{0, -96}, {190, 34}},
                     table::GroupedCoinText(table::DecimalText(value)),
                     {22.0f, palette::kMuted, true});
    }
    // Hidden last, once the parts are in place; the controller reaches it through
    // chipSelectionScreen.
    screen.set_active(false);
}

}  // namespace scenes::screens
