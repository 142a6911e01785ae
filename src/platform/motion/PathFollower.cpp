/*
 * Walks an object along a polyline copied from the children of its path. Starting takes the copy,
 * resets the counters and puts the object on the first point. Each update then spends speed times
 * frame time along the segments and sets position and yaw. At the end of a path that does not
 * loop, one named operation of a sibling component is called.
 */
#include "platform/motion/PathFollower.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace br {

// Positions are copied, so children moved later do not change a walk under way. A missing or
// childless path leaves the object in place, not following.
void PathFollower::startFollowing() {
    points_.clear();
    if (GameObject* p = path.use("PathFollower.path"))
        for (auto& c : p->children()) points_.push_back(c->transform().position());
    segment_ = 0;
    along_ = 0;
    distance_ = 0;
    following_ = !points_.empty();
    if (!following_) return;
    // The walk starts from the first point.
    transform().setPosition(points_.front());
    if (points_.size() == 1) arrive();
}

void PathFollower::stopFollowing() {
    following_ = false;
}

void PathFollower::arrive() {
    // Cleared before the call, so the operation may itself start a new walk.
    following_ = false;
    if (!onArrived || onArrived->empty()) return;
    for (auto& c : gameObject().components())
        if (c.get() != this && c->classInfo().operation(*onArrived)) {
            c->call(*onArrived);
            return;
        }
    log("PathFollower: no component here has the operation \"" + *onArrived + "\"");
}

void PathFollower::update() {
    if (!following_) return;
    // A looping path closes back to its first point.
    if (loop && points_.size() > 1 && glm::length(points_.back() - points_.front()) > 1e-4f)
        points_.push_back(points_.front());
    float step = speed * engine().deltaTime();
    int guard = 0;
    glm::vec3 heading(0.0f);
    // With points at 0, 3 and 5 m and a step of 4 m, the first segment takes 3 and the 1 left ends
    // the loop with along_ at 1, so the object stands at 4 m. The guard ends a looping path whose
    // points all coincide, where no step is used up.
    while (following_ && ++guard < 10000) {
        if (segment_ + 1 >= points_.size()) {
            if (!loop || points_.size() < 2) break;
            segment_ = 0;
            along_ = 0;
        }
        const glm::vec3 a = points_[segment_], b = points_[segment_ + 1];
        const float len = glm::length(b - a);
        if (len > 1e-5f) heading = (b - a) / len;
        if (step < len - along_) {
            along_ += step;
            distance_ += step;
            break;
        }
        step -= len - along_;
        distance_ += len - along_;
        ++segment_;
        along_ = 0;
        if (loop && segment_ + 1 >= points_.size()) continue;
    }
    glm::vec3 pos = points_.back();
    if (segment_ + 1 < points_.size()) {
        const glm::vec3 a = points_[segment_], b = points_[segment_ + 1];
        const float len = glm::length(b - a);
        pos = len > 1e-5f ? a + (b - a) * (along_ / len) : a;
    }
    transform().setPosition(pos);
    // Yaw 0 faces +z and a heading along +x gives 90 degrees; a purely vertical heading keeps the
    // old rotation.
    if (faceDirection && (heading.x != 0 || heading.z != 0))
        transform().setRotation(glm::angleAxis(std::atan2(heading.x, heading.z), glm::vec3(0, 1, 0)));
    if (!loop && segment_ + 1 >= points_.size()) arrive();
}

BR_COMPONENT(PathFollower) {
    c.field("path", &PathFollower::path)
        .field("speed", &PathFollower::speed)
        .field("faceDirection", &PathFollower::faceDirection)
        .field("loop", &PathFollower::loop)
        .field("onArrived", &PathFollower::onArrived)
        .op("StartFollowing", &PathFollower::StartFollowing)
        .op("StopFollowing", &PathFollower::stopFollowing);
}

}  // namespace br
