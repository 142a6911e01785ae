#pragma once
// Keeps a camera on the near side of solid scenery: a camera that wants to stand behind a house,
// a wall or a canopy roof as seen from what it watches is pulled in to just before it. Callers
// ease from where the camera was put, so once the way is clear again it glides back out.
//
// Watching a body (the bus) from inside it, the camera also stays out of the body: where pulling
// in would bring it close to the body (reversing toward a wall), it rises round the pivot instead
// and looks over the body, until the way is clear.
#include <glm/glm.hpp>

namespace br {
class GameObject;
}

namespace camclear {

// The camera's near plane fits inside a sphere of this radius (m) about its position.
inline constexpr float kRadius = 0.5f;
// How far (m) outside the watched body the camera stays, beyond kRadius, along its line of sight
// from the pivot: about half the behind view's distance; nearer, the bus fills the picture.
inline constexpr float kClearOfBody = 6.0f;

// A box in the watched object's own space (its solid colliders), which the camera keeps out of.
struct Body {
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool empty() const { return hi.x <= lo.x || hi.y <= lo.y || hi.z <= lo.z; }
};
// The solid (not trigger) box colliders of `object` and its children, as one box in its space.
Body bodyOf(const br::GameObject& object);

// Where a camera that wants to be at `wanted` may stand when it watches from `pivot`: `wanted`
// when nothing fixed stands between them, otherwise on the line from `pivot`, `kRadius` short of
// the first scenery it would touch.
glm::vec3 clearPosition(const glm::vec3& pivot, const glm::vec3& wanted);

// The same for a camera watching `object` from `pivot` inside its `body`: wherever pulling in
// would leave the camera less than kClearOfBody outside the body, the camera keeps its distance
// from the pivot and rises toward straight above it, to the lowest height from which the way is
// clear (or where pulling in there leaves it clear of the body).
glm::vec3 clearPosition(const glm::vec3& pivot, const glm::vec3& wanted, const br::GameObject& object,
                        const Body& body);

}  // namespace camclear
