#pragma once
// The game's random numbers: one seedable generator, so that a headless run with the same seed,
// script and store repeats exactly.
#include <cstdint>

namespace br {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    // A uniformly random integer from `minInclusive` to `maxInclusive`, both ends included.
    int rangeInclusive(int minInclusive, int maxInclusive);
    // A uniformly random number in [0, 1).
    double value();
    uint64_t next();

private:
    uint64_t s_[4];
};

}  // namespace br
