#pragma once
// StatisticsBoard: the board of figures over the long history (RoundHistory), opened from the
// statistics panel's OpenBoard button or the B key on the table, closed by CloseBoard or the
// back key. It owns no figure of its own: every text and bar is computed from the history each
// time the board opens (shell/result_statistics.h), so none can disagree with it.
//
// Its screen changes go through the screen state (ScreenOp::OpenBoard, CloseBoard); it reaches
// the shell only for the button click.

#include <array>
#include <memory>
#include <vector>

#include "platform/scene/behaviour.h"
#include "shell/result_statistics.h"

namespace plat {
class Animator;
class Image;
class Label;
class RectTransform;
struct Sprite;
}  // namespace plat

class StatisticsBoard : public plat::Cloneable<StatisticsBoard, plat::Behaviour> {
  public:
    // The parts of one row of shares: a label and a bar segment per group (the segments share
    // the row's width by their shares over the last 100), and the thin bar of the whole history.
    struct ShareRow {
        std::vector<plat::Label*> texts;  // "48%" per group, last 100
        std::vector<plat::RectTransform*> recentBars;
        std::vector<plat::RectTransform*> allBars;
        plat::Label* allText = nullptr;  // "ALL 342: 47% / 2% / 51%"
        float width = 0.0f;              // of a whole bar, canvas units
    };
    // The rows, in this order.
    enum Row { kColours, kOddEven, kLowHigh, kDozens, kColumns, kRows };

    plat::Animator* boardAnimator = nullptr;  // "In", "Out"
    plat::Label* sampleText = nullptr;        // how many results the figures stand on
    plat::Label* hotNumbersText = nullptr;    // "17 x4, 32 x3, ..." over the last 100
    plat::Label* coldNumbersText = nullptr;
    plat::Label* sleepersText = nullptr;     // "8 (41), ...": results since each last came
    plat::Label* longestRunsText = nullptr;  // "RED 7   BLACK 5" over the whole history
    // colours: red, zero, black (redShareText, zeroShareText, blackShareText); odd, even; low,
    // high; the three dozens; the three columns.
    std::array<ShareRow, kRows> rows;
    // The heat strip: one bar per pocket in wheel order, its height the pocket's count over the
    // last 100 against the most frequent one's.
    std::vector<plat::RectTransform*> heatBars;
    float heatHeight = 0.0f;  // of the tallest bar, canvas units
    // The history strip, newest first: circles with a label among their children.
    std::vector<plat::Image*> historyCircles;
    std::vector<std::shared_ptr<plat::Sprite>> circleSprites;  // green, red, black

    void update() override;

    void OpenBoard();
    void CloseBoard();
    // Fills every text and bar from the history.
    void Refresh();
};
