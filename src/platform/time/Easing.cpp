/*
 * Turns the progress of a tween into an eased fraction and blends two numbers with it. ease asks
 * easeValue for the fraction; easeValue settles the two ends itself and sends the rest to curve,
 * which picks a formula and, for elastic and bounce, a helper. The in-out cases squeeze an ease-in
 * into the first half and an ease-out into the second, meeting at 0.5. A separate name table
 * serves parseEase and easeName. Nothing here keeps state between calls.
 */
#include "platform/time/Easing.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace br {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElasticPeriod = 0.3;
// The in-out elastic stretches its period over both halves, as in the standard equations.
constexpr double kElasticPeriodInOut = 0.3 * 1.5;

// Four parabolas of the same steepness. Since n is d squared, the first reaches 1 at t = 1/d, and
// the offsets 0.75, 0.9375 and 0.984375 make the later, narrower arcs start and end at 1 too, so
// the curve has no jumps. For t = 0.5 the second arc applies: 0.5 - 1.5/2.75 is about -0.0455,
// which gives 0.015625 + 0.75 = 0.765625.
double outBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double inBounce(double t) {
    return 1.0 - outBounce(1.0 - t);
}

// Amplitude 1, so the phase shift is a quarter period.
double inElastic(double t, double p) {
    // With this shift the sine is at -1 when u is 0, so the negated product reaches 1 at t = 1. At
    // the other end the wave has only faded to about 0.0005 in size, not to 0.
    const double s = p / 4.0;
    const double u = t - 1.0;
    return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * 2.0 * kPi / p));
}

double outElastic(double t, double p) {
    const double s = p / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * kPi / p) + 1.0;
}

// t is strictly inside (0, 1) here: the endpoints are answered before the curves run.
double curve(Ease e, double t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::Spring:
            // The sine wobble fades as t nears 1, while the last factor shrinks from 2.2 to 1. The
            // result passes the target early: t = 0.5 already gives about 1.05.
            return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1.0 - t, 2.2) + t) *
                   (1.0 + 1.2 * (1.0 - t));

        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0 - t);
        case Ease::InOutQuad:
            return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);

        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0 - std::pow(1.0 - t, 3.0);
        case Ease::InOutCubic:
            // The factor 4 is (2t) cubed, halved; the same step gives 8 for the fourth power and
            // 16 for the fifth. Changing one without the exponent would break the join at 0.5.
            return t < 0.5 ? 4.0 * t * t * t : 1.0 - 4.0 * std::pow(1.0 - t, 3.0);

        case Ease::InQuart:
            return std::pow(t, 4.0);
        case Ease::OutQuart:
            return 1.0 - std::pow(1.0 - t, 4.0);
        case Ease::InOutQuart:
            return t < 0.5 ? 8.0 * std::pow(t, 4.0) : 1.0 - 8.0 * std::pow(1.0 - t, 4.0);

        case Ease::InQuint:
            return std::pow(t, 5.0);
        case Ease::OutQuint:
            return 1.0 - std::pow(1.0 - t, 5.0);
        case Ease::InOutQuint:
            return t < 0.5 ? 16.0 * std::pow(t, 5.0) : 1.0 - 16.0 * std::pow(1.0 - t, 5.0);

        case Ease::InSine:
            return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0);
        case Ease::InOutSine:
            return (1.0 - std::cos(kPi * t)) / 2.0;

        case Ease::InExpo:
            return std::pow(2.0, 10.0 * (t - 1.0));
        case Ease::OutExpo:
            return 1.0 - std::pow(2.0, -10.0 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0
                           : (2.0 - std::pow(2.0, 10.0 - 20.0 * t)) / 2.0;

        case Ease::InCirc:
            return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case Ease::InOutCirc:
            // Choosing the half first keeps both roots real: 2t stays below 1 here, and 2t - 2
            // lies between -1 and 0 in the other branch.
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                           : (1.0 + std::sqrt(1.0 - (2.0 * t - 2.0) * (2.0 * t - 2.0))) / 2.0;

        case Ease::InBack:
            // Negative until t reaches kBack / (kBack + 1), about 0.63, with a low point near
            // -0.1, so a tween first moves away from its target.
            return t * t * ((kBack + 1.0) * t - kBack);
        case Ease::OutBack: {
            const double u = t - 1.0;
            return u * u * ((kBack + 1.0) * u + kBack) + 1.0;
        }
        case Ease::InOutBack: {
            const double u = 2.0 * t;
            if (u < 1.0) return u * u * ((kBackInOut + 1.0) * u - kBackInOut) / 2.0;
            const double v = u - 2.0;
            return (v * v * ((kBackInOut + 1.0) * v + kBackInOut) + 2.0) / 2.0;
        }

        case Ease::InElastic:
            return inElastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return outElastic(t, kElasticPeriod);
        case Ease::InOutElastic:
            return t < 0.5 ? inElastic(2.0 * t, kElasticPeriodInOut) / 2.0
                           : 0.5 + outElastic(2.0 * t - 1.0, kElasticPeriodInOut) / 2.0;

        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? inBounce(2.0 * t) / 2.0 : 0.5 + outBounce(2.0 * t - 1.0) / 2.0;
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

// Searched in both directions, so a new Ease needs a row here as well as a case in curve. Without
// the row its name cannot be parsed and easeName reports it as linear.
constexpr std::array<std::pair<Ease, std::string_view>, 32> kNames{{
    {Ease::Linear, "linear"},
    {Ease::Spring, "spring"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InQuart, "easeInQuart"},
    {Ease::OutQuart, "easeOutQuart"},
    {Ease::InOutQuart, "easeInOutQuart"},
    {Ease::InQuint, "easeInQuint"},
    {Ease::OutQuint, "easeOutQuint"},
    {Ease::InOutQuint, "easeInOutQuint"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InCirc, "easeInCirc"},
    {Ease::OutCirc, "easeOutCirc"},
    {Ease::InOutCirc, "easeInOutCirc"},
    {Ease::InBack, "easeInBack"},
    {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"},
    {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"},
}};

}  // namespace

float easeValue(Ease e, float t) {
    // Answering the endpoints here keeps them exact for every curve (several formulas miss 1 by a rounding
    // error, and the expo ones never reach their ends at all); `!(t > 0)` also sends NaN to the start.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(curve(e, static_cast<double>(t)));
}

float ease(Ease e, float start, float end, float t) {
    // k may lie outside 0 to 1: from 0 to 100, a fraction of 1.05 gives 105.
    const float k = easeValue(e, t);
    // start + (end - start) * 1 can miss `end` by a rounding error; a finished tween must sit on its target.
    return k == 1.0f ? end : start + (end - start) * k;
}

bool parseEase(std::string_view name, Ease& out) {
    for (const auto& [e, n] : kNames) {
        if (n == name) {
            out = e;
            return true;
        }
    }
    return false;
}

std::string_view easeName(Ease e) {
    for (const auto& [v, n] : kNames) {
        if (v == e) return n;
    }
    return "linear";
}

}  // namespace br
