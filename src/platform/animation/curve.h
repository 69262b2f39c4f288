#pragma once
// Curve: keys of (time, value, incoming slope, outgoing slope), evaluated as a cubic Hermite
// spline between neighbouring keys and held at the end keys' values outside them.

#include <initializer_list>
#include <vector>

namespace plat {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float in_slope = 0.0f;   // value per second arriving at the key
    float out_slope = 0.0f;  // value per second leaving the key
};

class Curve {
  public:
    Curve() = default;
    // Keys in any order; they are kept sorted by time.
    Curve(std::initializer_list<CurveKey> keys);
    void add_key(CurveKey key);
    float evaluate(float t) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<CurveKey> keys_;  // sorted by time
};

}  // namespace plat
