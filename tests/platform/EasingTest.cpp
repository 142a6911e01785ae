#include "platform/time/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace br {
namespace {

// Every value of the enum, so a curve added later is covered by the loops below.
std::vector<Ease> allEases() {
    std::vector<Ease> all;
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

struct CurvePoints {
    Ease ease;
    float at25, at50, at75;  // expected values at t = 0.25, 0.5, 0.75, worked out from the formulas
};

// Exact binary fractions where the formula gives one; otherwise the value to 7 digits.
constexpr CurvePoints kCurvePoints[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::Spring, 0.6633367f, 1.0510158f, 0.9863451f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InQuart, 0.00390625f, 0.0625f, 0.31640625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f, 0.99609375f},
    {Ease::InOutQuart, 0.03125f, 0.5f, 0.96875f},
    {Ease::InQuint, 0.0009765625f, 0.03125f, 0.2373046875f},
    {Ease::OutQuint, 0.7626953125f, 0.96875f, 0.9990234375f},
    {Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
    {Ease::InSine, 0.0761205f, 0.2928932f, 0.6173166f},   // 1 - cos(t pi/2)
    {Ease::OutSine, 0.3826834f, 0.7071068f, 0.9238795f},  // sin(t pi/2)
    {Ease::InOutSine, 0.1464466f, 0.5f, 0.8535534f},      // (1 - cos(t pi)) / 2
    {Ease::InExpo, 0.0055243f, 0.03125f, 0.1767767f},     // 2^(10(t-1))
    {Ease::OutExpo, 0.8232233f, 0.96875f, 0.9944757f},    // 1 - 2^(-10t)
    {Ease::InOutExpo, 0.015625f, 0.5f, 0.984375f},
    {Ease::InCirc, 0.0317542f, 0.1339746f, 0.3385622f},  // 1 - sqrt(1 - t^2)
    {Ease::OutCirc, 0.6614378f, 0.8660254f, 0.9682458f},
    {Ease::InOutCirc, 0.0669873f, 0.5f, 0.9330127f},
    {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},  // t^2 ((s+1) t - s), s = 1.70158
    {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},        // s = 1.70158 * 1.525
    {Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},  // sine phase lands on +-1 or +-1/2 at these t
    {Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
    {Ease::InOutElastic, 0.0119694f, 0.5f, 0.9880306f},  // period 0.45 over the two halves
    {Ease::InBounce, 0.02734375f, 0.234375f, 0.52734375f},
    {Ease::OutBounce, 0.47265625f, 0.765625f, 0.97265625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
};

TEST(Easing, CurvesPassThroughKnownPoints) {
    for (const auto& c : kCurvePoints) {
        SCOPED_TRACE(std::string(easeName(c.ease)));
        EXPECT_NEAR(easeValue(c.ease, 0.25f), c.at25, 2e-6f);
        EXPECT_NEAR(easeValue(c.ease, 0.5f), c.at50, 2e-6f);
        EXPECT_NEAR(easeValue(c.ease, 0.75f), c.at75, 2e-6f);
    }
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : allEases()) {
        SCOPED_TRACE(std::string(easeName(e)));
        EXPECT_EQ(easeValue(e, 0.0f), 0.0f);
        EXPECT_EQ(easeValue(e, 1.0f), 1.0f);
        // Just inside the ends the curves must already be close: no jump at the boundary (circ is the
        // steepest there).
        EXPECT_NEAR(easeValue(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(easeValue(e, 1.0f - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Easing, ProgressOutsideTheUnitRangeIsClamped) {
    for (Ease e : allEases()) {
        SCOPED_TRACE(std::string(easeName(e)));
        EXPECT_EQ(easeValue(e, -0.5f), 0.0f);
        EXPECT_EQ(easeValue(e, 3.0f), 1.0f);
        EXPECT_EQ(easeValue(e, std::numeric_limits<float>::infinity()), 1.0f);
        EXPECT_EQ(easeValue(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(Easing, SpringOvershootsAndSettles) {
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) peak = std::fmax(peak, easeValue(Ease::Spring, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    EXPECT_LT(peak, 1.2f);
}

TEST(Easing, InterpolatesBetweenStartAndEnd) {
    EXPECT_FLOAT_EQ(ease(Ease::OutQuad, 10.0f, 20.0f, 0.5f), 17.5f);
    EXPECT_FLOAT_EQ(ease(Ease::InCubic, 4.0f, -4.0f, 0.5f), 3.0f);  // downward ranges work too
    EXPECT_FLOAT_EQ(ease(Ease::Linear, 5.0f, 5.0f, 0.3f), 5.0f);
    // A finished tween sits exactly on its target, even where start + (end - start) would round away from it.
    for (Ease e : allEases()) {
        EXPECT_EQ(ease(e, 0.1f, 0.7f, 1.0f), 0.7f) << easeName(e);
        EXPECT_EQ(ease(e, 0.1f, 0.7f, 0.0f), 0.1f) << easeName(e);
    }
}

TEST(Easing, NamesRoundTripAndAreDistinct) {
    for (Ease e : allEases()) {
        const std::string_view name = easeName(e);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(parseEase(name, parsed)) << name;
        EXPECT_EQ(parsed, e) << name;
    }
    EXPECT_EQ(easeName(Ease::Linear), "linear");
    EXPECT_EQ(easeName(Ease::Spring), "spring");
    EXPECT_EQ(easeName(Ease::OutExpo), "easeOutExpo");
    EXPECT_EQ(easeName(Ease::InOutBounce), "easeInOutBounce");
    EXPECT_EQ(easeName(Ease::OutElastic), "easeOutElastic");
}

TEST(Easing, UnknownNamesAreRejected) {
    for (std::string_view bad : {"", "easeOutexpo", "EaseOutExpo", "easeoutexpo", "outExpo", "easeOutExpo ",
                                 "bounce", "easeInOut", "punch", "Linear"}) {
        Ease out = Ease::InBack;
        EXPECT_FALSE(parseEase(bad, out)) << '"' << bad << '"';
        EXPECT_EQ(out, Ease::InBack) << "a failed parse must leave the output alone";
    }
}

TEST(Easing, DefaultIsEaseOutExponential) {
    EXPECT_EQ(kDefaultEase, Ease::OutExpo);
}

}  // namespace
}  // namespace br
