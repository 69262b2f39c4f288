/*
 * Holds keys sorted by time and blends between the two that surround a requested time. The
 * constructor and add_key() both keep the order that the binary search in evaluate() depends on.
 */
#include "platform/animation/curve.h"

#include <algorithm>

namespace plat {

Curve::Curve(std::initializer_list<CurveKey> keys) : keys_(keys) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void Curve::add_key(CurveKey key) {
    // The new key goes after keys of equal time, so duplicates keep the order they came in.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    keys_.insert(it, key);
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (t - a.time) / span;
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    // Slopes are per second while u runs from 0 to 1, so span rescales them. Zero slopes, values 0
    // and 10 and u = 0.25 give 1.5625.
    return h00 * a.value + h10 * span * a.out_slope + h01 * b.value + h11 * span * b.in_slope;
}

}  // namespace plat
