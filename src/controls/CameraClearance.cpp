/*
 * Sweeps a sphere from the pivot towards the wanted position and stops the camera where it first
 * touches scenery.
 */
#include "controls/CameraClearance.h"

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace camclear {

glm::vec3 clearPosition(const glm::vec3& pivot, const glm::vec3& wanted) {
    const glm::vec3 way = wanted - pivot;
    const float length = glm::length(way);
    if (length < 1e-4f) return wanted;
    br::RaycastHit hit;
    if (!br::engine().physics().sphereCastScenery(pivot, kRadius, way, length, hit)) return wanted;
    // `way` has full length, so a hit at 3 m of 4 m keeps 0.75 of it.
    return pivot + way * (hit.distance / length);
}

}  // namespace camclear
