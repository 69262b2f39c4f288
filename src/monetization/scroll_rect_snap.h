#pragma once
// ScrollRectSnap: turns a horizontal scroll view of buttons into an endless carousel that
// settles on one button.
//
// Every fixed step it measures each button's horizontal distance to the `center` marker, moves
// a button that drifted more than half the list's length to one side over to the other side by
// one list length, tracks the nearest button (`currentCharacter`; on a tie the later one) and,
// while the player is not dragging and the list has slowed below the speed limit, glides
// `panel` so that the nearest button (or the one asked for by ScrollTo) comes to the centre.
// Distances are canvas units; the wrap threshold and the speed limit follow from the spacing
// of the buttons, so the carousel behaves the same at any size.
//
// The scroll view starts free (the player can drag it from the first showing);
// DeactivateScrollRect locks it at the next settled step, ActivateScrollRect frees it again.

#include <cstdint>
#include <vector>

#include "platform/scene/behaviour.h"

namespace plat {
class RectTransform;
class ScrollView;
}  // namespace plat

class ScrollRectSnap : public plat::Cloneable<ScrollRectSnap, plat::Behaviour> {
  public:
    // The list does not pull while it moves faster than this many canvas units per second per
    // canvas unit of wrap threshold.
    static constexpr float kSpeedLimitPerThreshold = 6000.0f / 16.0f;
    // Share of the remaining distance covered per second of glide (times the step length).
    static constexpr float kLerpSpeed = 5.0f;

    plat::RectTransform* panel = nullptr;       // the content, moved horizontally
    std::vector<plat::RectTransform*> buttons;  // children of panel, equally spaced, >= 2
    plat::RectTransform* center = nullptr;      // where a button comes to rest
    int32_t currentCharacter = 0;               // the button nearest to center
    plat::ScrollView* scrollRect = nullptr;     // the view hosting panel
    std::vector<float> _distance;               // |center - button|, canvas units
    std::vector<float> _distReposition;         // center - button (positive: button left)
    bool _dragging = false;                     // between drag begin and drag end
    int32_t _btnDistance = 0;                   // spacing of neighbouring buttons
    int32_t _minBtnNum = 0;                     // the snap target: the nearest button
    int32_t _buttonLength = 0;                  // number of buttons
    bool _bCheckForTurnOff = false;             // lock the view at the next settled step

    void start() override;
    void fixed_update() override;
    // Takes the spacing of the buttons again, after the layout moved them apart or together.
    void Measure();

    // Moves panel one step toward the anchored x `pos`.
    void LerpToButton(float pos);
    void StartDrag();
    void EndDrag();
    void ActivateScrollRect();
    void DeactivateScrollRect();
    // Glides to button `index` (instead of the nearest) until it is the nearest; a drag
    // cancels it.
    void ScrollTo(int32_t index);

    // A button moves over once it is farther than this from the centre (canvas units): more
    // than half the list's length, so a moved button lands nearer than that on the other side.
    float WrapThreshold() const { return _wrapThreshold; }
    // Canvas units per second above which the list coasts without being pulled.
    float SpeedLimit() const { return _wrapThreshold * kSpeedLimitPerThreshold; }
    bool ready() const { return _ready; }

  private:
    float _wrapThreshold = 0.0f;
    int32_t _scrollTarget = -1;
    bool _ready = false;
};
