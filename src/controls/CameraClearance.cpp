#include "controls/CameraClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/motion/Physics.h"

namespace camclear {

namespace {

// The highest the camera rises round the pivot (degrees above the horizon), and the steps of the
// search: coarse steps, then halving between the last blocked and the first clear one so that the
// camera moves smoothly as a wall comes nearer.
constexpr float kHighestRise = 85.0f;
constexpr float kRiseStep = 5.0f;
constexpr int kRefinements = 5;

// How far the sphere gets from `pivot` along `dir` (any length), up to `length`.
float reach(const glm::vec3& pivot, const glm::vec3& dir, float length) {
    br::RaycastHit hit;
    if (!br::engine().physics().sphereCastScenery(pivot, kRadius, dir, length, hit)) return length;
    return hit.distance;
}

// How far from `p` (inside the box) along `d` the ray leaves the box grown by kRadius.
float exitDistance(const Body& body, const glm::vec3& p, const glm::vec3& d) {
    float t = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-6f) continue;
        const float bound = d[i] > 0 ? body.hi[i] + kRadius : body.lo[i] - kRadius;
        t = std::min(t, std::max(0.0f, (bound - p[i]) / d[i]));
    }
    return t;
}

}  // namespace

Body bodyOf(const br::GameObject& object) {
    std::vector<br::BoxCollider*> boxes;
    object.getComponentsInChildren(boxes);
    Body b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    bool any = false;
    for (const br::BoxCollider* c : boxes) {
        if (c->isTrigger) continue;
        const br::Transform& t = c->gameObject().transform();
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner =
                c->center + 0.5f * c->size * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
            const glm::vec3 p = object.transform().inverseTransformPoint(t.transformPoint(corner));
            b.lo = glm::min(b.lo, p);
            b.hi = glm::max(b.hi, p);
            any = true;
        }
    }
    return any ? b : Body{};
}

glm::vec3 clearPosition(const glm::vec3& pivot, const glm::vec3& wanted) {
    const glm::vec3 way = wanted - pivot;
    const float length = glm::length(way);
    if (length < 1e-4f) return wanted;
    return pivot + way * (reach(pivot, way, length) / length);
}

glm::vec3 clearPosition(const glm::vec3& pivot, const glm::vec3& wanted, const br::GameObject& object,
                        const Body& body) {
    const glm::vec3 way = wanted - pivot;
    const float length = glm::length(way);
    if (length < 1e-4f) return wanted;
    const float straight = reach(pivot, way, length);
    if (straight >= length) return wanted;  // nothing in the way: the common case, one cast
    const br::Transform& frame = object.transform();
    const glm::vec3 localPivot = frame.inverseTransformPoint(pivot);
    const glm::quat toLocal = glm::inverse(frame.rotation());
    const auto clearOfBody = [&](const glm::vec3& dir, float got) {
        return body.empty() || got >= exitDistance(body, localPivot, toLocal * dir) + kClearOfBody;
    };
    // Pulled in, and still well outside the body.
    if (clearOfBody(way / length, straight)) return pivot + way * (straight / length);
    // The camera at elevation `rise` (degrees) on the way's vertical plane, and whether it stands
    // clear there.
    const glm::vec3 flat{way.x, 0.0f, way.z};
    const float flatLength = glm::length(flat);
    const glm::vec3 across = flatLength > 1e-4f ? flat / flatLength : glm::vec3(0, 0, -1);
    const float firstRise = glm::degrees(std::atan2(way.y, flatLength));
    const auto at = [&](float rise, glm::vec3& where) {
        const float r = glm::radians(rise);
        const glm::vec3 dir = std::cos(r) * across + glm::vec3(0, std::sin(r), 0);
        const float got = reach(pivot, dir, length);
        where = pivot + dir * got;
        return got >= length - 1e-4f || clearOfBody(dir, got);
    };
    glm::vec3 where;
    float blocked = firstRise;
    for (float rise = std::min(firstRise + kRiseStep, kHighestRise);;
         rise = std::min(rise + kRiseStep, kHighestRise)) {
        glm::vec3 candidate;
        if (at(rise, candidate)) {
            float clear = rise;
            where = candidate;
            for (int i = 0; i < kRefinements; ++i) {
                const float mid = 0.5f * (blocked + clear);
                if (at(mid, candidate)) {
                    clear = mid;
                    where = candidate;
                } else {
                    blocked = mid;
                }
            }
            return where;
        }
        blocked = rise;
        if (rise >= kHighestRise) break;
    }
    // Nowhere clear (a low roof over the bus): pulled in, as without a body.
    return pivot + way * (straight / length);
}

}  // namespace camclear
