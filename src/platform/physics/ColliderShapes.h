#pragma once
// Bullet shapes for the engine's colliders. A body's shape is a compound with one child per
// collider, placed at the collider's pose relative to the body; the compound owns everything its
// children need (triangle data of mesh colliders included).
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/motion/Physics.h"

namespace br::physics {

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}

class CompoundShape {
public:
    CompoundShape();
    ~CompoundShape();
    CompoundShape(const CompoundShape&) = delete;
    CompoundShape& operator=(const CompoundShape&) = delete;

    // Adds `collider` (its size scaled by `scale`, its centre applied) at `pose` in the body frame.
    // `forDynamicBody`: mesh colliders become convex hulls, as moving triangle meshes are not
    // supported. False when the collider has no shape that can be built (nothing is added).
    bool add(const Collider& collider, const glm::vec3& scale, const btTransform& pose, bool forDynamicBody);
    // Moves every child by `delta` in the body frame (the body's origin moved to a new centre of mass).
    void shift(const btVector3& delta);
    btCompoundShape* shape() { return compound_.get(); }
    int childCount() const { return compound_->getNumChildShapes(); }
    // The centre of the children's bounds in the body frame (the default centre of mass).
    glm::vec3 boundsCentre() const;

private:
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<std::unique_ptr<btCollisionShape>> children_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
};

}  // namespace br::physics
