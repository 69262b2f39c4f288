/*
 * Fills and shows the statistics board. Opening first asks the screen state, then computes every
 * figure from the round history in one pass of Refresh, and then starts the animation. The figures
 * come in two samples, the recent window and the whole history, which share the same grouping and
 * bar layout. The board does not refresh while it stands open, so OpenBoard is the moment its
 * contents are settled.
 */
#include "shell/statistics_board.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/round_history.h"
#include "table/layout.h"
#include "table/table_shell.h"
#include "table/wheel/wheel_builder.h"

namespace {

constexpr const char* kIn = "In";
constexpr const char* kOut = "Out";

void SetText(plat::Label* label, std::string text) {
    if (label) label->set_text(std::move(text));
}

// Lays the segments of one bar side by side from its left end, each as wide as its share.
void LayBar(const std::vector<plat::RectTransform*>& bars, const std::vector<stats::Share>& shares,
            float width) {
    if (bars.empty()) return;
    // The first segment never moves: the bar starts where it stands.
    float x = bars.front()->anchored_position().x;
    // Stops at the shorter of the two lists. The pointers are used unchecked, so a row must hold
    // no null segment.
    for (size_t i = 0; i < bars.size() && i < shares.size(); ++i) {
        const stats::Share& s = shares[i];
        // With a width of 300, a count of 48 out of 100 gives 144, and the next segment is placed
        // 144 further on. An empty sample gives every segment width 0 instead of dividing by zero.
        const float w = s.total > 0 ? width * static_cast<float>(s.count) / s.total : 0.0f;
        bars[i]->size.x = w;
        bars[i]->set_anchored_position(glm::vec2(x, bars[i]->anchored_position().y));
        x += w;
    }
}

// The order within each row must match the order of its labels and segments, which are paired with
// the shares by index alone.
std::vector<stats::Share> Groups(const stats::Shares& s, StatisticsBoard::Row row) {
    switch (row) {
        case StatisticsBoard::kColours:
            return {s.red, s.zero, s.black};
        case StatisticsBoard::kOddEven:
            return {s.odd, s.even};
        case StatisticsBoard::kLowHigh:
            return {s.low, s.high};
        case StatisticsBoard::kDozens:
            return {s.dozens.begin(), s.dozens.end()};
        // kColumns lands here; kRows is the number of rows, and Refresh stops before it.
        default:
            return {s.columns.begin(), s.columns.end()};
    }
}

}  // namespace

void StatisticsBoard::update() {
    const plat::Input& input = world().input();
    ScreenState& screen = RoundTable::Current().Screen();
    // The round controller reads the back key before this (it is made first), and refuses it
    // here, so the key that closes the board opens nothing under it.
    if (screen == CurrentState::BOARD && input.back_pressed()) {
        CloseBoard();
        // Leaves before the key loop, so a B pressed in the same frame does not open the board
        // again.
        return;
    }
    // Held-key repeats and Ctrl or Alt combinations are passed over; only a fresh press of B
    // counts.
    for (const plat::KeyPress& k : input.keys())
        if (k.key == plat::Key::B && !k.repeat && !k.ctrl && !k.alt &&
            screen.Accepts(ScreenOp::OpenBoard))
            OpenBoard();
}

void StatisticsBoard::OpenBoard() {
    // Enter both asks and moves the state, so a refusal leaves without a click, a refresh or an
    // animation.
    if (!RoundTable::Current().Screen().Enter(ScreenOp::OpenBoard, CurrentState::BOARD)) return;
    TableShell::Current().ButtonClick();
    Refresh();
    if (boardAnimator) {
        boardAnimator->set_trigger(kIn);
        // Clears a closing trigger that may still be pending, which could otherwise send the board
        // straight out again.
        boardAnimator->reset_trigger(kOut);
    }
}

void StatisticsBoard::CloseBoard() {
    if (!RoundTable::Current().Screen().Enter(ScreenOp::CloseBoard, CurrentState::TABLE)) return;
    TableShell::Current().ButtonClick();
    if (boardAnimator) {
        boardAnimator->set_trigger(kOut);
        boardAnimator->reset_trigger(kIn);
    }
}

void StatisticsBoard::Refresh() {
    const RoundHistory* keeper = RoundHistory::Instance();
    // A view into the keeper's list, valid until its next Add; nothing in Refresh adds a round.
    // Without a keeper the board is filled as for an empty history.
    const std::span<const int32_t> history =
        keeper ? keeper->history.Results() : std::span<const int32_t>{};
    const stats::Shares recent = stats::SharesOf(history, stats::kRecentWindow);
    const stats::Shares all = stats::SharesOf(history);

    SetText(sampleText, history.empty() ? std::string("NO ROUNDS PLAYED YET")
                                        : "LAST " + std::to_string(recent.sample) + " OF " +
                                              std::to_string(all.sample) + " RESULTS");
    SetText(hotNumbersText, stats::CountsText(stats::Hot(recent)));
    SetText(coldNumbersText, stats::CountsText(stats::Cold(recent)));
    SetText(sleepersText, stats::SleepersText(stats::Sleepers(history)));
    const stats::Runs runs = stats::LongestRuns(history);
    SetText(longestRunsText,
            "RED " + std::to_string(runs.red) + "   BLACK " + std::to_string(runs.black));

    for (int r = 0; r < kRows; ++r) {
        const ShareRow& row = rows[static_cast<size_t>(r)];
        const auto mine = Groups(recent, static_cast<Row>(r));
        const auto whole = Groups(all, static_cast<Row>(r));
        // The percentages beside the bars come from the recent sample; those of the whole history
        // go into the one line of allText below.
        for (size_t i = 0; i < row.texts.size() && i < mine.size(); ++i)
            SetText(row.texts[i], stats::PercentText(mine[i]));
        LayBar(row.recentBars, mine, row.width);
        LayBar(row.allBars, whole, row.width);
        std::string allLine = "ALL " + std::to_string(all.sample) + ":";
        for (size_t i = 0; i < whole.size(); ++i)
            allLine += (i ? " / " : " ") + stats::PercentText(whole[i]);
        SetText(row.allText, std::move(allLine));
    }

    // The largest count sets the scale: if it is 8 and heatHeight is 60, a pocket that came 4
    // times gets a bar of 30. With no results it stays 0, and the check below avoids the division.
    int32_t most = 0;
    for (int32_t c : recent.counts) most = std::max(most, c);
    for (size_t i = 0; i < heatBars.size() && i < kWheelOrder.size(); ++i) {
        // Bars follow the wheel's order while counts are indexed by number, hence the step through
        // kWheelOrder.
        const int32_t c = recent.counts[static_cast<size_t>(kWheelOrder[i])];
        heatBars[i]->size.y = most > 0 ? heatHeight * static_cast<float>(c) / most : 0.0f;
    }

    for (size_t i = 0; i < historyCircles.size(); ++i) {
        plat::Image* circle = historyCircles[i];
        if (!circle) continue;
        // Circles beyond the number of stored results are hidden, and shown again once the history
        // has grown to reach them.
        const bool shown = i < history.size();
        circle->object().set_active(shown);
        if (!shown) continue;
        const int32_t n = history[i];
        // Indexes circleSprites in its order: zero, red, black. With too few sprites the circle
        // keeps the one it has.
        const size_t colour = n == 0 ? 0 : table::IsRed(n) ? 1 : 2;
        if (colour < circleSprites.size()) circle->set_sprite(circleSprites[colour]);
        if (auto* label = circle->object().get_in_children<plat::Label>())
            label->set_text(std::to_string(n));
    }
}
