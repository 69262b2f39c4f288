// The help page: every kind of bet with what it covers and pays (from the layout), the chips,
// the limits, the keys and fair play; its button on the settings.

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "scenes/screens/screens.h"
#include "shell/help_page.h"
#include "shell/keyboard_controller.h"
#include "table/chip_kinds.h"
#include "table/game_controller.h"

namespace scenes::screens {
namespace {

// Lays out the help page in two columns and connects it to a HelpPage component, which opens and
// closes it through the dialog's animator. The rows for bets, call bets, chips and keys are
// generated from the tables the program provides, while the sentences between them are fixed text.
// In the left column a running y moves down as rows are added, so later parts shift with the
// number of bets. The right column has fixed heights down to the keys, and the fair play part
// follows the length of the key list. The settings panel must exist beforehand for the page to get
// its HELP button.
constexpr glm::vec2 kHelpSize{1760, 1000};
// With centres at -440 and 440 the columns span -840 to -40 and 40 to 840, leaving 40 units to the
// panel's sides and 80 between them.
constexpr float kColumnWidth = 800.0f;
constexpr float kLeftX = -440.0f;
constexpr float kRightX = 440.0f;

// The x is the centre of the column; the text is aligned left in a box as wide as the column, so
// it starts 400 units to the left of x.
void Heading(plat::Scene& s, plat::Object* p, float x, float y, const std::string& text) {
    LabelElement(s, "Heading", p, {{x, y}, {kColumnWidth, 40}}, text,
                 {26.0f, palette::kGold, true, plat::TextAlign::Left});
}

void Line(plat::Scene& s, plat::Object* p, float x, float y, const std::string& text,
          glm::vec4 colour = palette::kCream) {
    LabelElement(s, "Line", p, {{x, y}, {kColumnWidth, 34}}, text,
                 {21.0f, colour, false, plat::TextAlign::Left});
}

}  // namespace

void BuildHelp(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    // The component lives on an object of its own, outside the dialog, so hiding the dialog does
    // not switch it off. The buttons below capture its pointer.
    plat::Object& holder = s.create("HelpPage");
    HelpPage* help = &holder.add<HelpPage>();

    // The way in from the settings, beside their title.
    if (plat::Object* settings = s.find("SettingsPanel"))
        ButtonElement(s, Call("OpenHelp"), settings, {{34, -34}, {170, 76}, kTopLeft, kTopLeft},
                      art::BoxSprite(art::Look::GoldButton, {170, 76}),
                      [help] { help->OpenHelp(); }, "HELP", {30.0f, palette::kDarkInk, true});

    Dialog d = MakeDialog(s, ctx.canvas, "helpAnimator", "HelpScreen", kHelpSize);
    help->helpAnimator = d.animator;
    plat::Object* p = d.panel;
    LabelElement(s, "Title", p, {{0, 448}, {900, 60}}, "HOW TO PLAY",
                 {46.0f, palette::kGold, true});
    RoundButton(s, Call("CloseHelp"), p, {{-54, -54}, {88, 88}, kTopRight, kCentre}, "close",
                [help] { help->CloseHelp(); });

    // The bets, one row per kind, as the layout has them.
    Heading(s, p, kLeftX, 380, "BETS AND WHAT THEY PAY");
    const auto bets = HelpBets();
    float y = 328.0f;
    for (size_t i = 0; i < bets.size(); ++i) {
        const HelpBet& b = bets[i];
        plat::Object& row = ImageElement(s, "helpBets[" + std::to_string(i) + "]", p,
                                         {{kLeftX, y}, {kColumnWidth, 50}},
                                         art::BoxSprite(art::Look::Well, {kColumnWidth, 50}))
                                .object();
        LabelElement(s, "Name", &row, {{18, 0}, {230, 40}, kLeft, kLeft}, b.name,
                     {22.0f, palette::kCream, true, plat::TextAlign::Left});
        LabelElement(s, "Covers", &row, {{250, 0}, {400, 40}, kLeft, kLeft}, b.covers,
                     {19.0f, palette::kMuted, false, plat::TextAlign::Left});
        LabelElement(s, "Pays", &row, {{-18, 0}, {150, 40}, kRight, kRight}, b.PaysText(),
                     {24.0f, palette::kGold, true, plat::TextAlign::Right});
        // After n rows y stands at 328 - 48n, where the next row would go. The step is 2 less than
        // the row's height, so neighbouring rows overlap slightly.
        y -= 48.0f;
    }
    Line(s, p, kLeftX, y - 6, "A winning bet pays as above and returns its stake:");
    // Fixed text, not taken from the table: 35 to 1 on 10 coins wins 350, and the stake makes it
    // 360. It has to be changed by hand if the payout of a single number changes.
    Line(s, p, kLeftX, y - 38, "10 coins on 17 bring back 360 when 17 wins.", palette::kMuted);

    // The racetrack's call bets, in chips of the chosen unit on the layout's own areas.
    Heading(s, p, kLeftX, y - 84, "RACETRACK (CHIPS OF ONE UNIT)");
    const auto calls = HelpCallBets();
    // Puts the first call bet 40 units under its heading, which stands at the old y - 84.
    y -= 124.0f;
    for (size_t i = 0; i < calls.size(); ++i) {
        const HelpCallBet& c = calls[i];
        plat::Object& row = ImageElement(s, "helpCallBets[" + std::to_string(i) + "]", p,
                                         {{kLeftX, y}, {kColumnWidth, 40}},
                                         art::BoxSprite(art::Look::Well, {kColumnWidth, 40}))
                                .object();
        LabelElement(s, "Name", &row, {{18, 0}, {230, 36}, kLeft, kLeft}, c.name,
                     {20.0f, palette::kCream, true, plat::TextAlign::Left});
        // Chips and numbers are given separately because one chip can cover several numbers, as a
        // split covers two.
        LabelElement(
            s, "Covers", &row, {{250, 0}, {400, 36}, kLeft, kLeft},
            std::to_string(c.chips) + " chips on " + std::to_string(c.numbers) + " numbers",
            {18.0f, palette::kMuted, false, plat::TextAlign::Left});
        LabelElement(s, "Pays", &row, {{-18, 0}, {180, 36}, kRight, kRight}, c.BackText(),
                     {20.0f, palette::kGold, true, plat::TextAlign::Right});
        y -= 44.0f;
    }
    // The loop has already stepped past the last row, so y + 4 is 40 units below that row's
    // centre.
    Line(s, p, kLeftX, y + 4,
         "A neighbour bet: a number and 1 to 4 each side on the wheel, one chip on each.",
         palette::kMuted);

    // Chips and limits.
    Heading(s, p, kRightX, 380, "CHIPS");
    std::string chips[2];
    for (size_t i = 0; i < kChipKinds.size(); ++i) {
        // The first nine kinds go on the first line and the rest on the second, however many there
        // are.
        std::string& line = chips[i < 9 ? 0 : 1];
        // The gap goes in before a text, and not on an empty line, so neither line starts or ends
        // with spaces.
        if (!line.empty()) line += "  ";
        line += kChipKinds[i].text;
    }
    Line(s, p, kRightX, 340, chips[0]);
    Line(s, p, kRightX, 308, chips[1]);
    Line(s, p, kRightX, 276, "ALL IN: one chip of whatever the balance has left.", palette::kMuted);
    Heading(s, p, kRightX, 226, "LIMITS");
    // Taken from the controller's own constant, so the page follows the rule when it changes.
    Line(s, p, kRightX, 188,
         "Up to " + std::to_string(GameController::kMaxChipsPerArea) + " chips on one bet area.");
    Line(s, p, kRightX, 156, "A chip can be placed while the balance left covers it.");
    Line(s, p, kRightX, 124, "The stake is paid when the ball is thrown, the win when it rests.");

    // The keys, in two columns.
    Heading(s, p, kRightX, 72, "KEYS");
    const auto& keys = KeyboardController::KeysList();
    // Rounded up so that an odd count puts the extra key on the left: 9 keys give 5 and 4. An
    // empty list gives 0, but then the loop with i % half does not run.
    const size_t half = (keys.size() + 1) / 2;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The left edge of the half column: 40 for the first half, 440 for the second.
        const float x = kRightX - kColumnWidth / 2 + (i < half ? 0.0f : kColumnWidth / 2);
        const float ky = 36.0f - 24.0f * static_cast<float>(i % half);
        // Key names end at x + 130 and actions begin at x + 140, so the pairs line up on a gap of
        // 10 units whatever their lengths.
        LabelElement(s, "Keys", p, {{x + 130, ky}, {130, 24}, kCentre, kRight}, keys[i].keys,
                     {15.0f, palette::kGold, true, plat::TextAlign::Right});
        LabelElement(s, "Action", p, {{x + 140, ky}, {255, 24}, kCentre, kLeft}, keys[i].action,
                     {15.0f, palette::kCream, false, plat::TextAlign::Left});
    }

    // Starts 30 units below the row that would follow the longer key column: with 5 rows that is
    // 36 - 120 - 30 = -114.
    const float fair = 36.0f - 24.0f * static_cast<float>(half) - 30.0f;
    Heading(s, p, kRightX, fair, "FAIR PLAY");
    Line(s, p, kRightX, fair - 36, "The ball is thrown into a turning wheel and rolls by physics:");
    Line(s, p, kRightX, fair - 64, "no number is picked for it. roulette sim throws it many times");
    Line(s, p, kRightX, fair - 92, "and reports how often each pocket came up.");
    // A single number brings back 36 stakes once in 37 throws, and an even-money bet 2 stakes 18
    // times in 37; both come to 36/37.
    Line(s, p, kRightX, fair - 120, "37 pockets, one zero: every bet returns 36/37 on average.",
         palette::kMuted);
}

}  // namespace scenes::screens
