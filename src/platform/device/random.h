#pragma once
// Random: a seeded generator; the same seed gives the same draws on every machine.

#include <cstdint>

namespace plat {

class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    // Uniform float in [0, 1], both ends included.
    float value();
    // Uniform integer in [lo, hi); returns lo when hi <= lo.
    int range(int lo, int hi);
    // Raw 64 bits.
    uint64_t next();

  private:
    uint64_t s_[4];
};

}  // namespace plat
