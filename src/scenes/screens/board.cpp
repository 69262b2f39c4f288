// The statistics board: its OpenBoard button on the statistics panel, the board over the
// table, and the long history it reads.

#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "scenes/screens/screens.h"
#include "shell/round_history.h"
#include "shell/statistics_board.h"
#include "shell/ui_controller.h"
#include "table/layout.h"
#include "table/wheel/wheel_builder.h"

namespace scenes::screens {
namespace {

// The panel spans -880 to 880 in x. The columns cover -840 to -40 and 40 to 840, which leaves
// margins of 40 and a gap of 80, so a change to one of these values affects the others.
constexpr glm::vec2 kBoardSize{1760, 1000};
constexpr float kColumnWidth = 800.0f;
constexpr float kLeftX = -440.0f;
constexpr float kRightX = 440.0f;
constexpr int kHistoryRows = 3;
constexpr int kHistoryPerRow = 26;

constexpr glm::vec4 kRed{0.80f, 0.16f, 0.14f, 1.0f};
constexpr glm::vec4 kGreen{0.10f, 0.58f, 0.30f, 1.0f};
constexpr glm::vec4 kBlack{0.08f, 0.08f, 0.08f, 1.0f};
constexpr glm::vec4 kBronze{0.62f, 0.45f, 0.22f, 1.0f};

// Zero is tested before IsRed, so it is green whatever IsRed says of it.
glm::vec4 PocketColour(int n) {
    return n == 0 ? kGreen : table::IsRed(n) ? kRed : kBlack;
}

// A row of the left column: a caption and its value.
plat::Label& FigureRow(plat::Scene& s, plat::Object* panel, const std::string& name, float y,
                       const std::string& caption, float textSize = 30.0f) {
    plat::Object& well = ImageElement(s, "Row " + caption, panel, {{kLeftX, y}, {kColumnWidth, 84}},
                                      art::BoxSprite(art::Look::Well, {kColumnWidth, 84}))
                             .object();
    // Measured from the well's left edge, the caption covers 24 to 174 and the value 176 to 776,
    // so widening one means narrowing the other.
    LabelElement(s, "Caption", &well, {{24, 0}, {150, 40}, kLeft, kLeft}, caption,
                 {22.0f, palette::kMuted, true, plat::TextAlign::Left});
    return LabelElement(s, name, &well, {{-24, 0}, {600, 44}, kRight, kRight}, "-",
                        {textSize, palette::kCream, true, plat::TextAlign::Right});
}

// The pointers are stored as given and must stay valid while the row is built; BuildBoard passes
// string literals.
struct Group {
    const char* caption;
    const char* name;  // the percent label's
    glm::vec4 colour;
};

// A row of the right column: per group its caption and per cent over the last 100, a bar of
// the last 100 and a thin one of the whole history.
StatisticsBoard::ShareRow ShareRow(plat::Scene& s, plat::Object* panel, const std::string& name,
                                   float y, const std::vector<Group>& groups) {
    // texts, recentBars and allBars are filled in the order of groups, so index i means the same
    // group in all three.
    StatisticsBoard::ShareRow row;
    const float inner = kColumnWidth - 40.0f;
    // The width a full set of bars has to fill: 800 - 40 = 760, the same as the track's.
    row.width = inner;
    plat::Object& well = ImageElement(s, "Row " + name, panel, {{kRightX, y}, {kColumnWidth, 100}},
                                      art::BoxSprite(art::Look::Well, {kColumnWidth, 100}))
                             .object();
    const float k = static_cast<float>(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        // Divides the width evenly and takes the middle of each part, measured from the well's
        // centre: three groups give about -253, 0 and 253, two give -190 and 190. The caption ends
        // 6 to the left of that point and the percentage starts 6 to the right.
        const float centre = -inner / 2 + inner * (static_cast<float>(i) + 0.5f) / k;
        LabelElement(s, "Caption", &well, {{centre - 6, 26}, {150, 34}, kCentre, kRight},
                     groups[i].caption, {20.0f, palette::kMuted, true, plat::TextAlign::Right});
        row.texts.push_back(&LabelElement(s, groups[i].name, &well,
                                          {{centre + 6, 26}, {120, 36}, kCentre, kLeft}, "0%",
                                          {28.0f, palette::kCream, true, plat::TextAlign::Left}));
    }
    ImageElement(s, "Track", &well, {{20, -2}, {inner, 22}, kLeft, kLeft}, art::WhiteSprite(),
                 {1, 1, 1, 0.06f});
    for (size_t i = 0; i < groups.size(); ++i) {
        // Both kinds of bar start with no width at the track's left edge. The row keeps just their
        // transforms, so setting their widths and offsets is left to its user.
        row.recentBars.push_back(ImageElement(s, "Bar", &well, {{20, -2}, {0, 22}, kLeft, kLeft},
                                              art::WhiteSprite(), groups[i].colour)
                                     .object()
                                     .get<plat::RectTransform>());
        row.allBars.push_back(ImageElement(s, "AllBar", &well, {{20, -21}, {0, 6}, kLeft, kLeft},
                                           art::WhiteSprite(), groups[i].colour)
                                  .object()
                                  .get<plat::RectTransform>());
    }
    row.allText = &LabelElement(s, name + "AllText", &well, {{20, -37}, {inner, 22}, kLeft, kLeft},
                                "", {17.0f, palette::kMuted, false, plat::TextAlign::Left});
    return row;
}

}  // namespace

// The statistics panel has to be built first: ctx.ui.statsWindow is read once here, and when it is
// null the board is made without its opening button. The button callbacks keep a plain pointer to
// the StatisticsBoard, so its object has to live as long as they can be called.
void BuildBoard(SceneContext& ctx) {
    plat::Scene& s = ctx.scene;
    s.create("RoundHistory").add<RoundHistory>();
    plat::Object& holder = s.create("StatisticsBoard");
    StatisticsBoard* board = &holder.add<StatisticsBoard>();

    // The way in, on the statistics panel beside its title.
    if (plat::Object* stats = ctx.ui.statsWindow)
        ButtonElement(s, Call("OpenBoard"), stats, {{34, -34}, {210, 76}, kTopLeft, kTopLeft},
                      art::BoxSprite(art::Look::GoldButton, {210, 76}),
                      [board] { board->OpenBoard(); }, "BOARD", {30.0f, palette::kDarkInk, true});

    Dialog d = MakeDialog(s, ctx.canvas, "boardAnimator", "StatisticsBoardScreen", kBoardSize);
    board->boardAnimator = d.animator;
    plat::Object* p = d.panel;
    LabelElement(s, "Title", p, {{0, 448}, {900, 60}}, "STATISTICS BOARD",
                 {46.0f, palette::kGold, true});
    board->sampleText = &LabelElement(s, "sampleText", p, {{0, 404}, {900, 32}}, "",
                                      {22.0f, palette::kMuted, true});
    RoundButton(s, Call("CloseBoard"), p, {{-54, -54}, {88, 88}, kTopRight, kCentre}, "close",
                [board] { board->CloseBoard(); });

    // These rows are 84 high at steps of 94, so 10 apart. The right column's are 100 high at steps
    // of 110, which gives the same gap, and both columns start at 320.
    board->hotNumbersText = &FigureRow(s, p, "hotNumbersText", 320, "HOT (LAST 100)");
    board->coldNumbersText = &FigureRow(s, p, "coldNumbersText", 226, "COLD (LAST 100)");
    board->sleepersText = &FigureRow(s, p, "sleepersText", 132, "UNSEEN FOR", 24.0f);
    board->longestRunsText = &FigureRow(s, p, "longestRunsText", 38, "LONGEST RUNS");

    // The heat strip: the pockets in wheel order, a bar over each as high as its count.
    LabelElement(s, "HeatCaption", p, {{kLeftX, -30}, {kColumnWidth, 30}},
                 "LAST 100 AROUND THE WHEEL", {20.0f, palette::kMuted, true});
    // The divisor has to match the number of pockets in kWheelOrder; each gets about 21.6 units.
    const float cell = kColumnWidth / 37.0f;
    // A bar of this height reaches from -162 to -66, still clear of the caption, whose lower edge
    // is at -45.
    board->heatHeight = 96.0f;
    for (size_t i = 0; i < kWheelOrder.size(); ++i) {
        const int n = kWheelOrder[i];
        // The middle of cell i: the first is at about -829 and the last at about -51, within the
        // left column.
        const float x = kLeftX - kColumnWidth / 2 + cell * (static_cast<float>(i) + 0.5f);
        plat::Image& pocket =
            ImageElement(s, "Pocket" + std::to_string(n), p, {{x, -178}, {cell - 2, 28}},
                         art::WhiteSprite(), PocketColour(n));
        LabelElement(s, "Number", &pocket.object(), {{0, 0}, {cell, 28}}, std::to_string(n),
                     {13.0f, palette::kWhite, true});
        // The pivot is at the bottom and the height starts at 0, so a bar grows upwards from 2
        // units above its pocket.
        plat::Image& bar = ImageElement(s, "Heat" + std::to_string(n), p,
                                        {{x, -162}, {cell - 6, 0}, kCentre, kBottom},
                                        art::WhiteSprite(), palette::kGold);
        // Added in wheel order: heatBars[i] belongs to the pocket kWheelOrder[i], not to the
        // number i.
        board->heatBars.push_back(bar.object().get<plat::RectTransform>());
    }

    // Rows are stored under their StatisticsBoard constants, and the order of the groups fixes
    // each one's index: the label dozenShareText[0] is texts[0] of the kDozens row.
    board->rows[StatisticsBoard::kColours] =
        ShareRow(s, p, "Colours", 320,
                 {{"RED", "redShareText", kRed},
                  {"ZERO", "zeroShareText", kGreen},
                  {"BLACK", "blackShareText", {0.45f, 0.45f, 0.45f, 1.0f}}});
    board->rows[StatisticsBoard::kOddEven] =
        ShareRow(s, p, "OddEven", 210,
                 {{"ODD", "oddShareText", palette::kGold}, {"EVEN", "evenShareText", kBronze}});
    board->rows[StatisticsBoard::kLowHigh] =
        ShareRow(s, p, "LowHigh", 100,
                 {{"1-18", "lowShareText", palette::kGold}, {"19-36", "highShareText", kBronze}});
    board->rows[StatisticsBoard::kDozens] =
        ShareRow(s, p, "Dozens", -10,
                 {{"1ST 12", "dozenShareText[0]", palette::kGold},
                  {"2ND 12", "dozenShareText[1]", kBronze},
                  {"3RD 12", "dozenShareText[2]", palette::kCream}});
    board->rows[StatisticsBoard::kColumns] =
        ShareRow(s, p, "Columns", -120,
                 {{"COL 1", "columnShareText[0]", palette::kGold},
                  {"COL 2", "columnShareText[1]", kBronze},
                  {"COL 3", "columnShareText[2]", palette::kCream}});

    // The history itself, newest first, left to right and down.
    LabelElement(s, "HistoryCaption", p, {{0, -222}, {1200, 30}}, "HISTORY, NEWEST FIRST",
                 {20.0f, palette::kMuted, true});
    for (int c = 0; c < 3; ++c) board->circleSprites.push_back(art::NumberCircleSprite(c));
    constexpr float kStep = 64.0f;
    for (int r = 0; r < kHistoryRows; ++r)
        for (int i = 0; i < kHistoryPerRow; ++i) {
            // Centres the row on the panel: 25 steps of 64 run from -800 to 800, and circles 58
            // wide leave 6 between neighbours.
            const float x = -kStep * (kHistoryPerRow - 1) / 2.0f + kStep * static_cast<float>(i);
            // Counts across, then down: the second row starts at 26 and the last of the 78 circles
            // is 77. The circles are added in this order, so the number in a name is also the
            // position in historyCircles.
            const int index = r * kHistoryPerRow + i;
            plat::Image& circle =
                ImageElement(s, "historyCircles[" + std::to_string(index) + "]", p,
                             {{x, -282.0f - 70.0f * r}, {58, 58}}, art::NumberCircleSprite(0));
            circle.raycast_target = false;
            LabelElement(s, "Number", &circle.object(), {{0, 1}, {58, 58}}, "0",
                         {26.0f, palette::kWhite, true});
            // Hidden at first, so the placeholder 0 is not seen before there is a round to show.
            circle.object().set_active(false);
            board->historyCircles.push_back(&circle);
        }
}

}  // namespace scenes::screens
