/*
 * Runs the carousel from the geometry that Measure takes: until that succeeds, fixed_update does
 * nothing. Each step wraps the buttons, finds the nearest, then moves the panel if the list has
 * settled. StartDrag, EndDrag, DeactivateScrollRect and ScrollTo only set flags or a target that
 * later steps read.
 */
#include "monetization/scroll_rect_snap.h"

#include <algorithm>
#include <cmath>

#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

void ScrollRectSnap::start() {
    Measure();
}

void ScrollRectSnap::Measure() {
    // Cleared first, so a repeated measurement that fails stops the carousel.
    _ready = false;
    _buttonLength = static_cast<int32_t>(buttons.size());
    _distance.assign(buttons.size(), 0.0f);
    _distReposition.assign(buttons.size(), 0.0f);
    // The spacing comes from the first two buttons, so a carousel needs both.
    if (_buttonLength < 2 || !buttons[0] || !buttons[1] || !panel || !center) {
        world().log().write("snapping list " + object().path() +
                            " needs a panel, a centre and two buttons; it stays still");
        return;
    }
    _btnDistance = static_cast<int32_t>(
        std::abs(buttons[1]->anchored_position().x - buttons[0]->anchored_position().x));
    // Five buttons 300 apart make a list of 1500 and a threshold of 750. The spacing is cut to
    // whole units first.
    _wrapThreshold = 0.5f * static_cast<float>(_btnDistance * _buttonLength);
    _ready = true;
}

void ScrollRectSnap::fixed_update() {
    if (!_ready) return;
    const float centreX = center->world_position().x;
    const float listLength = static_cast<float>(_btnDistance * _buttonLength);
    for (size_t i = 0; i < buttons.size(); ++i) {
        plat::RectTransform* b = buttons[i];
        _distReposition[i] = centreX - b->world_position().x;
        _distance[i] = std::abs(_distReposition[i]);
        glm::vec3 p = b->anchored_position();
        // With those numbers, a button 800 left of the centre moves 1500 right and lands 700 right
        // of it. _distance keeps the 800 until the next step.
        if (_distReposition[i] > _wrapThreshold) {
            p.x += listLength;
            b->set_anchored_position(p);
        } else if (_distReposition[i] < -_wrapThreshold) {
            p.x -= listLength;
            b->set_anchored_position(p);
        }
    }
    const float nearest = *std::min_element(_distance.begin(), _distance.end());
    for (size_t i = 0; i < _distance.size(); ++i) {
        // Exact comparison works because nearest is a copy of one of these values.
        if (_distance[i] == nearest) {
            currentCharacter = static_cast<int32_t>(i);
            _minBtnNum = static_cast<int32_t>(i);
        }
    }
    if (_scrollTarget == _minBtnNum) _scrollTarget = -1;

    if (_dragging) return;
    // Without a scroll view the list counts as settled.
    if (scrollRect && glm::length(scrollRect->velocity()) >= SpeedLimit()) return;
    if (_bCheckForTurnOff) {
        _bCheckForTurnOff = false;
        if (scrollRect) scrollRect->set_enabled(false);
    }
    const int32_t target = _scrollTarget >= 0 ? _scrollTarget : _minBtnNum;
    // Negated because the panel moves against the button: one at x 600 is centred with the panel
    // at -600.
    LerpToButton(-buttons[static_cast<size_t>(target)]->anchored_position().x);
}

void ScrollRectSnap::LerpToButton(float pos) {
    if (!panel) return;
    // A step of 0.02 s covers a tenth of the remaining way; the clamp keeps steps over 0.2 s from
    // overshooting.
    const float t =
        std::clamp(static_cast<float>(world().time().delta_time()) * kLerpSpeed, 0.0f, 1.0f);
    glm::vec3 p = panel->anchored_position();
    p.x += (pos - p.x) * t;
    panel->set_anchored_position(p);
}

void ScrollRectSnap::StartDrag() {
    _dragging = true;
    _scrollTarget = -1;
}

void ScrollRectSnap::EndDrag() {
    _dragging = false;
}

void ScrollRectSnap::ActivateScrollRect() {
    if (scrollRect) scrollRect->set_enabled(true);
    // Drops a pending lock, which would otherwise disable the view again at the next settled step.
    _bCheckForTurnOff = false;
}

void ScrollRectSnap::DeactivateScrollRect() {
    _bCheckForTurnOff = true;
}

void ScrollRectSnap::ScrollTo(int32_t index) {
    // An index out of range is ignored and leaves an earlier target in force.
    if (index >= 0 && index < static_cast<int32_t>(buttons.size())) _scrollTarget = index;
}
