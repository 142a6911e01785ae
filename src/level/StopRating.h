#pragma once
// How well a bus stop was made: 1 to 3 marks from how far the bus's front stands from the box's
// stop bar and how hard the bus braked on the way in (a bus still rolling when the stop takes it
// counts as braked by the stop itself). The approach keeps the bus's speeds of the last seconds.
#include <array>
#include <cstddef>

namespace stoprating {

inline constexpr int kBestMarks = 3;
// Metres between the front and the stop bar that still earn every mark, and that cost two.
inline constexpr float kNearBar = 1.0f, kFarFromBar = 5.0f;
// Braking in m/s² that a passenger takes as smooth, and as harsh.
inline constexpr float kSmoothBrake = 2.5f, kHarshBrake = 4.5f;
// Speeds (km/h) at which the stop takes the bus: at a standstill, or still running.
inline constexpr float kStandingKmh = 5.0f, kRunningKmh = 15.0f;

int marks(float frontToBarMetres, float peakBrakeMs2, float speedKmh);
// "★★☆": the marks won out of three.
const char* marksText(int marks);

// The bus's speed along the last seconds of fixed steps, to find its hardest braking.
class Approach {
public:
    void reset();
    void step(float speedMs, float stepSeconds);
    // The strongest slowing (m/s²) over any 0.2 s of the kept stretch; 0 when it never slowed.
    float peakBrake() const;

private:
    static constexpr std::size_t kKept = 150;  // 3 s of 0.02 s steps
    static constexpr std::size_t kSpan = 10;   // steps a slowing is measured over
    std::array<float, kKept> speeds_{};
    std::size_t next_ = 0, count_ = 0;
    float step_ = 0.02f;
};

}  // namespace stoprating
