#pragma once
// Keeps a camera on the near side of solid scenery: a camera that wants to stand behind a house,
// a wall or a canopy roof as seen from what it watches is pulled in to just before it. Callers
// ease from where the camera was put, so once the way is clear again it glides back out.
#include <glm/glm.hpp>

namespace camclear {

// The camera's near plane fits inside a sphere of this radius (m) about its position.
inline constexpr float kRadius = 0.5f;

// Where a camera that wants to be at `wanted` may stand when it watches from `pivot`: `wanted`
// when nothing fixed stands between them, otherwise on the line from `pivot`, `kRadius` short of
// the first scenery it would touch.
glm::vec3 clearPosition(const glm::vec3& pivot, const glm::vec3& wanted);

}  // namespace camclear
