// A stop's marks: where the bus's nose stands against the stop bar, how hard it braked coming in,
// and how fast it still ran when the stop took it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "level/StopRating.h"

namespace {

TEST(StopRating, MarksFromTheBarTheBrakingAndTheSpeed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float frontToBar, brake, kmh;
        int marks;
    } cases[] = {
        {"at the bar, smooth, standing", 0.4f, 1.0f, 2.0f, 3},
        {"just past the bar", -0.9f, 1.0f, 0.0f, 3},
        {"short of the bar", 3.0f, 1.0f, 4.0f, 2},
        {"far short of it", 6.0f, 1.0f, 4.0f, 1},
        {"a firm stop", 0.0f, 3.5f, 0.0f, 2},
        {"a harsh stop", 0.0f, 6.0f, 0.0f, 1},
        {"rolling in at 10 km/h", 0.0f, 0.0f, 10.0f, 2},
        {"running through at 40 km/h", 0.0f, 0.0f, 40.0f, 1},
        {"everything wrong is still one mark", 20.0f, 9.0f, 60.0f, 1},
        {"no numbers to go by", nan, nan, nan, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(stoprating::marks(c.frontToBar, c.brake, c.kmh), c.marks) << c.what;
    EXPECT_EQ(std::string(stoprating::marksText(2)), "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x86");
    EXPECT_EQ(std::string(stoprating::marksText(0)), stoprating::marksText(1));
}

TEST(StopRating, TheApproachKeepsTheHardestBrakingOfTheLastSeconds) {
    stoprating::Approach a;
    EXPECT_EQ(a.peakBrake(), 0.0f);
    // 10 m/s, then 1 s of braking at 6 m/s², then 5 s of coasting at a steady 4 m/s.
    for (int i = 0; i < 50; ++i) a.step(10.0f, 0.02f);
    for (int i = 1; i <= 50; ++i) a.step(10.0f - 6.0f * 0.02f * static_cast<float>(i), 0.02f);
    EXPECT_NEAR(a.peakBrake(), 6.0f, 0.01f);
    for (int i = 0; i < 250; ++i) a.step(4.0f, 0.02f);
    EXPECT_EQ(a.peakBrake(), 0.0f) << "a braking more than 3 s ago still counted";
    // Speeding up is no braking.
    for (int i = 0; i < 50; ++i) a.step(4.0f + 0.1f * static_cast<float>(i), 0.02f);
    EXPECT_EQ(a.peakBrake(), 0.0f);
    a.reset();
    a.step(8.0f, 0.02f);
    a.step(0.0f, 0.02f);
    EXPECT_EQ(a.peakBrake(), 0.0f) << "two steps are too few to measure a slowing over";
}

}  // namespace
