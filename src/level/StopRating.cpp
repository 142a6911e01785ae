/*
 * Rates a stop from distance, braking and speed, and keeps a ring of recent speeds from which the
 * hardest braking is found. Approach needs one step() per fixed step, and reset() before a new
 * approach.
 */
#include "level/StopRating.h"

#include <algorithm>
#include <cmath>

namespace stoprating {

int marks(float frontToBarMetres, float peakBrakeMs2, float speedKmh) {
    // A reading that is not finite is placed just past the worst limit, so it costs two marks.
    const float d = std::isfinite(frontToBarMetres) ? std::abs(frontToBarMetres) : kFarFromBar + 1.0f;
    const int place = d <= kNearBar ? 0 : d <= kFarFromBar ? 1 : 2;
    const float brake = std::isfinite(peakBrakeMs2) ? peakBrakeMs2 : kHarshBrake + 1.0f;
    const float speed = std::isfinite(speedKmh) ? std::abs(speedKmh) : kRunningKmh + 1.0f;
    const int byBrake = brake <= kSmoothBrake ? 0 : brake <= kHarshBrake ? 1 : 2;
    const int bySpeed = speed <= kStandingKmh ? 0 : speed <= kRunningKmh ? 1 : 2;
    // Only the worse of braking and speed counts. At 3 m, 3 m/s² and 20 km/h the sum is 3 - 1 - 2
    // = 0, which is raised to 1.
    return std::clamp(kBestMarks - place - std::max(byBrake, bySpeed), 1, kBestMarks);
}

const char* marksText(int marks) {
    switch (std::clamp(marks, 1, kBestMarks)) {
        case 3:
            return "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85";
        case 2:
            return "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86";
        default:
            return "\xE2\x98\x85\xE2\x98\x86\xE2\x98\x86";
    }
}

void Approach::reset() {
    // Old speeds may stay in the array, since only count_ entries are read.
    next_ = count_ = 0;
}

void Approach::step(float speedMs, float stepSeconds) {
    speeds_[next_] = std::isfinite(speedMs) ? speedMs : 0.0f;
    next_ = (next_ + 1) % kKept;
    count_ = std::min(count_ + 1, kKept);
    if (stepSeconds > 0) step_ = stepSeconds;
}

float Approach::peakBrake() const {
    float peak = 0;
    // Oldest first: entry i of the kept stretch.
    const auto at = [&](std::size_t i) { return speeds_[(next_ + kKept - count_ + i) % kKept]; };
    for (std::size_t i = kSpan; i < count_; ++i)
        peak = std::max(peak, (at(i - kSpan) - at(i)) / (static_cast<float>(kSpan) * step_));
    return peak;
}

}  // namespace stoprating
