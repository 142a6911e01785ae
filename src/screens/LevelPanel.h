#pragma once
// The level grid's sliding panel: the scene object "Levels", resting at one page per four levels,
// identified by its local x (the catalogue's page positions; the steps between them are uneven).
#include <array>
#include <optional>

#include "state/Catalog.h"

namespace br {
class GameObject;
}

namespace levelpanel {

inline constexpr double kSlideSeconds = 0.5;

// The panel, looked up by name at every use; null (with a log line) when the scene has none.
br::GameObject* find();
// Page (1 to catalog::pages()) whose rest position is exactly `localX`; none while the panel is between
// pages.
std::optional<int> pageAt(float localX);
// Slides the panel's local x to `targetX` in 0.5 s, linear.
void slideTo(br::GameObject& panel, float targetX);

}  // namespace levelpanel
