#pragma once
// The game's random numbers: one seedable generator, so that a headless run with the same seed,
// script and store repeats exactly.
#include <array>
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
    // The whole generator state, to start a recorded run again from where it began.
    std::array<uint64_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(const std::array<uint64_t, 4>& s) {
        for (int i = 0; i < 4; ++i) s_[i] = s[i];
    }

private:
    uint64_t s_[4];
};

}  // namespace br
