#pragma once
// Moves its object along a path laid out in the scene: the children of `path`, in order, are the
// points. It walks at a constant speed on game time (so it holds while the time scale is 0),
// turns to face where it goes, and stops at the last point (or, looping, goes on round back to
// the first point).
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {

class PathFollower : public Component {
public:
    Ref<GameObject> path;
    float speed = 1.4f;  // m/s, a walking pace
    bool faceDirection = true;
    bool loop = false;
    // An operation of another component on this object, called once at the end of the path.
    std::optional<std::string> onArrived;

    void startFollowing();
    void StartFollowing() { startFollowing(); }
    void stopFollowing();
    bool following() const { return following_; }
    // Distance walked along the path so far, metres.
    float distance() const { return distance_; }

    void update() override;

private:
    void arrive();
    std::vector<glm::vec3> points_;
    size_t segment_ = 0;
    float along_ = 0;  // metres into the current segment
    float distance_ = 0;
    bool following_ = false;
};

}  // namespace br
