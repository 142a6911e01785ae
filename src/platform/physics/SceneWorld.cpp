#include "platform/physics/SceneWorld.h"

#include <algorithm>
#include <cstring>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace br::physics {

namespace {
bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool sameBits(const btTransform& a, const btTransform& b) {
    const btMatrix3x3 &p = a.getBasis(), &q = b.getBasis();
    return sameBits(a.getOrigin(), b.getOrigin()) && sameBits(p[0], q[0]) && sameBits(p[1], q[1]) &&
           sameBits(p[2], q[2]);
}
}  // namespace

bool SceneWorld::fixedBox(int index, btCollisionObject* object, btVector3& min, btVector3& max) {
    // Moving rigid bodies get their box widened by their swept pose; kinematic ones (static to
    // Bullet) may have their shape moved within the body when the game moves the centre of mass.
    if (object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        (!object->isStaticObject() || object->isKinematicObject()))
        return false;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (kept_.size() <= static_cast<size_t>(index)) kept_.resize(static_cast<size_t>(index) + 1);
    Kept& k = kept_[static_cast<size_t>(index)];
    if (k.object != object || k.shape != shape || k.threshold != gContactBreakingThreshold ||
        !sameBits(k.pose, pose)) {
        // As btCollisionWorld::updateSingleAabb computes it.
        shape->getAabb(pose, k.min, k.max);
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        k.min -= threshold;
        k.max += threshold;
        k.object = object;
        k.shape = shape;
        k.pose = pose;
        k.threshold = gContactBreakingThreshold;
    }
    min = k.min;
    max = k.max;
    return true;
}

void SceneWorld::handOver(btCollisionObject* object, const btVector3& min, const btVector3& max) {
    if (object->isStaticObject() || (max - min).length2() < btScalar(1e12))
        getBroadphase()->setAabb(object->getBroadphaseHandle(), min, max, m_dispatcher1);
    else
        updateSingleAabb(object);  // Bullet's own handling of a box out of bounds
}

void SceneWorld::updateAabbs() {
    btVector3 min, max;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (fixedBox(i, o, min, max))
            handOver(o, min, max);
        else
            updateSingleAabb(o);
    }
}

void SceneWorld::updateChangedAabbs() {
    auto* dbvt = dynamic_cast<btDbvtBroadphase*>(getBroadphase());
    btVector3 min, max;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (!fixedBox(i, o, min, max)) {
            updateSingleAabb(o);
            continue;
        }
        // The same box again would only move the proxy within the broadphase's list of recent
        // updates, which the step's full pass rebuilds in its own order. A proxy in the resting tree
        // would move to the other tree: that one is handed over.
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (dbvt && proxy && proxy->stage != btDbvtBroadphase::STAGECOUNT &&
            sameBits(proxy->m_aabbMin, min) && sameBits(proxy->m_aabbMax, max) &&
            (o->isStaticObject() || (max - min).length2() < btScalar(1e12)))
            continue;
        handOver(o, min, max);
    }
}

void SceneWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (plainStatic(*object))
        ++fixedVersion_;
    else
        movers_.push_back(object);
}

// Removing an object moves another into its index: what was kept by index is dropped.
void SceneWorld::removeCollisionObject(btCollisionObject* object) {
    kept_.clear();
    if (auto it = std::find(movers_.begin(), movers_.end(), object); it != movers_.end())
        movers_.erase(it);
    else
        ++fixedVersion_;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SceneWorld::removeRigidBody(btRigidBody* body) {
    kept_.clear();
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

}  // namespace br::physics
