#pragma once
// The level grid's sliding panel: the scene object "Levels", resting at one of five pages
// identified by its local x. The steps between pages are not equal (the second is 2750).
#include <array>
#include <optional>

namespace br {
class GameObject;
}

namespace levelpanel {

inline constexpr std::array<float, 5> kPageX = {0.0f, -2250.0f, -5000.0f, -7500.0f, -10000.0f};
inline constexpr double kSlideSeconds = 0.5;

// The panel, looked up by name at every use; null (with a log line) when the scene has none.
br::GameObject* find();
// Page (1 to 5) whose rest position is exactly `localX`; none while the panel is between pages.
std::optional<int> pageAt(float localX);
// Slides the panel's local x to `targetX` in 0.5 s, linear.
void slideTo(br::GameObject& panel, float targetX);

}  // namespace levelpanel
