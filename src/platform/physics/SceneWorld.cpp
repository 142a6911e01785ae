/*
 * Computes the boxes of unchanged fixed objects once, reuses them at each broadphase pass, and
 * casts rays against short lists of nearby objects instead of the whole broadphase. Adding and
 * removing objects sorts them into movers and plain static bodies and raises counters; the
 * broadphase counts its own calls in the same way. Kept boxes and lists store the counter values
 * they were made under and are rebuilt when those differ. A step marks the stretch after its
 * collision pass as settled, so that callers can keep what they derive from the boxes until the
 * step ends.
 */
#include "platform/physics/SceneWorld.h"

#include <algorithm>
#include <cstring>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

namespace br::physics {

namespace {
// Compares the three coordinates as raw bits and ignores the fourth, unused float. Unlike ==, this
// tells 0 from -0 and finds a NaN equal to itself, so a match means the inputs really are
// identical.
bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
bool sameBits(const btTransform& a, const btTransform& b) {
    const btMatrix3x3 &p = a.getBasis(), &q = b.getBasis();
    return sameBits(a.getOrigin(), b.getOrigin()) && sameBits(p[0], q[0]) && sameBits(p[1], q[1]) &&
           sameBits(p[2], q[2]);
}
}  // namespace

// The index picks the slot in kept_, and the object pointer stored there proves that the slot
// still belongs to this object. A collision object that is not a rigid body takes this path even
// when it moves: its changed pose simply fails the comparison and the box is made again.
// Recomputing here does not raise fixedVersion_; a moved static body needs fixedMoved() for that.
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
    // The contact threshold is a global that can change at run time and widens every box, so it is
    // part of the key along with object, shape and pose.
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

// The limit applies to the squared diagonal: 1e12 means a box up to 1e6 units across is passed on
// directly. Static objects are exempt from it, so a huge ground shape still gets its box.
void SceneWorld::handOver(btCollisionObject* object, const btVector3& min, const btVector3& max) {
    if (object->isStaticObject() || (max - min).length2() < btScalar(1e12))
        getBroadphase()->setAabb(object->getBroadphaseHandle(), min, max, m_dispatcher1);
    else
        updateSingleAabb(object);  // Bullet's own handling of a box out of bounds
}

// The loop index doubles as the slot in kept_, so both update passes must walk m_collisionObjects
// by the same index. Sleeping objects are skipped unless m_forceUpdateAllAabbs is set, and their
// broadphase boxes stay as they were.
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
        // The skip needs a btDbvtBroadphase, since the stage and the stored box are read from its
        // proxy type; with another broadphase every fixed box is handed over.
        if (dbvt && proxy && proxy->stage != btDbvtBroadphase::STAGECOUNT &&
            sameBits(proxy->m_aabbMin, min) && sameBits(proxy->m_aabbMax, max) &&
            (o->isStaticObject() || (max - min).length2() < btScalar(1e12)))
            continue;
        handOver(o, min, max);
    }
}

btBroadphaseProxy* CountingBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                                   int collisionFilterMask, btDispatcher* dispatcher) {
    ++changes_;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void CountingBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    ++changes_;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void CountingBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher) {
    ++changes_;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void CountingBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    ++changes_;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void CountingBroadphase::resetPool(btDispatcher* dispatcher) {
    ++changes_;
    btDbvtBroadphase::resetPool(dispatcher);
}

// The result points into this world and is overwritten in place by a later rebuild, so use it
// before changing the world or asking again. The solid and the full set are kept apart, and
// alternating between them does not force rebuilds.
const SceneWorld::MoverBoxes* SceneWorld::moverBoxes(bool solidOnly) {
    // The cast is repeated only when the world holds a different broadphase pointer.
    if (getBroadphase() != castFrom_) {
        castFrom_ = getBroadphase();
        counting_ = dynamic_cast<CountingBroadphase*>(getBroadphase());
    }
    if (!counting_) return nullptr;
    MoverBoxes& m = solidOnly ? solidMoverBoxes_ : moverBoxes_;
    // Both counters may still be 0 at the first call and would match the defaults, so made tells
    // an empty start from a valid result.
    if (m.made && m.changes == counting_->changes() && m.members == members_) return &m;
    const std::vector<btCollisionObject*>& list = solidOnly ? solidMovers_ : movers_;
    m.objects = list;
    m.lo.resize(list.size());
    m.hi.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto* proxy = static_cast<const btDbvtProxy*>(list[i]->getBroadphaseHandle());
        if (proxy && proxy->leaf) {
            m.lo[i] = proxy->leaf->volume.Mins();
            m.hi[i] = proxy->leaf->volume.Maxs();
        } else {
            // An inverted box lies beyond any ordinary ray on every axis, so boxesMeet rejects it
            // without a separate check for missing proxies.
            m.lo[i] = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
            m.hi[i] = -m.lo[i];
        }
    }
    m.changes = counting_->changes();
    m.members = members_;
    m.made = true;
    return &m;
}

void SceneWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    joined(object);
}

void SceneWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    joined(body);
}

// Bullet's add and remove calls reach each other, virtually or not: both notes bear repeating.
void SceneWorld::joined(btCollisionObject* object) {
    ++members_;
    // Noting a static body twice merely raises the version again, which costs a rebuild of kept
    // lists. A mover must be searched for first, or it would be listed, and tested by each ray,
    // twice.
    if (plainStatic(*object))
        ++fixedVersion_;
    else if (std::find(movers_.begin(), movers_.end(), object) == movers_.end()) {
        movers_.push_back(object);
        if (object->hasContactResponse()) solidMovers_.push_back(object);
    }
}

void SceneWorld::left(btCollisionObject* object) {
    ++members_;
    kept_.clear();  // removing an object moves another into its index: what was kept by index goes
    // Membership of movers_ decides here, not the object's present flags, so an object whose flags
    // changed since it joined is still taken out of the lists. A repeated call for a mover finds
    // nothing and only raises fixedVersion_.
    if (auto it = std::find(movers_.begin(), movers_.end(), object); it != movers_.end()) {
        movers_.erase(it);
        std::erase(solidMovers_, object);
    } else
        ++fixedVersion_;
}

void SceneWorld::removeCollisionObject(btCollisionObject* object) {
    left(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SceneWorld::removeRigidBody(btRigidBody* body) {
    left(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

namespace {
// A ray as Bullet's ray walk sets it up.
struct Ray {
    // For a ray from (0,0,0) to (0,-2,0) the direction is (0,-1,0), inverse is (BT_LARGE_FLOAT,
    // -1, BT_LARGE_FLOAT), signs are 0, 1, 0 and lambdaMax is 2. The large value stands in for a
    // division by zero on axes the ray does not move along.
    Ray(const btVector3& a, const btVector3& b) : from(a) {
        btVector3 dir = b - a;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < btScalar(0);
        }
        lambdaMax = dir.dot(b - a);
        lo = a;
        lo.setMin(b);
        hi = a;
        hi.setMax(b);
        fromPose.setIdentity();
        fromPose.setOrigin(a);
        toPose.setIdentity();
        toPose.setOrigin(b);
    }
    btVector3 from, inverse;
    btVector3 lo, hi;  // the ray's own box
    unsigned int signs[3];
    btScalar lambdaMax;
    btTransform fromPose, toPose;
};

// Checks run from cheap to costly: box against box, the callback's filter, the slab test, then the
// shape itself. mayReach also guarantees that proxy and leaf exist before they are read below.
void test(const Ray& ray, btCollisionObject& o, btCollisionWorld::RayResultCallback& cb) {
    if (cb.m_closestHitFraction == btScalar(0)) return;  // nothing can come closer
    // Far from the ray's own box (by more than any rounding): the walk's test fails too.
    if (!SceneWorld::NearRays::mayReach(o, ray.lo, ray.hi)) return;
    auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
    const btDbvtVolume& box = proxy->leaf->volume;
    if (!cb.needsCollision(proxy)) return;
    const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
    btScalar tmin = 1;
    if (!btRayAabb2(ray.from, ray.inverse, ray.signs, bounds, tmin, 0, ray.lambdaMax)) return;
    btCollisionWorld::rayTestSingle(ray.fromPose, ray.toPose, &o, o.getCollisionShape(),
                                    o.getWorldTransform(), cb);
}
}  // namespace

// Boxes that touch, or lie apart by no more than the slack, count as meeting. With boxHi.x at
// 1.00, a ray box starting at x = 1.005 still meets it, while one starting at 1.02 does not.
bool SceneWorld::NearRays::boxesMeet(const btVector3& boxLo, const btVector3& boxHi, const btVector3& lo,
                                     const btVector3& hi) {
    return !(boxLo.x() > hi.x() + kSlack || boxLo.y() > hi.y() + kSlack || boxLo.z() > hi.z() + kSlack ||
             boxHi.x() < lo.x() - kSlack || boxHi.y() < lo.y() - kSlack || boxHi.z() < lo.z() - kSlack);
}

bool SceneWorld::NearRays::mayReach(const btCollisionObject& o, const btVector3& lo, const btVector3& hi) {
    auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return false;
    return boxesMeet(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), lo, hi);
}

// solidOnly thins out only the movers. Plain static bodies are tested either way, so the callback
// must itself refuse those without a contact response.
void SceneWorld::NearRays::rayTest(SceneWorld& world, const btVector3& from, const btVector3& to,
                                   btCollisionWorld::RayResultCallback& cb, bool solidOnly) {
    const MoverBoxes* boxes = world.moverBoxes(solidOnly);
    if (!boxes) {
        rayTest(world, from, to, cb, solidOnly ? world.solidMovers() : world.movers());
        return;
    }
    // The movers whose boxes miss the ray's are left out: their test would end there.
    const Ray ray(from, to);
    for (size_t i = 0; i < boxes->objects.size(); ++i)
        if (boxesMeet(boxes->lo[i], boxes->hi[i], ray.lo, ray.hi)) test(ray, *boxes->objects[i], cb);
    for (btCollisionObject* o : near(world, ray.lo, ray.hi).fixed) test(ray, *o, cb);
}

void SceneWorld::NearRays::rayTest(SceneWorld& world, const btVector3& from, const btVector3& to,
                                   btCollisionWorld::RayResultCallback& cb,
                                   const std::vector<btCollisionObject*>& movers) {
    const Ray ray(from, to);
    for (btCollisionObject* o : movers) test(ray, *o, cb);
    for (btCollisionObject* o : near(world, ray.lo, ray.hi).fixed) test(ray, *o, cb);
}

// Bullet calls performDiscreteCollisionDetection from within this step, and inStep_ lets that
// override tell such a pass from one requested between steps. Both flags drop at the end, so
// settledBoxes() returns 0 again.
void SceneWorld::internalSingleStepSimulation(btScalar timeStep) {
    inStep_ = true;
    btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
    inStep_ = settled_ = false;
}

void SceneWorld::performDiscreteCollisionDetection() {
    settled_ = false;
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    // The count is raised before it is published, so the first settled stretch is number 1 and 0
    // stays free to mean none.
    if (inStep_) {
        ++settledPasses_;
        settled_ = true;
    }
}

// A kept list serves a ray whose box lies wholly inside the list's region. With a reach of 2.5, a
// vertical ray at x = 10 makes a list covering x from 7.5 to 12.5: a later ray at x = 12 can reuse
// it, one at x = 13 cannot. The returned reference holds only until the next call, which may
// refill the list or grow near_.
const SceneWorld::NearRays::Near& SceneWorld::NearRays::near(SceneWorld& world, const btVector3& lo,
                                                             const btVector3& hi) {
    ++uses_;
    for (Near& n : near_)
        if (n.version == world.fixedVersion() && n.lo.x() <= lo.x() && n.lo.y() <= lo.y() &&
            n.lo.z() <= lo.z() && hi.x() <= n.hi.x() && hi.y() <= n.hi.y() && hi.z() <= n.hi.z()) {
            n.used = uses_;
            return n;
        }
    // Once lists_ entries exist, the least recently used one is refilled. Outdated lists no longer
    // match, so their used value stops rising and they are replaced in time.
    Near& n = near_.size() < lists_
                  ? near_.emplace_back()
                  : *std::min_element(near_.begin(), near_.end(),
                                      [](const Near& a, const Near& b) { return a.used < b.used; });
    const btVector3 reach(reach_, reach_, reach_);
    n.lo = lo - reach;
    n.hi = hi + reach;
    n.version = world.fixedVersion();
    n.used = uses_;
    n.fixed.clear();
    struct Collect : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Movers met in the region are left out because rayTest goes through them separately;
            // keeping them here would test them twice and leave stale entries as they move away.
            if (o && plainStatic(*o)) out->push_back(o);
            return true;
        }
    } collect;
    collect.out = &n.fixed;
    // Both trees, moving then resting, each walked depth first as the ray walk does.
    world.getBroadphase()->aabbTest(n.lo, n.hi, collect);
    return n;
}

}  // namespace br::physics
