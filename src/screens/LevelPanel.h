#pragma once
// The level grid's sliding panel: the scene object "Levels", resting at one page per four levels,
// identified by its local x. The first steps between pages are not equal (the second is 2750);
// pages beyond the fifth follow 2500 apart.
#include <array>
#include <optional>

#include "state/Catalog.h"

namespace br {
class GameObject;
}

namespace levelpanel {

inline constexpr int kPages = catalog::kPages;
inline constexpr std::array<float, kPages> kPageX = [] {
    constexpr std::array<float, 5> first = {0.0f, -2250.0f, -5000.0f, -7500.0f, -10000.0f};
    std::array<float, kPages> x{};
    for (int p = 0; p < kPages; ++p)
        x[static_cast<size_t>(p)] =
            p < 5 ? first[static_cast<size_t>(p)] : first[4] - 2500.0f * static_cast<float>(p - 4);
    return x;
}();
inline constexpr double kSlideSeconds = 0.5;

// The panel, looked up by name at every use; null (with a log line) when the scene has none.
br::GameObject* find();
// Page (1 to kPages) whose rest position is exactly `localX`; none while the panel is between pages.
std::optional<int> pageAt(float localX);
// Slides the panel's local x to `targetX` in 0.5 s, linear.
void slideTo(br::GameObject& panel, float targetX);

}  // namespace levelpanel
