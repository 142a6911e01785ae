#pragma once

#include <string_view>

namespace br {

// Easing curves for tweens: the classic tweening-library families plus "spring".
// clang-format off
enum class Ease {
    Linear, Spring,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,  // keep last: tests walk the values up to here
};
// clang-format on

// Progress curve: t in [0,1] (clamped; NaN counts as 0) -> eased fraction. Every curve gives exactly 0 at 0
// and exactly 1 at 1, so a finished tween lands on its target; back, elastic and spring overshoot in between.
float easeValue(Ease e, float t);

// Interpolates start..end along the curve: start + (end - start) * easeValue(e, t).
float ease(Ease e, float start, float end, float t);

// Names as scene files and code write them: "linear", "spring", "easeInQuad", "easeOutExpo",
// "easeInOutBounce", ... Exact, case-sensitive match; returns false (leaving `out` alone) for an unknown
// name.
bool parseEase(std::string_view name, Ease& out);
std::string_view easeName(Ease e);

// Tweens that do not name an easing use this one.
constexpr Ease kDefaultEase = Ease::OutExpo;

}  // namespace br
