#include "level/PassengerPath.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Registry.h"

namespace passengerpath {

namespace {
constexpr float kWalkSpeed = 1.4f;  // metres per second
constexpr double kTurnSeconds = 0.25;

// Without a path follower: walks the points under the passenger's child "Path" in order, as one
// chain of linear tweens with growing delays. The points are read once, as world positions,
// because they move with the passenger.
bool walkChildPath(br::GameObject& passenger) {
    br::GameObject* path = passenger.findChild("Path");
    if (!path || path->children().empty()) return false;
    std::vector<glm::vec3> points;
    for (auto& p : path->children()) points.push_back(p->transform().position());
    glm::vec3 from = passenger.transform().position();
    double delay = 0;
    for (const glm::vec3& to : points) {
        const glm::vec3 step = to - from;
        const float distance = glm::length(glm::vec2(step.x, step.z));
        if (distance < 0.01f) continue;
        const float heading = std::atan2(step.x, step.z) * 180.0f / br::kPi;
        br::TweenArgs turn;
        turn.time = kTurnSeconds;
        turn.delay = delay;
        turn.ease = br::Ease::Linear;
        br::engine().tweens().to(passenger, br::TweenKind::Rotation, {0.0f, heading, 0.0f}, turn);
        br::TweenArgs walk;
        walk.time = distance / kWalkSpeed;
        walk.delay = delay;
        walk.ease = br::Ease::Linear;
        br::engine().tweens().to(passenger, br::TweenKind::Position, {to.x, std::nullopt, to.z}, walk);
        delay += walk.time;
        from = to;
    }
    return true;
}
}  // namespace

bool start(br::GameObject& passenger) {
    if (br::Component* follower = passenger.getComponent("PathFollower")) {
        // Started by name so that passengers do not depend on the follower's header.
        for (const char* op : {"Play", "StartFollowing", "Follow", "Begin", "StartPath"})
            if (follower->classInfo().operation(op)) return follower->call(op);
    }
    return walkChildPath(passenger);
}

}  // namespace passengerpath
